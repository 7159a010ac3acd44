/*
 * Drives a SoundManager through its music, jingle and effect players and checks levels, fades, the
 * reuse of players and the release of clips. The tests count the starts recorded by the null back
 * end and look at players by index, so they depend on the order in which players are created. Time
 * passes only in Step, which moves tweens and back end together; a fade or the end of a clip shows
 * only after it.
 */
#include "core/services/SoundManager.h"

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "platform/base/LogCapture.h"
#include "platform/scene/Scene.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Music lasts longer than any stretch stepped here, so a music player found stopped was
        // stopped by the manager and not by the end of its clip.
        for (const char* key : {"Bgm_Main01", "Bgm_Main02", "Bgm_Stage01"}) sounds.AddClip("Bgm", key, 3.0);
        sounds.AddClip("Jingle", "Jingle_Title", 2.0);
        for (const char* key : {"Se_Ui_Click01", "Se_Ui_Cancel", "Se_Vfx_Hit1"}) sounds.AddClip("Se", key, 0.5);
    }

    // Tween time; the null back end plays along.
    void Step(float seconds, bool scaled = true) {
        // The small margin keeps rounding from adding a step when the sum of the 0.05 parts lands
        // just below `seconds`.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            // Scaled time first, real time second; a scaled step of 0 stands for a paused game.
            manager.Step(scaled ? 0.05f : 0.0f, 0.05f);
            sounds.null->Advance(0.05);
        }
    }

    // Declared before the scene and so destroyed after it, because the manager in the scene points
    // at this mixer and store.
    SoundFixture sounds;
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope{manager};
    platform::scene::Scene scene;
    core::SoundManager& sound = sounds.Attach(scene.Root().CreateChild("Sound"));
};

TEST_F(SoundManagerTest, LevelsMapOntoDecibels) {
    struct Case {
        int level;
        float dB;
    };
    // Level 5 is 0 dB and each level below takes off 8, so 3 gives (3 - 5) * 8 = -16. Level 0 is a
    // case of its own at -80, where the rule would give -40. Levels outside 0..5 count as the
    // nearest end.
    for (Case c :
         {Case{0, -80}, Case{-3, -80}, Case{1, -32}, Case{2, -24}, Case{3, -16}, Case{4, -8}, Case{5, 0}, Case{7, 0}})
        EXPECT_FLOAT_EQ(core::SoundManager::LevelToDb(c.level), c.dB) << c.level;
    sound.SetBGMVolume(3);
    sound.SetSEVolume(0);
    EXPECT_FLOAT_EQ(*sounds.mixer->GetParameter("BGMVolume"), -16.0f);
    EXPECT_FLOAT_EQ(*sounds.mixer->GetParameter("SEVolume"), -80.0f);
}

TEST_F(SoundManagerTest, VolumeFadesRunOnRealTimeAndNeverStopEachOther) {
    sound.SetBGMVolume(1, 1.0f);
    sound.SetSEVolume(3, 1.0f);
    Step(1.1f, false);  // the game's time scale is 0
    EXPECT_NEAR(*sounds.mixer->GetParameter("BGMVolume"), -32.0f, 0.01f);
    EXPECT_NEAR(*sounds.mixer->GetParameter("SEVolume"), -16.0f, 0.01f);
    // A second music fade replaces the first, and only that.
    sound.SetSEVolume(5, 1.0f);
    sound.SetBGMVolume(5, 1.0f);
    Step(0.5f, false);
    // Comes halfway through the 1 s music fade and takes effect at once. Were that fade still
    // alive, it would pull the music back towards 0 dB in the next 0.6 s; the effects fade has to
    // finish undisturbed.
    sound.SetBGMVolume(0);
    Step(0.6f, false);
    EXPECT_FLOAT_EQ(*sounds.mixer->GetParameter("BGMVolume"), -80.0f);
    EXPECT_NEAR(*sounds.mixer->GetParameter("SEVolume"), 0.0f, 0.01f);
}

