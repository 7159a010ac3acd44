/*
 * Saves small pictures to real files and loads them back through Texture::LoadFile, to show that
 * size, row order and channels survive and that a failed save leaves the earlier file readable.
 */
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform::render {
namespace {

class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(BB_BINARY_DIR) / "test_png" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would upset the count of one directory entry that the first
        // test ends on.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::filesystem::path dir;
};

TEST_F(PngWriterTest, SavedPictureReadsBackWithRowsChannelsAndOpaqueAlpha) {
    PixelBuffer image{3, 2, {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60}};
    const auto path = dir / "shot.png";
    ASSERT_TRUE(PngWriter::Save(image, path, true).ok());
    auto back = Texture::LoadFile(path);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ((*back)->Width(), 3);
    ASSERT_EQ((*back)->Height(), 2);
    std::vector<uint8_t> expected = image.pixels;
    // Alpha is every fourth byte, so 10, 20, 30, 40, 50 and 60 become 255 and the colours stay.
    for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    EXPECT_EQ((*back)->Pixels(), expected);

    ASSERT_TRUE(PngWriter::Save(image, path, false).ok());
    EXPECT_EQ(Texture::LoadFile(path).value()->Pixels(), image.pixels);
    // Nothing but the picture is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(PngWriterTest, FailedWriteKeepsTheOldFileAndReportsTheError) {
    const auto path = dir / "keep.png";
    PixelBuffer image{1, 1, {1, 2, 3, 255}};
    ASSERT_TRUE(PngWriter::Save(image, path).ok());
    // 2 x 2 pixels need 16 bytes and 3 are given, so this save must fail without touching
    // keep.png.
    PixelBuffer bad{2, 2, {1, 2, 3}};
    EXPECT_FALSE(PngWriter::Save(bad, path).ok());
    EXPECT_FALSE(PngWriter::Save(image, dir / "missing" / "x.png").ok());
    EXPECT_EQ(Texture::LoadFile(path).value()->Pixels(), image.pixels);
}

}  // namespace
}  // namespace platform::render
