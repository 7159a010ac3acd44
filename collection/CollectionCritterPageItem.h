#pragma once

#include <functional>
#include <optional>

#include "core/data/CritterData.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Button;
}

namespace collection {

class Stamp;

// One creature on an album page: its sticker in colour once caught or as a silhouette when only
// met, a tap area over it and the "new" badge. Its node stands at the creature's feet.
class CollectionCritterPageItem : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(CollectionCritterPageItem&)>;
    static constexpr float StampBaseSize = 60;
    // Sticker sizes are authored for a canvas half as wide as ours.
    static constexpr float LayoutScale = 2;

    static CollectionCritterPageItem& Create(platform::scene::Node& parent);

    // Hidden; taps go to `callback`.
    void Init(ClickCallback callback);
    // Shows the creature (none, or never met: hidden). With `isShow` it is at full size at once.
    void Reset(const core::CritterData* critterData, int32_t snagNum, bool isShow);
    void ResetPosition(float width, float height, float adjustX);
    void Show(float duration);
    void Hide(float duration);
    // Grows and shrinks away: the tapped creature leaves for its card.
    void FocusAndHide(float duration);
    bool IsNew() const;
    void SetNew(bool on);
    bool IsShown() const;
    bool IsTappable() const;
    const core::CritterData* GetCritterData() const { return critterData_ ? &*critterData_ : nullptr; }
    int32_t SnagNum() const { return snagNum_; }
    Stamp& GetStamp() const { return *stamp_; }

private:
    void StopAnimations();

    platform::scene::Node* newIcon_ = nullptr;
    platform::ui::Button* button_ = nullptr;
    Stamp* stamp_ = nullptr;
    std::optional<core::CritterData> critterData_;
    int32_t snagNum_ = -1;
    platform::tween::TweenHandle scale_;
};

}  // namespace collection