TEST_F(SoundManagerTest, MusicOfTheSameKeyGoesOnAndANewKeyCrossFades) {
    sound.PlayBGM("Bgm_Main01");
    // The key is already playing, so the call starts nothing and adds no player, even with a fade
    // time.
    sound.PlayBGM("Bgm_Main01", false, 1.0f, true, 0.6f);
    EXPECT_EQ(sounds.StartCount("Bgm_Main01"), 1u);
    ASSERT_EQ(sound.BgmPlayerCount(), 1u);

    // A cross-fade needs two players: the old music stays on player 0 while the new begins
    // silently on player 1. After 0.3 of 0.6 s both play; after 0.7 s only the new one does.
    sound.PlayBGM("Bgm_Main02", false, 1.0f, true, 0.6f);
    ASSERT_EQ(sound.BgmPlayerCount(), 2u);
    EXPECT_FLOAT_EQ(sound.BgmPlayer(1)->Volume(), 0.0f);
    Step(0.3f);
    EXPECT_TRUE(sound.BgmPlayer(0)->IsPlaying());
    EXPECT_GT(sound.BgmPlayer(1)->Volume(), 0.0f);
    Step(0.4f);
    EXPECT_FALSE(sound.BgmPlayer(0)->IsPlaying());
    EXPECT_FLOAT_EQ(sound.BgmPlayer(1)->Volume(), 1.0f);

    // Without a fade the old music stops at once.
    sound.PlayBGM("Bgm_Stage01");
    EXPECT_FALSE(sound.BgmPlayer(1)->IsPlaying());
    EXPECT_TRUE(sound.BgmPlayer(0)->IsPlaying());
    EXPECT_EQ(sound.BgmPlayer(0)->GetClip()->Name(), "Bgm_Stage01");
}

