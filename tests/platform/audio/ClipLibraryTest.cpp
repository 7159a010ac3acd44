/*
 * Tests the library that decodes clips by key and shares them by counting loads. A Load either
 * decodes the file or takes what an earlier Prefetch decoded on a worker, and each Release gives
 * one Load back. The tests delete files between steps to prove where a clip came from. Prefetched
 * results need the pool to go idle and the main thread's pending work to run, in that order.
 */
#include "platform/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "SoundBytes.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"

namespace platform::audio {
namespace {

// Gives each test its own folder, named after the test, with one good WAV and one damaged one.
class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "clip-library" /
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Nothing cleans up after a test, so leftovers of an earlier run go first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Audio" / "Se");
        const std::vector<uint8_t> wav = testing::Wav16(44100, 1, {1, 2, 3, 4});
        std::ofstream(root_ / "Audio" / "Se" / "Se_Ui_Click01.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        std::ofstream(root_ / "Audio" / "Se" / "Broken.wav") << "not a sound";
    }

    std::filesystem::path root_;
};

TEST_F(ClipLibraryTest, CountsLoadsAndForgetsTheClipAtZero) {
    assets::AssetStore store(root_);
    ClipLibrary library(store);
    const std::string key = "Audio/Se/Se_Ui_Click01.wav";

    Result<std::shared_ptr<const Clip>> first = library.Load(key);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ((*first)->Name(), "Se_Ui_Click01");
    Result<std::shared_ptr<const Clip>> second = library.Load(key);
    ASSERT_TRUE(second.ok());
    // Same address: the second Load shared the first one's clip.
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ(library.LoadCount(key), 2);
    EXPECT_FALSE(library.WasDecodedAhead(key)) << "decoded by its Load";

    // Two Loads need two Releases. Both return true, and the third returns false because nothing
    // is left to give back.
    EXPECT_TRUE(library.Release(key));
    EXPECT_TRUE(library.IsLoaded(key));
    EXPECT_TRUE(library.Release(key));
    EXPECT_FALSE(library.IsLoaded(key));
    EXPECT_EQ(library.Find(key), nullptr);
    EXPECT_FALSE(library.Release(key));

    // Whoever still holds the clip keeps valid samples after the library let go.
    EXPECT_EQ((*first)->Frames(), 4u);
    // The two owners are `first` and `second`; the library holds none.
    EXPECT_EQ(first->use_count(), 2);
}

TEST_F(ClipLibraryTest, ReportsMissingDamagedAndUnsafeKeysWithoutLoading) {
    assets::AssetStore store(root_);
    ClipLibrary library(store);
    // One missing file, one that exists but does not decode, and two keys outside the root. A
    // failed Load must leave no entry behind.
    for (const char* key : {"Audio/Se/Missing.wav", "Audio/Se/Broken.wav", "../outside.wav", "/etc/passwd"}) {
        EXPECT_FALSE(library.Load(key).ok()) << key;
        EXPECT_FALSE(library.IsLoaded(key)) << key;
    }
}

// Music decoded ahead on a worker is what the Load that plays it takes, without decoding again;
// effects (WAV) and clips let go of before the worker came back are left to the Load.
TEST_F(ClipLibraryTest, MusicDecodedAheadIsTakenByItsLoad) {
    std::filesystem::create_directories(root_ / "Audio" / "Bgm");
    const std::vector<uint8_t> ogg = testing::Vorbis(44100, 1, std::vector<float>(4410, 0.25f));
    std::ofstream(root_ / "Audio" / "Bgm" / "Bgm_Home.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    assets::AssetStore store(root_);
    ClipLibrary library(store);
    const std::string music = "Audio/Bgm/Bgm_Home.ogg";

    ClipLibrary::Held ahead = library.Prefetch(music);
    EXPECT_EQ(library.Prefetch(music), ahead) << "one decode for one key";
    // WaitIdle lets the worker finish, then RunPending delivers its result here. Both must happen
    // before the file is removed, or the Load below could not succeed.
    ThreadPool::Shared().WaitIdle();
    MainThread::RunPending();
    EXPECT_FALSE(library.IsLoaded(music)) << "decoded, not yet loaded";
    // The file changes on disk: a Load that took the decoded clip does not read it again.
    std::filesystem::remove(root_ / "Audio" / "Bgm" / "Bgm_Home.ogg");
    Result<std::shared_ptr<const Clip>> played = library.Load(music);
    ASSERT_TRUE(played.ok()) << played.error();
    EXPECT_EQ((*played)->Frames(), 4410u);
    // The two Prefetch calls do not count as loads.
    EXPECT_EQ(library.LoadCount(music), 1);
    EXPECT_TRUE(library.WasDecodedAhead(music));
    // Dropping the prefetch handle does not unload the clip, since the Load still counts.
    ahead.reset();
    EXPECT_TRUE(library.IsLoaded(music));

    const std::string effect = "Audio/Se/Se_Ui_Click01.wav";
    // The same steps with a WAV end the other way: with the file gone, the Load has nothing to
    // take.
    ClipLibrary::Held wav = library.Prefetch(effect);
    ThreadPool::Shared().WaitIdle();
    MainThread::RunPending();
    std::filesystem::remove(root_ / "Audio" / "Se" / "Se_Ui_Click01.wav");
    EXPECT_FALSE(library.Load(effect).ok()) << "WAV is decoded by its Load, on the main thread";
}

}  // namespace
}  // namespace platform::audio
