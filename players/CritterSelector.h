#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/PlayerData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace core {
class Catalogue;
}
namespace game {
class Critter;
class CritterHost;
}  // namespace game
namespace platform::ui {
class CanvasGroup;
class Label;
}  // namespace platform::ui
namespace core {
class SwipeManager;
}
namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}

namespace players {

// The partner choice: the partner creatures one at a time, walked through with the arrows or a
// swipe (the ends wrap around). A partner another player already has shows as a silhouette and
// cannot be chosen; from the profile the current player's own partner stays choosable.
class CritterSelector : public platform::scene::Component {
public:
    // What the screen asks of the app: the app controller fills these in; tests use their own.
    struct Host {
        std::function<void(bool ok)> hideCritterSelector;
        std::function<void(bool enabled)> setEnabled;
        // The record of a slot; index -1 when the slot is empty.
        std::function<core::PlayerData(int slot)> getPlayerData;
        // The current player, or null.
        std::function<const core::PlayerData*()> currentPlayer;
        const core::Catalogue* catalogue = nullptr;
    };

    static constexpr int SlotCount = 3;
    // How far the creature box slides while the candidate changes.
    static constexpr float ScrollOffset = 50.0f;
    static constexpr float ArrowBounce = 5.0f;
    // The creature stands this much larger than its design size.
    static constexpr float CritterScale = 3.0f;

    static CritterSelector& Create(platform::scene::Node& parent);
    ~CritterSelector() override;

    Host host;

    void Init();
    void ResetLocalize();
    // `cancelable`: the back button exists (a current player can return to the settings).
    // Without `reset` the candidate shown before is shown again.
    void Show(std::function<void()> action, bool cancelable = true, bool reset = true, bool fromSetting = false);
    void Hide(std::function<void()> action, bool soon = false);
    // The row of the creature shown; null when there is no candidate.
    const core::CritterData* GetCritterData() const;

    void ScrollLeft();
    void ScrollRight();
    // The first slot holding this partner decides: a partner nobody has is choosable, one a
    // player has only from the profile and only when it is the current player's own.
    bool IsSelectableCritter(const core::CritterData& row) const;
    // The partner creatures in partner order; those of the second collection only when asked.
    static std::vector<core::CritterData> Candidates(const core::Catalogue& catalogue, bool withSecondCollection);

    // For tests and the app's scripted runs.
    int Index() const { return index; }
    const std::vector<core::CritterData>& CandidateList() const { return playerCritterDataList; }
    game::Critter* GetCritter() const { return critter; }
    core::UIButton& OkButton() const { return *okButton; }
    core::UIButton& BackButton() const { return *backButton; }
    core::UIButton& LeftButton() const { return *buttonL; }
    core::UIButton& RightButton() const { return *buttonR; }
    platform::ui::Label& NameLabel() const { return *nameLabel; }
    platform::ui::Label& UnableLabel() const { return *unableLabel; }
    platform::scene::Node& CritterBox() const { return *critterBox; }
    bool IsScrolling() const { return scrollSequence.IsActive(); }

private:
    void ResetCritter();
    // Shows the loaded candidate at once: wandering, or standing still as a silhouette.
    void ShowCritter();
    void Scroll(int direction);

    core::UIHeading* uiNote = nullptr;
    core::UIButton* okButton = nullptr;
    core::UIButton* backButton = nullptr;
    platform::scene::Node* selector = nullptr;
    core::UIButton* buttonL = nullptr;
    core::UIButton* buttonR = nullptr;
    platform::scene::Node* critterBox = nullptr;
    platform::ui::CanvasGroup* critterBoxGroup = nullptr;
    platform::ui::Label* nameLabel = nullptr;
    platform::ui::Label* unableLabel = nullptr;
    platform::ui::CanvasGroup* unableGroup = nullptr;
    core::SwipeManager* swipe = nullptr;
    std::unique_ptr<game::CritterHost> critterHost;
    game::Critter* critter = nullptr;
    std::vector<platform::render::SpriteRef> critterSprites;
    std::vector<core::CritterData> playerCritterDataList;
    int index = 0;
    bool cancelable_ = true;
    bool fromSetting = false;
    platform::tween::Sequence scrollSequence;
    platform::tween::Sequence arrowSequence;
    platform::tween::TweenHandle selectorScale_;
    platform::tween::TweenHandle unableFade_;
};

}  // namespace players
