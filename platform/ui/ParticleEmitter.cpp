/*
 * Moves a set of particles forward in time and draws each as a textured quad. Update and Simulate
 * both step through Advance, which ages and moves live particles, removes the expired ones and
 * then emits new ones from the steady rate and the bursts. Stopping only ends emission, so Update
 * keeps stepping until the last particle has gone. Draw rebuilds its vertex and index buffers from
 * the current particles.
 */
#include "platform/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"

namespace platform::ui {

namespace {

// The default particle: a soft white dot, made once and shared by every emitter.
const render::TextureRef& DotTexture() {
    static const render::TextureRef dot = [] {
        constexpr int size = 32;
        std::vector<uint8_t> pixels(size * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Sampling at pixel centres keeps the dot symmetric: columns 0 and 31 map to -0.97
                // and 0.97.
                const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The factor 1.6, capped below, makes the dot fully opaque out to d = 0.375 and
                // then fades it to nothing at d = 1.
                const float a = Clamp01(1.0f - d) * 1.6f;
                uint8_t* p = &pixels[size_t(y * size + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = Color::To255(std::min(1.0f, a));
            }
        return render::Texture::Create(size, size, std::move(pixels)).value();
    }();
    return dot;
}

}  // namespace

ParticleEmitter::ParticleEmitter() { raycastTarget = false; }

// A copy has the settings and starts still, with no particles.
void ParticleEmitter::OnCopied(const scene::Component&) {
    Clear();
    playing_ = emitting_ = false;
    time_ = 0;
    nextBurst_ = 0;
    emitCarry_ = 0;
}

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

float ParticleEmitter::Pick(const Range& range) {
    // An empty or reversed range gives min.
    if (range.max <= range.min) return range.min;
    return Random::Cosmetic().Range(range.min, range.max);
}

// Does nothing while already playing. After a Stop it starts over at time 0 with the bursts due
// again, and particles still alive stay.
void ParticleEmitter::Play() {
    if (playing_) return;
    if (!emitting_) {
        time_ = 0;
        nextBurst_ = 0;
        emitCarry_ = 0;
    }
    playing_ = emitting_ = true;
}

void ParticleEmitter::Stop() { playing_ = emitting_ = false; }

void ParticleEmitter::StopAndClear() {
    Stop();
    Clear();
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Restart() {
    StopAndClear();
    Play();
}

void ParticleEmitter::Simulate(float seconds, bool restart) {
    const bool wasPlaying = playing_;
    if (restart) {
        StopAndClear();
        Play();
    }
    // New particles are emitted after the others have moved, so one big step would leave them all
    // newborn at the pivot. Short steps spread them out as in real play.
    constexpr float step = 1.0f / 30.0f;
    while (seconds > 0) {
        const float dt = std::min(step, seconds);
        Advance(dt);
        seconds -= dt;
    }
    // Simulating from the start shows the system as it would be, without playing it.
    if (restart && !wasPlaying) playing_ = emitting_ = false;
}

void ParticleEmitter::Update() {
    if (!IsAlive()) return;
    Advance(useUnscaledTime ? scene::Time::unscaledDeltaTime : scene::Time::deltaTime);
    // The system was alive at the top of this call, so the node is switched off just once, in the
    // frame the last particle dies.
    if (deactivateWhenStopped && !IsAlive()) GetNode().SetActive(false);
}

void ParticleEmitter::Advance(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: from rest, with gravity -300 and dt 0.1, the first
        // step already moves the particle by -3.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    time_ += dt;
    // Carries the fraction over: 10 a second at 60 frames a second adds about 0.17 a frame, which
    // would otherwise round down to no particles at all.
    emitCarry_ += std::max(0.0f, rateOverTime) * dt;
    const int steady = int(emitCarry_);
    emitCarry_ -= float(steady);
    Emit(steady);
    // One pass for each cycle that ended in this step: with duration 1, time_ 2.3 wraps twice to
    // 0.3, firing the bursts again each time. Bursts must be listed by time, as an early one
    // behind a later one waits for it.
    while (true) {
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
        if (time_ < duration) break;
        // A duration of 0 ends even a looping system, because subtracting it would never finish
        // the loop.
        if (!looping || duration <= 0) {
            playing_ = emitting_ = false;
            break;
        }
        time_ -= duration;
        nextBurst_ = 0;
    }
}

void ParticleEmitter::Emit(int count) {
    // With 195 of 200 alive, a burst of 20 adds 5. A negative result adds none.
    count = std::min(count, maxParticles - int(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // Direction 90 with spread 30 gives angles from 75 to 105 degrees.
        const float angle = (direction + Random::Cosmetic().Range(-spread * 0.5f, spread * 0.5f)) * DegToRad;
        const float speed = Pick(startSpeed);
        Particle p;
        p.position = {0, 0};
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.color = Color::Lerp(startColor, startColorMax, Random::Cosmetic().Value());
        p.size = Pick(startSize);
        p.age = 0;
        // The minimum keeps Draw from dividing by a zero lifetime.
        p.lifetime = std::max(0.01f, Pick(startLifetime));
        particles_.push_back(p);
    }
}

void ParticleEmitter::Draw(DrawContext& context) {
    if (particles_.empty()) return;
    const float scale = particleScale / 100.0f;
    const render::TextureRef& texture = sprite ? sprite->GetTexture() : DotTexture();
    const float u0 = sprite ? sprite->U0() : 0, u1 = sprite ? sprite->U1() : 1;
    const float v0 = sprite ? sprite->VTop() : 0, v1 = sprite ? sprite->VBottom() : 1;
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        Color c = p.color * color;
        c.a *= context.Alpha() * (fadeOut ? 1.0f - life : 1.0f);
        if (c.a <= 0) continue;
        const float half = p.size * Lerp(1.0f, endSizeFactor, life) * scale * 0.5f;
        const Vec2 center = p.position * scale;
        const int base = int(vertices_.size());
        vertices_.push_back(DrawContext::MakeVertex(context.ToScreen(center + Vec2{-half, half}), c, u0, v0));
        vertices_.push_back(DrawContext::MakeVertex(context.ToScreen(center + Vec2{half, half}), c, u1, v0));
        vertices_.push_back(DrawContext::MakeVertex(context.ToScreen(center + Vec2{half, -half}), c, u1, v1));
        vertices_.push_back(DrawContext::MakeVertex(context.ToScreen(center + Vec2{-half, -half}), c, u0, v1));
        // Two triangles share the diagonal from corner 0 to corner 2; base shifts them to this
        // quad's vertices, 4 to 7 for the second one.
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    context.DrawTriangles(texture, vertices_, indices_, blend);
}

}  // namespace platform::ui
