/*
 * Tests a player's voices on a back end whose clock moves only through Advance, so timing is
 * exact. A player has one main play, which Play restarts and IsPlaying reports, and any number of
 * one-shots layered over it. Stopping or destroying the player ends them all. The half-second clip
 * sets the times used below.
 */
#include "platform/audio/Player.h"

#include <gtest/gtest.h>

#include "SoundBytes.h"
#include "platform/audio/NullBackend.h"

namespace platform::audio {
namespace {

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : mixer_(std::make_unique<NullBackend>()), backend_(static_cast<NullBackend&>(mixer_.GetBackend())) {}

    // Must be declared before backend_, which is initialised from it.
    Mixer mixer_;
    NullBackend& backend_;
    // Half a second at the back end's rate.
    std::shared_ptr<const Clip> clip_ = testing::Constant("Se_Vfx_Hit1", 48000, 24000);
};

TEST_F(PlayerTest, OneShotsLayerOverTheMainPlayAndStopWithIt) {
    auto player = mixer_.CreatePlayer();
    player->SetClip(clip_);
    player->SetVolume(0.8f);
    player->Play();
    player->PlayOneShot();
    player->PlayOneShot(0.5f);
    EXPECT_EQ(backend_.PlayingCount(), 3u);
    ASSERT_EQ(backend_.Played().size(), 3u);
    // Player volume times one-shot scale: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(backend_.Played()[2].settings.gain, 0.4f);

    player->SetVolume(0.4f);
    // The one-shot keeps its own scale when the volume changes: 0.4 * 0.5.
    EXPECT_FLOAT_EQ(backend_.Settings(backend_.Played()[2].voice)->gain, 0.2f);

    player->Stop();
    EXPECT_EQ(backend_.PlayingCount(), 0u);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(PlayerTest, OneShotsAloneDoNotCountAsPlaying) {
    auto player = mixer_.CreatePlayer();
    player->SetClip(clip_);
    player->PlayOneShot();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(backend_.PlayingCount(), 1u);
}

TEST_F(PlayerTest, PlayRestartsAndANewClipStopsTheOld) {
    auto player = mixer_.CreatePlayer();
    player->SetClip(clip_);
    player->Play();
    backend_.Advance(0.3);
    player->Play();
    EXPECT_EQ(backend_.PlayingCount(), 1u);
    // 0.6 s have passed in all, more than the clip's 0.5 s, so it plays on only if Play went back
    // to the start.
    backend_.Advance(0.3);
    EXPECT_TRUE(player->IsPlaying()) << "restarted from the beginning";

    player->SetClip(clip_);
    EXPECT_TRUE(player->IsPlaying()) << "the same clip again changes nothing";
    player->SetClip(testing::Constant("other", 48000, 10));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(backend_.PlayingCount(), 0u);
}

TEST_F(PlayerTest, EndsAfterItsPitchedLengthUnlessLooping) {
    auto player = mixer_.CreatePlayer();
    player->SetClip(clip_);
    player->SetPitch(1.25f);  // 0.5 s plays in 0.4 s
    player->Play();
    // The two steps land on either side of 0.4 s, at 0.39 and 0.41.
    backend_.Advance(0.39);
    EXPECT_TRUE(player->IsPlaying());
    backend_.Advance(0.02);
    EXPECT_FALSE(player->IsPlaying());

    player->SetLoop(true);
    player->Play();
    backend_.Advance(3.0);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(PlayerTest, KeepsValuesInRangeAndSilencesWhenDestroyed) {
    auto player = mixer_.CreatePlayer();
    player->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    player->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(player->Volume(), 0.0f);
    // Zero is raised to the lowest pitch allowed.
    player->SetPitch(0.0f);
    EXPECT_FLOAT_EQ(player->Pitch(), Player::MinPitch);

    player->SetClip(clip_);
    player->SetLoop(true);
    player->Play();
    player->PlayOneShot();
    // The looping voice would never end by itself, so the destructor has to stop it.
    player.reset();
    EXPECT_EQ(backend_.PlayingCount(), 0u);
}

TEST_F(PlayerTest, HoldsItsClipWhilePlaying) {
    auto player = mixer_.CreatePlayer();
    std::weak_ptr<const Clip> watch = clip_;
    // Hands over the fixture's own reference, so from here on only the player's side keeps the
    // clip alive; `watch` does not own it.
    player->SetClip(std::move(clip_));
    player->Play();
    EXPECT_FALSE(watch.expired());
    player->SetClip(nullptr);
    // Clearing the clip must also drop any reference held for the playing voice.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace platform::audio
