#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/AlbumNavigator.h"
#include "collection/AlbumRoster.h"
#include "core/data/CritterData.h"
#include "core/data/PlayerData.h"
#include "core/ui/MessageDialog.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace core {
class UIButton;
}
namespace game {
class GameBalance;
}
namespace core {
class Catalogue;
class NewMarks;
}  // namespace core
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

class CollectionChangeButton;
class CollectionCritterDetail;
class CollectionCritterList;
class CollectionCritterPage;
class CollectionCritterPageItem;
class CollectionCritterTopBottom;
class LandIcon;

// The creature album: one land page at a time with its creatures as stickers, the land's ground
// below, the footer's land icons, arrows and swipes through every page of every land, the caught
// counter, the list of the whole collection, the detail card and, once the second collection is
// open, the switch between the two. It remembers per player and collection where it stood, and
// its music follows how many creatures of the shown collection are caught.
class CollectionCritters : public platform::scene::Component {
public:
    using State = AlbumState;
    static constexpr float HeaderHiddenY = 220;
    static constexpr float FooterHiddenY = -220;
    static constexpr float UiDuration = 0.3f;
    static constexpr float DetailDuration = 0.6f;

    // What the album asks of the app: the app controller fills these in; tests use their own.
    struct Host {
        std::function<void(bool enabled)> setEnabled;
        std::function<void(core::MessageDialog::Message)> showMessage;
        const core::Catalogue* catalogue = nullptr;
        std::function<core::PlayerData*()> player;
        // Stores the current player and writes the save file.
        std::function<void()> savePlayer;
        core::NewMarks* marks = nullptr;
        std::function<void()> hideCollectionCritters;
        // The session's tuning, with the caught counts above which the music steps up; none: the
        // default tuning.
        const game::GameBalance* balance = nullptr;
    };

    static CollectionCritters& Create(platform::scene::Node& parent);
    CollectionCritters();
    ~CollectionCritters() override;

    Host host;

    void Init();
    // Where the album opens: at the creature's land and page, or (none) where the player left it.
    void Reset(const core::CritterData* critterData = nullptr);
    // Reads the pictures of the page Reset chose, its land's ground, the pages either side and
    // the album's music on workers, so that Show, coming after a transition has covered the
    // screen, finds them in memory, the pictures uploaded.
    void Prepare();
    // Input stays as the caller set it: the controller's chain turns it on at its end.
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    void ResetLocalize();
    void Escape();

    // The controls' handlers.
    void ScrollLeft(bool soon = false);
    void ScrollRight(bool soon = false);
    void SelectLand(LandIcon& icon);
    void CollectionChange();
    void ShowCollectionCritterList();
    void HideCollectionCritterList();
    void ShowCollectionCritterDetail(CollectionCritterPageItem& item, float duration);
    void ListToDetail(const core::CritterData& critterData);
    void DetailToList(const core::CritterData& critterData);
    void HideCollectionCritterDetail();
    void RemoveNewCritterId(int32_t critterId);

