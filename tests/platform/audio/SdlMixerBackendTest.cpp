/*
 * Opens the real SDL2_mixer back end on a dummy driver, plays through it, and checks that only one
 * can be open at a time.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "SoundBytes.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Player.h"

namespace platform::audio {
namespace {

// SDL's dummy audio driver consumes sound like a device; a test never opens real hardware.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    // Must be set before Create opens the audio; the 1 replaces any value already in the
    // environment.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlMixerBackendTest, OpensOneDeviceAndPlaysThroughIt) {
    Result<std::unique_ptr<SdlMixerBackend>> backend = SdlMixerBackend::Create();
    ASSERT_TRUE(backend.ok()) << backend.error();
    // The first back end is still alive in `backend`.
    EXPECT_FALSE(SdlMixerBackend::Create().ok()) << "SDL2_mixer has one device";

    Mixer mixer(std::move(*backend));
    auto player = mixer.CreatePlayer();
    player->SetClip(testing::Constant("tone", 48000, 48000));
    player->SetLoop(true);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(SdlMixerBackendTest, CanOpenAgainAfterClosing) {
    { ASSERT_TRUE(SdlMixerBackend::Create().ok()); }
    // The one above was a temporary, destroyed with its statement.
    EXPECT_TRUE(SdlMixerBackend::Create().ok());
}

}  // namespace
}  // namespace platform::audio