TEST_F(SoundManagerTest, MusicFadingOutDoesNotCountAsPlayingItsKey) {
    sound.PlayBGM("Bgm_Main01");
    EXPECT_TRUE(core::SoundManager::MusicPlaying());
    sound.StopBGM(1.0f);
    Step(0.2f);
    ASSERT_TRUE(sound.BgmPlayer(0)->IsPlaying());
    // Asked back while it fades away: it must start again rather than die with the fade.
    sound.PlayBGM("Bgm_Main01");
    // Player 0 is still busy fading, so the second start goes to a new player 1, which the end of
    // that fade must not touch.
    EXPECT_EQ(sounds.StartCount("Bgm_Main01"), 2u);
    Step(1.0f);
    EXPECT_TRUE(sound.IsBGMPlaying());
    ASSERT_EQ(sound.BgmPlayerCount(), 2u);
    EXPECT_TRUE(sound.BgmPlayer(1)->IsPlaying());
    EXPECT_FLOAT_EQ(sound.BgmPlayer(1)->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, TheLastIdleMusicPlayerIsReused) {
    sound.PlayBGM("Bgm_Main01");
    sound.PlayBGM("Bgm_Main02", false, 1.0f, true, 0.1f);
    Step(0.2f);
    sound.StopBGM();
    ASSERT_EQ(sound.BgmPlayerCount(), 2u);
    EXPECT_FALSE(sound.IsBGMPlaying());
    // Both players are idle by now: the cross-fade ended player 0 and StopBGM player 1. Music
    // takes the last idle player, whereas effects take the first.
    sound.PlayBGM("Bgm_Stage01");
    EXPECT_EQ(sound.BgmPlayerCount(), 2u);
    EXPECT_EQ(sound.BgmPlayer(1)->GetClip()->Name(), "Bgm_Stage01");
    EXPECT_FALSE(sound.BgmPlayer(0)->IsPlaying());
}

TEST_F(SoundManagerTest, JinglesRestartOnTheirPlayer) {
    sound.PlayJingle("Jingle_Title");
    Step(0.5f);
    // The clip lasts 2 s and is still playing, so this is a restart on the same player.
    sound.PlayJingle("Jingle_Title");
    EXPECT_EQ(sound.JinglePlayerCount(), 1u);
    EXPECT_EQ(sounds.StartCount("Jingle_Title"), 2u);
}

TEST_F(SoundManagerTest, EffectModesRestartKeepOrLayer) {
    sound.PlaySE("Se_Ui_Click01");
    sound.PlaySE("Se_Ui_Click01");  // force: restarted on the same player
    EXPECT_EQ(sounds.StartCount("Se_Ui_Click01"), 2u);
    EXPECT_EQ(sound.SePlayerCount(), 1u);

    sound.PlaySE("Se_Ui_Cancel", false, 1.0f, 1.0f, core::SoundManager::PlayModeOnce);
    // Starts nothing while the effect still plays, but its volume and pitch are applied to the
    // running player.
    sound.PlaySE("Se_Ui_Cancel", false, 0.5f, 1.5f, core::SoundManager::PlayModeOnce);
    EXPECT_EQ(sounds.StartCount("Se_Ui_Cancel"), 1u);
    ASSERT_EQ(sound.SePlayerCount(), 2u);
    EXPECT_FLOAT_EQ(sound.SePlayer(1)->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(sound.SePlayer(1)->Pitch(), 1.5f);

    // Both starts are layered on one player, so the total grows only from two to three.
    sound.PlaySE("Se_Vfx_Hit1", false, 1.0f, 1.0f, core::SoundManager::PlayModeOneShot);
    sound.PlaySE("Se_Vfx_Hit1", false, 1.0f, 1.0f, core::SoundManager::PlayModeOneShot);
    EXPECT_EQ(sounds.StartCount("Se_Vfx_Hit1"), 2u);
    EXPECT_EQ(sound.SePlayerCount(), 3u);

    // Ended players are reused, the first idle one first.
    Step(1.0f);
    // The step outlasted the 0.5 s effects, so all three players are free and player 0 changes its
    // clip.
    sound.PlaySE("Se_Vfx_Hit1");
    EXPECT_EQ(sound.SePlayerCount(), 3u);
    EXPECT_EQ(sound.SePlayer(0)->GetClip()->Name(), "Se_Vfx_Hit1");
}

TEST_F(SoundManagerTest, ClipVolumesComeFromTheParameterList) {
    // Scene data, read when the manager starts (or first plays).
    sound.soundParamListTemplate.seParamList = {{"Se_Ui_Click01", 0.8f}, {"Se_Ui_Cancel"}, {"Se_Ui_Click01", 0.25f}};
    sound.PlaySE("Se_Ui_Click01", false, 2.0f);
    EXPECT_FLOAT_EQ(sound.SePlayer(0)->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(sound.GetVolume("Se_Ui_Click01"), 0.25f);
    EXPECT_FLOAT_EQ(sound.GetVolume("Se_Ui_Cancel"), 0.5f);
    EXPECT_FLOAT_EQ(sound.GetVolume("Se_Vfx_Hit1"), 1.0f);
}

// A clip that cannot be loaded must not leave an unused player behind, and its key has to appear
// in the log.
TEST_F(SoundManagerTest, MissingClipsPlayNothing) {
    platform::LogCapture log;
    sound.PlaySE("Se_Nothing");
    sound.PlaySE("Se_Nothing");
    sound.PlayBGM("Bgm_Nothing");
    EXPECT_EQ(sound.SePlayerCount(), 0u);
    EXPECT_EQ(sound.BgmPlayerCount(), 0u);
    EXPECT_TRUE(log.Contains("Se_Nothing"));
}

TEST_F(SoundManagerTest, ClearDestroysPlayersAndReleasesOnlyTemporaryClips) {
    sound.PreloadBGM("Bgm_Stage01", true);
    sound.PreloadBGM("Bgm_Stage01", true);
    sound.PlaySE("Se_Vfx_Hit1", true);
    sound.PlayJingle("Jingle_Title", true);
    sound.PlayBGM("Bgm_Main01");
    sound.PlaySE("Se_Ui_Click01");
    // Passing true marks a clip as temporary. A key is listed once, however often it is requested,
    // in order of first use.
    EXPECT_EQ(sound.TempKeys(), (std::vector<std::string>{"Bgm_Stage01", "Se_Vfx_Hit1", "Jingle_Title"}));
    sound.Clear();
    EXPECT_EQ(sound.BgmPlayerCount() + sound.JinglePlayerCount() + sound.SePlayerCount(), 0u);
    EXPECT_TRUE(sound.TempKeys().empty());
    EXPECT_FALSE(sound.IsLoaded("Bgm_Stage01"));
    EXPECT_FALSE(sound.IsLoaded("Se_Vfx_Hit1"));
    EXPECT_FALSE(sound.IsLoaded("Jingle_Title"));
    EXPECT_TRUE(sound.IsLoaded("Bgm_Main01"));
    EXPECT_TRUE(sound.IsLoaded("Se_Ui_Click01"));
    // Clear() kept this clip, so the first release succeeds and the second finds nothing left to
    // release.
    EXPECT_TRUE(sound.ReleaseBGM("Bgm_Main01"));
    EXPECT_FALSE(sound.ReleaseBGM("Bgm_Main01"));
}

}  // namespace
