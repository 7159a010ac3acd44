/*
 * Saves small pictures through a real GallerySaver into a folder of the test's own and checks the
 * files and the answers. Permission, free disk space and time are all replaced, so each test sets
 * the conditions it needs before it saves. A save goes through the permission check, then the
 * storage check, then the encoding and writing, and its callback reports one bool.
 */
#include "collection/GallerySaver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/device/DeviceInfo.h"
#include "platform/render/Texture.h"

namespace collection {
namespace {

using platform::device::Permission;
using platform::device::Permissions;

class GallerySaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "gallery-saver" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Photos and permissions.json left by an earlier run would change the counts and the
        // prompts, so the folder starts empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "photos");
        platform::MainThread::BindToCurrentThread();
        platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(500);
        permissions.emplace(dir / "permissions.json");
        // Stands in for the system dialog: it counts the question and answers at once with
        // grantOnPrompt, which a test may change between saves.
        permissions->SetPromptHook([this](Permission, Permissions::Answer answer) {
            ++prompts;
            answer(grantOnPrompt);
        });
        saver.emplace(*permissions);
        saver->SetDirectory(dir / "photos");
    }
    void TearDown() override { platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt); }

    // Saves the image and runs the main thread's queue until it is empty. The result stays empty
    // if the callback did not run, so a comparison with true or false also proves that an answer
    // came.
    std::optional<bool> SaveAndWait() {
        std::optional<bool> result;
        saver->Save(
            image, [&](bool ok) { result = ok; }, false);
        while (platform::MainThread::RunPending() > 0) {
        }
        return result;
    }
    size_t PhotoCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir / "photos"), {}));
    }

    std::filesystem::path dir;
    // Local time 2024-05-21 07:30:15 (UTC+9).
    platform::SimulatedClock clock{platform::DateTime::FromCivil(2024, 5, 20, 22, 30, 15, platform::DateKind::Utc),
                                   9 * platform::DateTime::TicksPerHour};
    platform::ScopedClock scoped{clock};
    std::optional<Permissions> permissions;
    // Members are destroyed in reverse order, so the saver goes before the permissions it was
    // built from.
    std::optional<GallerySaver> saver;
    int prompts = 0;
    bool grantOnPrompt = true;
    // Three pixels over two rows, with see-through alpha.
    platform::render::PixelBuffer image{3, 2, {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30,
                                               1,   2, 3, 40, 4, 5,   6, 50, 7, 8, 9,   60}};
};

TEST_F(GallerySaverTest, GrantedSaveWritesAnOpaquePngNamedByLocalTime) {
    permissions->SetGranted(Permission::STORAGE, true);
    bool called = false;
    saver->Save(
        image, [&](bool ok) { called = ok; }, false);
    EXPECT_TRUE(called) << "a granted save answers within the call";
    EXPECT_EQ(prompts, 0);
    const auto path = dir / "photos" / "20240521_073015.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    auto back = platform::render::Texture::LoadFile(path);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ((*back)->Width(), 3);
    ASSERT_EQ((*back)->Height(), 2);
    auto expected = image.pixels;
    // Byte 3 of each RGBA pixel is its alpha; the file must hold 255 there and the colours
    // unchanged.
    for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    EXPECT_EQ((*back)->Pixels(), expected);

    // A second save in the same second keeps the first photo.
    EXPECT_EQ(SaveAndWait(), true);
    EXPECT_EQ(PhotoCount(), 2u);
    EXPECT_EQ(GallerySaver::PhotoName(platform::DateTime::FromCivil(2026, 12, 1, 0, 5, 9)), "20261201_000509");
}

TEST_F(GallerySaverTest, MissingPermissionIsAskedForAndARefusalWritesNothing) {
    grantOnPrompt = false;
    EXPECT_EQ(SaveAndWait(), false);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(PhotoCount(), 0u);

    grantOnPrompt = true;
    EXPECT_EQ(SaveAndWait(), true);
    // The earlier refusal is not final: the next save asks again, which makes the second prompt.
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(PhotoCount(), 1u);
    EXPECT_TRUE(saver->IsGranted());
}

TEST_F(GallerySaverTest, LowStorageAndAFailedWriteReportFailure) {
    permissions->SetGranted(Permission::STORAGE, true);
    // 20 MB is the least free space that lets a save through; 19 is refused even with the
    // permission granted.
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(19);
    EXPECT_EQ(SaveAndWait(), false);
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(20);
    EXPECT_EQ(SaveAndWait(), true);
    EXPECT_EQ(PhotoCount(), 1u);

    // A picture that cannot be encoded, and a folder that cannot be written.
    image.pixels.resize(5);
    EXPECT_EQ(SaveAndWait(), false);
    // Brings back the 24 bytes that 3 x 2 pixels need, so the next failure can come from the
    // folder alone.
    image.pixels.resize(24, 1);
    std::filesystem::remove_all(dir / "photos");
    std::ofstream(dir / "photos") << "not a folder";
    EXPECT_EQ(SaveAndWait(), false);
}

TEST_F(GallerySaverTest, TheScreensPermissionFlowDecides) {
    std::optional<bool> asked;
    // A saver given its own permission flow asks that instead of the prompt hook, and passes on
    // the flag from CameraRollActive.
    saver.emplace(*permissions, [&](bool costumeScreen, GallerySaver::Callback granted) {
        asked = costumeScreen;
        granted(false);
    });
    // Starts as true so that the false below can come from nowhere but the callback.
    bool result = true;
    saver->CameraRollActive([&](bool ok) { result = ok; }, true);
    EXPECT_EQ(asked, true);
    EXPECT_FALSE(result);
    EXPECT_EQ(prompts, 0);
}

}  // namespace
}  // namespace collection
