/*
 * Declares the creature card, the callbacks it needs from its owner and the parts it keeps between
 * calls. Create returns a card whose pointers to labels, chips and buttons are set, Init supplies
 * the Host, and Show chooses the creature. From then on critterData_ holds the current creature,
 * which Scroll replaces and ResetCritter draws. The actor is the exception among the parts: it is
 * made by the first Show, not by Create.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/TypeData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace core {
class UIButton;
}
namespace core {
class Catalogue;
}
namespace game {
class Critter;
class ScreenCritterHost;
}  // namespace game
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

// The detail card of one creature: number, name, types, height and weight, the catch count once
// the whole roster is caught, and the creature itself as a live actor; arrows and swipes step
// through the met creatures of the collection in a ring.
class CollectionCritterDetail : public platform::scene::Component {
public:
    using Dictionary = std::map<int32_t, core::CritterData>;
    // Authored for a canvas half as wide as ours.
    static constexpr float LayoutScale = 2;
    // Works out to 500 by 200; the size with the count line is 500 by 248. Show picks one of the
    // two each time.
    static constexpr platform::Vec2 FrameSize{250 * LayoutScale, 100 * LayoutScale};
    static constexpr platform::Vec2 FrameSizeWithSnag{250 * LayoutScale, 124 * LayoutScale};

    // What the card asks of its album.
    struct Host {
        // May be null: Scroll then does nothing and the type chips of a caught creature stay
        // hidden.
        const core::Catalogue* catalogue = nullptr;
        std::function<void()> close;
        // The player's counts by id (-1 never met).
        std::function<const std::vector<int32_t>*()> critterNumList;
        // Asked once per Show. When it is not set, the roster counts as incomplete and the count
        // line stays hidden.
        std::function<bool()> isCritterCompleted;
        // Called with the creature's id on each redraw, so also for creatures reached by
        // scrolling.
        std::function<void(int32_t critterId)> removeNewCritter;
        // Gets false when a scroll starts and true when its sequence has run to the end.
        std::function<void(bool)> setEnabled;
    };

    static CollectionCritterDetail& Create(platform::scene::Node& parent);
    CollectionCritterDetail();
    ~CollectionCritterDetail() override;

    void Init(Host host);
    void ResetLocalize();
    void Show(int32_t collectionIndex, const Dictionary& dictionary, std::function<void()> action,
              const core::CritterData& critter);
    void Hide(std::function<void()> action, bool soon = false);
    void ScrollLeft();
    void ScrollRight();
    void Scroll(int direction);
    void ResetCritter();
    // Null before the first Show. The pointer leads into the card's own copy, so its contents
    // change with the next Show or Scroll.
    const core::CritterData* GetCritterData() const { return critterData_ ? &*critterData_ : nullptr; }

    // For tests.
    game::Critter* Actor() const { return critter_; }
    core::UIButton& ButtonL() const { return *buttonL_; }
    core::UIButton& ButtonR() const { return *buttonR_; }
    platform::ui::Label& NameLabel() const { return *nameLabel_; }
    platform::ui::Label& IdLabel() const { return *idLabel_; }
    platform::ui::Label& HeightNumLabel() const { return *heightNumLabel_; }
    platform::ui::Label& WeightNumLabel() const { return *weightNumLabel_; }
    platform::ui::Label& SnagNumLabel() const { return *snagNumLabel_; }
    platform::scene::Node& Type1() const { return *type1_; }
    platform::scene::Node& Type2() const { return *type2_; }
    platform::ui::Label& Type1Label() const { return *type1Label_; }
    platform::ui::Label& Type2Label() const { return *type2Label_; }
    platform::scene::Node& DetailFrame() const { return *detailFrame_; }
    // Relies on the count line being added last in Create. This node stays active even when its
    // two labels are hidden.
    platform::scene::Node& SnagLine() const { return *detailLineList_.back(); }
    float IdAlpha() const;

private:
    int32_t SnagNum(int32_t critterId) const;
    bool HidesNumber(const core::CritterData& critter) const;
    void SetTypeData(const core::TypeData* typeData, platform::scene::Node& chip, platform::ui::Label& label);
    void SetArrowsShown(bool shown);

    Host host_;
    // Owned here and handed to the actor by reference, so it has to live as long as the actor uses
    // it.
    std::unique_ptr<game::ScreenCritterHost> critterHost_;
    platform::scene::Node* dialog_ = nullptr;
    platform::ui::Label* idLabel_ = nullptr;
    platform::ui::Label* nameLabel_ = nullptr;
    platform::scene::Node* critterBox_ = nullptr;
    platform::ui::Label* typeLabel_ = nullptr;
    platform::scene::Node* type1_ = nullptr;
    platform::ui::Label* type1Label_ = nullptr;
    platform::scene::Node* type2_ = nullptr;
    platform::ui::Label* type2Label_ = nullptr;
    platform::ui::Label* heightLabel_ = nullptr;
    platform::ui::Label* heightNumLabel_ = nullptr;
    platform::ui::Label* weightLabel_ = nullptr;
    platform::ui::Label* weightNumLabel_ = nullptr;
    platform::ui::Label* snagLabel_ = nullptr;
    platform::ui::Label* snagNumLabel_ = nullptr;
    core::UIButton* buttonL_ = nullptr;
    core::UIButton* buttonR_ = nullptr;
    core::UIButton* closeButton_ = nullptr;
    // Type, height, weight and count, from top to bottom. Scroll takes its delays from the
    // position in this list.
    std::vector<platform::scene::Node*> detailLineList_;
    platform::scene::Node* detailFrame_ = nullptr;
    // Null until the first Show, then reused for each creature.
    game::Critter* critter_ = nullptr;
    // A copy of the row, so the card does not depend on the lifetime of the dictionary passed to
    // Show.
    std::optional<core::CritterData> critterData_;
    platform::tween::Sequence scrollSequence_;
    platform::tween::Sequence arrowSequence_;
    std::vector<platform::render::SpriteRef> critterSprites_;
    // Roster numbers of the shown collection in ascending order, not the rows themselves.
    std::vector<int32_t> critterDataList_;
    int32_t collectionIndex_ = 1;
};

}  // namespace collection
