#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

class UIButton;

namespace collection {

class Stamp;

// The box round the focused sticker, with its remove button. `ClickOff` marks that the next
// tap on the focused sticker unfocuses it.
class PhotoEditorFocus : public platform::scene::Component {
public:
    static PhotoEditorFocus& Create(platform::scene::Node& parent);

    void Init(std::function<void()> remove);
    // Takes the sticker's place and size (times its scale) and shows the remove button.
    void Reset(Stamp& stamp);
    void Hide(std::function<void()> callback, float duration);
    platform::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(platform::Vec2 position);
    bool ClickOff() const { return clickOff_; }
    void SetClickOff(bool clickOff) { clickOff_ = clickOff; }
    Stamp* GetStamp() const { return stamp_; }
    UIButton& RemoveButton() const { return *removeButton_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    UIButton* removeButton_ = nullptr;
    Stamp* stamp_ = nullptr;
    bool clickOff_ = false;
};

}  // namespace collection