    // State, for the app and for tests.
    State status() const { return navigator_ ? navigator_->status : State::MAIN; }
    const AlbumNavigator& Navigator() const { return *navigator_; }
    const AlbumRoster& Roster() const { return *roster_; }
    CollectionCritterPage& FrontPage() const { return *pageList_[static_cast<size_t>(pageIndex_)]; }
    CollectionCritterPage& Page(int index) const { return *pageList_[static_cast<size_t>(index)]; }
    CollectionCritterTopBottom& FrontTopBottom() const { return *topBottomList_[static_cast<size_t>(topBottomIndex_)]; }
    const std::vector<LandIcon*>& LandIcons() const { return landIconList_; }
    CollectionChangeButton& ChangeButton() const { return *collectionChangeButton_; }
    CollectionCritterList& List() const { return *collectionCritterList_; }
    CollectionCritterDetail& Detail() const { return *collectionCritterDetail_; }
    platform::ui::Label& CounterLabel() const { return *critterNumLabel_; }
    core::UIButton& ButtonL() const { return *buttonL_; }
    core::UIButton& ButtonR() const { return *buttonR_; }
    core::UIButton& SearchButton() const { return *searchButton_; }
    core::UIButton& BackButton() const { return *backButton_; }
    platform::scene::Node& Header() const { return *header_; }
    platform::scene::Node& Footer() const { return *footer_; }
    platform::scene::Node& CoverImage() const { return *coverImage_; }
    const std::string& PlayingBgm() const { return bgmKey_; }
    bool IsCollection2Unlocked() const;

private:
    core::PlayerData* Player() const;
    int32_t SnagNum(int32_t critterId) const;
    bool IsNewCritterId(int32_t critterId) const;
    void SetEnabled(bool enabled) const;
    void ShowUI(std::function<void()> action, float duration);
    void HideUI(std::function<void()> action, float duration, const CollectionCritterPageItem* excludeItem = nullptr);
    void Update() override;
    void Scroll(const AlbumSlide& slide);
    // Whether every picture is loaded, by a read ahead or by a screen.
    static bool AllLoaded(const std::vector<std::string>& keys);
    void ResetLandIcons(bool soon);
    void ResetLand();
    // The pictures of that page of the shown collection, with its land's ground when asked.
    std::vector<std::string> PagePictureKeys(const core::LandData& land, int32_t page, bool withGround) const;
    void ReadNeighbours();
    void ReformatCritterDataList();
    // The music for the shown collection and the player's catches; empty without a player.
    std::string BgmKey() const;
    void PlayBGM();
    void ApplyCollectionLook();
    void SavePosition();

    platform::scene::Node* header_ = nullptr;
    platform::ui::Image* headlineImage_ = nullptr;
    platform::ui::Image* searchButtonImage_ = nullptr;
    std::array<platform::render::SpriteRef, 2> headlineSprites_;
    std::array<platform::Color, 2> headlineColors_;
    platform::ui::Label* headlineLabel_ = nullptr;
    platform::ui::Label* critterNumLabel_ = nullptr;
    core::UIButton* searchButton_ = nullptr;
    platform::ui::Label* searchLabel_ = nullptr;
    CollectionChangeButton* collectionChangeButton_ = nullptr;
    core::UIButton* buttonL_ = nullptr;
    core::UIButton* buttonR_ = nullptr;
    platform::scene::Node* footer_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* landIcons_ = nullptr;
    platform::scene::Node* coverImage_ = nullptr;
    std::array<CollectionCritterPage*, 2> pageList_{};
    std::array<CollectionCritterTopBottom*, 2> topBottomList_{};
    CollectionCritterDetail* collectionCritterDetail_ = nullptr;
    CollectionCritterList* collectionCritterList_ = nullptr;

    std::optional<AlbumNavigator> navigator_;
    std::optional<AlbumRoster> roster_;
    platform::tween::Sequence arrowSequence_;
    platform::tween::Sequence scrollSequence_;
    std::vector<LandIcon*> landIconList_;
    std::map<int32_t, platform::render::SpriteRef> iconSprites_;
    // The pictures of the pages on either side, read on a worker ahead of a turn to them.
    std::array<std::shared_ptr<const void>, 2> neighbourPictures_;
    // The pictures of the page the album opens on and its music, read while the transition
    // covers the screen.
    std::shared_ptr<const void> openingPictures_;
    std::shared_ptr<const void> openingMusic_;
    // A land icon's jump to a page that was not read ahead waits, input off, until its pictures
    // are in memory (or MostJumpWaitSec has passed), so that no frame decodes a whole page.
    struct PendingJump {
        AlbumSlide slide;
        std::vector<std::string> keys;
        std::shared_ptr<const void> pictures;
        float waited = 0;
    };
    static constexpr float MostJumpWaitSec = 0.3f;
    std::optional<PendingJump> pendingJump_;
    int pageIndex_ = 0;
    int topBottomIndex_ = 0;
    // The collection switch keeps input off from its start to its end, across its own slides.
    bool switching_ = false;
    std::string bgmKey_;
};

}  // namespace collection
