/*
 * Steps a particle emitter through fixed spans of time and checks how many particles live and when
 * it stops. The fixture switches off automatic start and random variation, so counts follow from
 * rate, bursts and lifetime. Most tests call Simulate directly, while the last one runs a whole
 * engine, because deactivating the node belongs to the frame loop.
 */
#include "platform/ui/ParticleEmitter.h"

#include "OffscreenCanvas.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"

namespace platform::ui {
namespace {

using testing::OffscreenCanvas;
using testing::Rgba;

class ParticleEmitterTest : public OffscreenCanvas {
protected:
    void SetUp() override {
        // The base must run first, since it creates the canvas that the new node is drawn on.
        OffscreenCanvas::SetUp();
        Random::SeedAll(7);
        node = &AddNode("fx", {10, 10});
        emitter = &node->AddComponent<ParticleEmitter>();
        emitter->playOnAwake = false;
        emitter->looping = false;
        emitter->duration = 1.0f;
        emitter->rateOverTime = 20;
        // Equal ends of the range give each particle the same lifetime, so the time of its death
        // can be worked out.
        emitter->startLifetime = {0.5f, 0.5f};
        emitter->startSpeed = {0, 0};
        emitter->startSize = {40, 40};
    }

    // Passing false carries on from the time reached so far. Calling Simulate with the seconds
    // alone plays from the start and needs no Play.
    void Advance(float seconds) { emitter->Simulate(seconds, false); }

    scene::Node* node = nullptr;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleEmitterTest, EmitsAtItsRateAndBurstsThenStopsAtTheEndOfItsDuration) {
    emitter->bursts = {{0.25f, 5}};
    emitter->Play();
    Advance(0.2f);
    // 20 a second * 0.2 s = 4.
    EXPECT_EQ(emitter->ParticleCount(), 4u);
    Advance(0.1f);
    // At 0.3 s the rate has given 6 and the burst at 0.25 s adds 5. None has reached 0.5 s yet.
    EXPECT_EQ(emitter->ParticleCount(), 6u + 5u);
    // At 1.1 s emission is over, but particles born near 1.0 s live until about 1.5 s. The next
    // step, to 1.7 s, outlasts them.
    Advance(0.8f);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_TRUE(emitter->IsAlive());
    Advance(0.6f);
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(ParticleEmitterTest, StopEndsEmissionAndLiveParticlesFinish) {
    emitter->Play();
    Advance(0.3f);
    const size_t live = emitter->ParticleCount();
    ASSERT_GT(live, 0u);
    emitter->Stop();
    Advance(0.1f);
    EXPECT_LE(emitter->ParticleCount(), live);
    // Now 0.6 s after Stop, longer than the 0.5 s lifetime of the youngest particle.
    Advance(0.5f);
    EXPECT_EQ(emitter->ParticleCount(), 0u);
    emitter->Restart();
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_FLOAT_EQ(emitter->Time(), 0.0f);
}

TEST_F(ParticleEmitterTest, SimulateFromStartAndStartColourAreDrawn) {
    emitter->SetStartColor(Color(0, 1, 0));
    emitter->Simulate(0.2f);
    EXPECT_GT(emitter->ParticleCount(), 0u);
    // Fading would dim the particles with age and could push green below the limit checked here.
    emitter->fadeOut = false;
    const auto frame = RenderFrame();
    const Rgba centre = At(frame, 360, 640);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 30);
}

TEST(ParticleEmitter, DeactivatesItsNodeWhenStoppedAndEmptyInTheFrameLoop) {
    scene::Engine engine;
    scene::Node& node = engine.GetScene().Root().CreateChild("fx");
    ParticleEmitter& emitter = node.AddComponent<ParticleEmitter>();
    emitter.looping = false;
    emitter.duration = 0.1f;
    emitter.bursts = {{0.0f, 3}};
    emitter.startLifetime = {0.2f, 0.2f};
    emitter.deactivateWhenStopped = true;
    engine.Step(0.05f);
    EXPECT_TRUE(emitter.IsPlaying());
    EXPECT_EQ(emitter.ParticleCount(), 3u);
    // The burst at time 0 dies at about 0.2 s and the duration ends at 0.1 s, so ten more steps of
    // 0.05 s are ample.
    for (int frame = 0; frame < 10 && node.ActiveSelf(); ++frame) engine.Step(0.05f);
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_FALSE(emitter.IsAlive());
}

}  // namespace
}  // namespace platform::ui
