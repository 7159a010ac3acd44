#include "platform/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "SoundBytes.h"

namespace platform::audio {
namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "clip-library" / std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ(library.LoadCount(key), 2);

    EXPECT_TRUE(library.Release(key));
    EXPECT_TRUE(library.IsLoaded(key));
    EXPECT_TRUE(library.Release(key));
    EXPECT_FALSE(library.IsLoaded(key));
    EXPECT_EQ(library.Find(key), nullptr);
    EXPECT_FALSE(library.Release(key));

    // Whoever still holds the clip keeps valid samples after the library let go.
    EXPECT_EQ((*first)->Frames(), 4u);
    EXPECT_EQ(first->use_count(), 2);
}

TEST_F(ClipLibraryTest, ReportsMissingDamagedAndUnsafeKeysWithoutLoading) {
    assets::AssetStore store(root_);
    ClipLibrary library(store);
    for (const char* key : {"Audio/Se/Missing.wav", "Audio/Se/Broken.wav", "../outside.wav", "/etc/passwd"}) {
        EXPECT_FALSE(library.Load(key).ok()) << key;
        EXPECT_FALSE(library.IsLoaded(key)) << key;
    }
}

}  // namespace
}  // namespace platform::audio
