#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace core {
struct CritterData;
}
namespace platform::ui {
class Button;
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace game {

class CritterHost;

// The snore bubble a sleeping creature blows: it grows, then pulses while the snore plays;
// tapping it bursts it.
class SnotBubble : public platform::scene::Component {
public:
    static constexpr const char* SnoreSound = "Se_CritSnore";
    static constexpr const char* BurstSound = "Se_Vfx_Burst";

    static SnotBubble& Build(platform::scene::Node& parent, CritterHost& host);

    // Places the bubble by the creature's four bubble values (x, y, horizontal factor,
    // rotation) at `scale` and makes `action` its one tap listener. A row with fewer values
    // keeps the placement and the listener it had.
    void Reset(const core::CritterData& critterData, float scale, std::function<void()> action);
    bool Interactable() const;
    // Shows the bubble, starts the snore and the pulse; `reset` grows it from nothing first.
    void Breeze(bool reset, float duration);
    void Burst();
    void Kill();
    void AdjustPostion(float dx, float dy);

    platform::ui::Image* main = nullptr;
    platform::ui::ParticleEmitter* snotBubbleEffect = nullptr;

protected:
    void OnDestroy() override;

private:
    CritterHost* host_ = nullptr;
    platform::ui::Button* button_ = nullptr;
    platform::tween::TweenHandle tween_;
};

}  // namespace game
