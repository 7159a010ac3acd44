/*
 * Tests how group volumes in decibels reach the voices of a back end that makes no sound but
 * records what it was told. Players start voices, the mixer combines the player's volume with its
 * group's gain, and the tests read the result from the back end. Changes must reach voices that
 * are already playing, including when a tween drives the parameter.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SoundBytes.h"
#include "platform/audio/NullBackend.h"
#include "platform/audio/Player.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::audio {
namespace {

class MixerTest : public ::testing::Test {
protected:
    // The mixer owns the back end; the raw pointer is only a view of it and is valid as long as
    // mixer_ lives.
    MixerTest() : mixer_(std::make_unique<NullBackend>()) {
        backend_ = static_cast<NullBackend*>(&mixer_.GetBackend());
    }

    // The gain the back end applies to a voice that a full-volume player of `group` starts.
    float VoiceGain(MixerGroup group) {
        // The player ends with this call and its voice with it, but Played() is a log that keeps
        // the entry, so back() is the voice just started.
        auto player = mixer_.CreatePlayer();
        player->SetGroup(group);
        player->SetClip(testing::Constant("tone", 48000, 100));
        player->Play();
        return backend_->Played().back().settings.gain;
    }

    Mixer mixer_;
    NullBackend* backend_;
};

TEST_F(MixerTest, GroupGainFollowsDecibels) {
    struct Case {
        float dB;
        float gain;
    };
    // The gain is 10^(dB/20), so -40 dB gives 0.01. At -80 dB the formula would give 0.0001, but
    // from there down the gain is exactly 0.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0f, 0.501187f}, Case{-16.0f, 0.158489f}, Case{-40.0f, 0.01f},
                          Case{-80.0f, 0.0f}, Case{-120.0f, 0.0f}}) {
        EXPECT_NEAR(Mixer::DbToGain(c.dB), c.gain, 1e-5f) << c.dB;
        ASSERT_TRUE(mixer_.SetParameter("SEVolume", c.dB));
        EXPECT_NEAR(VoiceGain(MixerGroup::SE), c.gain, 1e-5f) << c.dB;
        EXPECT_FLOAT_EQ(VoiceGain(MixerGroup::BGM), 1.0f) << "the other group is untouched";
    }
}

TEST_F(MixerTest, ParameterChangeReachesPlayingVoicesOfItsGroupOnly) {
    // No SetGroup here: a new player belongs to BGM.
    auto music = mixer_.CreatePlayer();
    music->SetClip(testing::Constant("music", 48000, 1000));
    music->SetVolume(0.5f);
    music->SetLoop(true);
    music->Play();
    auto effect = mixer_.CreatePlayer();
    effect->SetGroup(MixerGroup::SE);
    effect->SetClip(testing::Constant("effect", 48000, 1000));
    effect->Play();

    ASSERT_TRUE(mixer_.SetParameter("BGMVolume", -6.0f));
    // Player volume times group gain, about 0.25. Played() is in starting order, so entry 0 is the
    // music.
    EXPECT_NEAR(backend_->Settings(backend_->Played()[0].voice)->gain, 0.5f * 0.501187f, 1e-5f);
    EXPECT_FLOAT_EQ(backend_->Settings(backend_->Played()[1].voice)->gain, 1.0f);
    EXPECT_EQ(mixer_.GetParameter("BGMVolume"), -6.0f);
    EXPECT_EQ(mixer_.GetParameter("SEVolume"), 0.0f);
}

TEST_F(MixerTest, RefusesUnknownParametersAndNonNumbers) {
    EXPECT_FALSE(mixer_.SetParameter("MasterVolume", -10.0f));
    EXPECT_FALSE(mixer_.GetParameter("MasterVolume").has_value());
    EXPECT_FALSE(mixer_.SetParameter("BGMVolume", std::numeric_limits<float>::quiet_NaN()));
    // The refused value leaves the old one in place.
    EXPECT_EQ(mixer_.GetParameter("BGMVolume"), 0.0f);
}

TEST_F(MixerTest, ParameterFadesThroughATweenOnUnscaledTime) {
    tween::TweenManager manager;
    // Tweens started below run on the local manager, which the test steps by hand.
    tween::ScopedTweenManager scoped(manager);
    auto player = mixer_.CreatePlayer();
    player->SetClip(testing::Constant("music", 48000, 1000));
    player->SetLoop(true);
    player->Play();
    const VoiceId voice = backend_->Played().back().voice;

    // The fade starts from the getter's value, 0 dB. SetUpdate(true) makes it follow Step's second
    // argument, the unscaled time.
    tween::Tweens::To<float>([&] { return *mixer_.GetParameter("BGMVolume"); },
                             [&](const float& dB) { mixer_.SetParameter("BGMVolume", dB); }, -80.0f, 1.0f)
        .SetEase(tween::Ease::Linear)
        .SetUpdate(true);
    manager.Step(0.0f, 0.5f);  // paused game time does not hold the fade
    // Half of a linear one-second fade to -80 dB.
    EXPECT_NEAR(*mixer_.GetParameter("BGMVolume"), -40.0f, 1e-3f);
    EXPECT_NEAR(backend_->Settings(voice)->gain, 0.01f, 1e-4f);
    // 1.1 s in total overshoots the end, and the value must stop at -80.
    manager.Step(0.0f, 0.6f);
    EXPECT_FLOAT_EQ(*mixer_.GetParameter("BGMVolume"), -80.0f);
    EXPECT_FLOAT_EQ(backend_->Settings(voice)->gain, 0.0f);
}

}  // namespace
}  // namespace platform::audio
