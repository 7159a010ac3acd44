#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Copyable.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A small particle system drawn inside the UI. Particles live in the emitter node's space
// (canvas units, scaled by `particleScale` / 100), start at the node's pivot with a random
// speed in a cone around `direction`, fall with `gravity`, and fade and shrink over their life.
// Emission runs for `duration` seconds (again and again when `looping`) at `rateOverTime`
// particles a second plus the bursts. Stop ends emission and lets live particles finish
// (StopAndClear removes them); when a system has stopped and its last particle has died it
// deactivates its node if `deactivateWhenStopped`.
//
// `color` (Graphic) tints every particle; the start colour of each particle is a random blend
// between startColor and startColorMax.
class ParticleEmitter : public scene::Copyable<ParticleEmitter, Graphic> {
public:
    struct Range {
        float min = 0;
        float max = 0;
    };
    struct Burst {
        float time = 0;
        int count = 0;
    };

    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    bool deactivateWhenStopped = false;
    int maxParticles = 200;
    Range startLifetime{1.0f, 1.0f};
    Range startSpeed{100.0f, 100.0f};
    Range startSize{20.0f, 20.0f};
    Color startColor = Color::White();
    Color startColorMax = Color::White();
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
    // Degrees counter-clockwise from +x, and the full width of the emission cone.
    float direction = 90.0f;
    float spread = 30.0f;
    // Canvas units per second squared.
    Vec2 gravity{0.0f, 0.0f};
    // Percent, as the effects' "UIParticleScale": 100 is the authored size.
    float particleScale = 100.0f;
    bool fadeOut = true;
    float endSizeFactor = 1.0f;
    render::BlendMode blend = render::BlendMode::Alpha;
    // The particle picture; a soft round dot when none is given.
    render::SpriteRef sprite;

    ParticleEmitter();

    void Play();
    // Ends emission; live particles finish their lives.
    void Stop();
    void StopAndClear();
    void Clear();
    // Back to time 0 with no particles, then Play.
    void Restart();
    // Runs the system `seconds` forward at once (from time 0 when `restart`).
    void Simulate(float seconds, bool restart = true);
    // Start colour of both ends (Util.ChangeParticleColor).
    void SetStartColor(Color c) { startColor = startColorMax = c; }

    bool IsPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t ParticleCount() const { return particles_.size(); }
    float Time() const { return time_; }

    void Draw(DrawContext& context) override;
    bool RaycastHit(Vec2) const override { return false; }

protected:
    void OnCopied(const scene::Component& original) override;
    void Awake() override;
    void Update() override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };

    void Advance(float dt);
    void Emit(int count);
    static float Pick(const Range& range);

    std::vector<Particle> particles_;
    std::vector<render::Vertex> vertices_;
    std::vector<int> indices_;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace platform::ui
