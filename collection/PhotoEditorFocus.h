#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}

namespace collection {

class Stamp;

// The box round the focused sticker, with its remove button. `ClickOff` marks that the next
// tap on the focused sticker unfocuses it.
class PhotoEditorFocus : public platform::scene::Component {
public:
    static PhotoEditorFocus& Create(platform::scene::Node& parent);

    // `keepClear` moves a point of the workspace by a margin inside the visible photo and off
    // the editor's buttons (PhotoEditorRules::KeepClear).
    using KeepClear = std::function<platform::Vec2(platform::Vec2 at, float margin)>;
    void Init(std::function<void()> remove, KeepClear keepClear);
    // Takes the sticker's place and size (times its scale) and shows the remove button.
    void Reset(Stamp& stamp);
    void Hide(std::function<void()> callback, float duration);
    platform::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(platform::Vec2 position);
    bool ClickOff() const { return clickOff_; }
    void SetClickOff(bool clickOff) { clickOff_ = clickOff; }
    Stamp* GetStamp() const { return stamp_; }
    core::UIButton& RemoveButton() const { return *removeButton_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }
    // The remove button sits on the box's upper right corner, or as near it as the photo's
    // edges and the buttons allow.
    void PlaceRemoveButton();

protected:
    // Follows the box as it moves and grows.
    void Update() override { PlaceRemoveButton(); }

private:
    static constexpr float RemoveSize = 56.0f;

    core::UIButton* removeButton_ = nullptr;
    platform::scene::Node* removeHolder_ = nullptr;
    KeepClear keepClear_;
    Stamp* stamp_ = nullptr;
    bool clickOff_ = false;
};

}  // namespace collection
