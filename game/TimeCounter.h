#pragma once

#include <cstdint>

#include "game/TimeCounterValue.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace game {

// The session's remaining time: whole seconds in sprite digits on a round plate whose ring (a
// filled image) empties with the time left; it pulses red during the last BlinkTimeCount
// seconds.
class TimeCounter : public platform::scene::Component {
public:
    // Makes the counter's nodes under `parent` (hidden until Show).
    static TimeCounter& Build(platform::scene::Node& parent);

    // Builds the pulse, then hides at once.
    void Init();
    // Shows ceil(seconds); unchanged whole seconds redraw nothing unless forced. A forced time
    // is the full ring the time empties from.
    void SetTime(float seconds, bool force);
    void Show();
    void Hide(bool immediate = false);

    int32_t timeInt() const { return value_.timeInt(); }
    bool IsPulsing() const;

    platform::ui::Label* label = nullptr;
    platform::ui::Image* ring = nullptr;
    platform::scene::Node* body = nullptr;

protected:
    void OnDestroy() override;

private:
    void Rewind();

    TimeCounterValue value_;
    float fullTime_ = 0;
    platform::tween::Sequence sequence;
    platform::tween::TweenHandle showTween_;
};

}  // namespace game
