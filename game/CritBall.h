#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace game {

// The capture ball thrown at the boss at the end of play: it rises from below the screen,
// juggles, flies, opens, swallows the boss, drops, shakes and catches or lets it go. Every
// move is one call with its completion callback; the capture sequence strings them together.
//
// Positions given in world units are canvas units from the canvas centre divided by
// UnitsPerWorld, as the creature actor's are.
class CritBall : public platform::scene::Component {
public:
    static constexpr int32_t SpriteModeCloseFront = 0;
    static constexpr int32_t SpriteModeCloseSide = 1;
    static constexpr int32_t SpriteModeOpen = 2;
    static constexpr float UnitsPerWorld = 100.0f;

    // Makes the ball's nodes under `parent` (hidden) and runs Init.
    static CritBall& Build(platform::scene::Node& parent);
    // The asset keys of the pictures a ball of that id may show (its own and the special ball's).
    static std::vector<std::string> PictureKeys(int32_t id);

    void Init();
    // Hides the ball; loads the ball's three pictures when the id changed.
    void Reset(int32_t id);
    // Just below the screen, closed, at scale 3; rises into place in `duration`.
    void Standby(bool special, std::function<void()> callback, float duration);
    // Up and down with a backward turn, `loopCallback` at each landing and a settle of
    // `interval`; `loops` times (-1 without end), then `callback`.
    void Juggle(std::function<void()> callback, std::function<void()> loopCallback, float interval, int loops,
                float duration);
    // Spins to world (x, y) in an arc while scaling to `scale`.
    void Throw(float x, float y, float scale, std::function<void()> callback, float duration);
    // Spins off to a random side and bounces down on the floor.
    void MissThrow(std::function<void()> callback, float duration);
    // Turns and rises, then opens. It rises no higher than keeps it on the screen, at its size
    // there times `growth` (how much larger it is about to be drawn, set on the land).
    void Hit(std::function<void()> callback, float duration, float growth = 1.0f);
    // Closed again, falls onto the floor (a critical drop wobbles first).
    void Drop(bool critical, std::function<void()> callback, float duration, float delay);
    void Shake(float power, std::function<void()> callback, std::function<void()> startCallback, float duration);
    // The caught ring and sparkles.
    void Snag(std::function<void()> callback, float scale, float duration);
    void Flash(platform::Color color, float duration, float delay);
    // Opens empty and hides after `duration`.
    void Miss(std::function<void()> callback, float duration);
    // Stops every move of the ball.
    void Kill();

    int32_t Id() const { return id; }
    bool IsSpecial() const { return special; }
    bool IsJuggling() const;
    // The sprite mode the closed ball shows, or -1 while the open picture shows.
    int32_t ShownMode() const;
    // Direction of the last miss throw: -1 left, 1 right.
    int32_t MissDirection() const { return missDirection_; }

    platform::scene::Node* shadow = nullptr;
    platform::scene::Node* close = nullptr;
    platform::ui::Image* closeBall = nullptr;
    platform::ui::Image* closeFlash = nullptr;
    platform::ui::Image* open = nullptr;
    platform::ui::ParticleEmitter* snagEffect = nullptr;
    platform::ui::Image* snagRing = nullptr;
    std::array<platform::render::SpriteRef, 3> specialSpriteList;
    bool special = false;
    float closeDefaultY = 0;
    platform::tween::Sequence sqJuggle;
    int32_t id = -1;
    std::array<platform::render::SpriteRef, 3> spriteList;

protected:
    // The shadow and the open picture follow the closed ball; the picture grows a little with
    // the ball.
    void Update() override;
    void OnDestroy() override;

private:
    const std::array<platform::render::SpriteRef, 3>& Sprites() const {
        return special ? specialSpriteList : spriteList;
    }
    void SetCloseSprite(int32_t mode);
    platform::tween::TweenHandle Spin(float duration);
    // The closed picture's centre and radius on the canvas (whatever its turn).
    platform::Vec2 PictureCentre() const;
    float PictureRadius() const;

    int32_t closeMode_ = SpriteModeCloseFront;
    int32_t missDirection_ = 1;
    platform::tween::Sequence flash_;
    platform::tween::Sequence move_;
};

}  // namespace game
