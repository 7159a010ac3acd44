#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace platform::ui {
class Label;
}

namespace collection {

// The 3-2-1 box of the reset-all gesture: each number pops in with a knock and a wobble; at its
// end the box closes and the callback starts the reset-all.
class PhotoEditorCountDown : public platform::scene::Component {
public:
    static constexpr float StepSeconds = 0.92f;

    static PhotoEditorCountDown& Create(platform::scene::Node& parent);

    void Init();
    void ResetLocalize();
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, float duration);
    // The number shown.
    int Number() const { return number_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void SetNumber(int number);
    // Shrinks the box away, then deactivates it and runs `callback`.
    void Close(std::function<void()> callback, float duration);

    platform::scene::Node* countDown_ = nullptr;
    platform::ui::Label* countLabel_ = nullptr;
    platform::ui::Label* label_ = nullptr;
    platform::tween::Sequence sequence_;
    int number_ = 0;
};

}  // namespace collection
