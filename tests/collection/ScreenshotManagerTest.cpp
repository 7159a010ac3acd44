/*
 * Exercises saving a picture and the permission dialogue that may come before it, with the prompt,
 * the settings page and the message box replaced by hooks. Messages collect in shown, and the
 * latest waits in pending until Answer runs its button action. That action may ask the system,
 * open the settings or report the result, which lands in outcomes. A test steps through the
 * conversation by setting grant or grantInSettings and answering in turn.
 */
#include "collection/ScreenshotManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/ScreenFixture.h"
#include "core/data/GlobalData.h"
#include "platform/base/MainThread.h"
#include "platform/device/DeviceInfo.h"
#include "platform/scene/Node.h"

namespace collection {
namespace {

using platform::device::Permission;
using platform::device::Permissions;

class ScreenshotManagerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "screenshot-manager" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test and emptied first, since files left by an earlier run
        // would upset the file count and the stored permissions.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "photos");
        platform::MainThread::BindToCurrentThread();
        // A fixed figure keeps the result independent of the machine's disk; TearDown lifts the
        // override, which is static and would outlast the test.
        platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(500);
        permissions.emplace(dir / "permissions.json");
        permissions->SetPromptHook([this](Permission, Permissions::Answer answer) {
            ++prompts;
            answer(grant);
        });
        permissions->SetSettingsHook([this](std::function<void()> closed) {
            // The new state is stored before closed runs, so that the code behind it already finds
            // the answer given on the settings page.
            permissions->SetGranted(Permission::STORAGE, grantInSettings);
            closed();
        });
        permissions->SetFocusHook([this](bool focused) { engine.SendApplicationFocus(focused); });
        manager = &engine.GetScene().Root().CreateChild("Gallery").AddComponent<ScreenshotManager>(*permissions);
        manager->showMessage = [this](core::MessageDialog::Message m) {
            // The text is copied before the message is moved into pending; afterwards m.str could
            // be empty.
            shown.push_back(m.str);
            pending = std::move(m);
        };
        manager->globalData = &global;
        manager->saveGlobalData = [this] { ++saves; };
        manager->Saver().SetDirectory(dir / "photos");
    }
    void TearDown() override {
        platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt);
        ScreenFixture::TearDown();
    }
    // Tasks and frames alternate because either can give rise to more work for the other; five
    // rounds cover about 0.17 seconds.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            platform::MainThread::RunPending();
            Run(1.0f / 30);
        }
    }
    // Answers the message shown last and lets the answers arrive.
    void Answer(bool ok) {
        ASSERT_TRUE(pending.has_value());
        // pending is emptied before the action runs, as the action may show the next message,
        // which a later reset would wipe out.
        auto m = std::move(*pending);
        pending.reset();
        if (ok && m.okAction) m.okAction();
        if (!ok && m.cancelAction) m.cancelAction();
        Settle();
    }
    static std::string Text(const char* label) { return Util::GetLocalizeText("Play", label); }

    std::filesystem::path dir;
    std::optional<Permissions> permissions;
    ScreenshotManager* manager = nullptr;
    core::GlobalData global;
    std::vector<std::string> shown;
    std::optional<core::MessageDialog::Message> pending;
    int prompts = 0;
    int saves = 0;
    bool grant = false;
    bool grantInSettings = false;
    std::vector<bool> outcomes;
};

TEST_F(ScreenshotManagerTest, WithThePermissionSavingWritesAtOnceWithoutADialog) {
    permissions->SetGranted(Permission::STORAGE, true);
    platform::render::PixelBuffer picture{2, 2, std::vector<uint8_t>(16, 200)};
    manager->Save(
        picture, [this](bool ok) { outcomes.push_back(ok); }, false);
    // No Settle comes first, so the callback has to run inside Save.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(shown.empty());
    // Two saves in one second get two files.
    manager->Save(
        picture, [this](bool ok) { outcomes.push_back(ok); }, false);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "photos"), {}), 2);
}

TEST_F(ScreenshotManagerTest, ARefusalIsExplainedThenTheSettingsPageIsTheOnlyWayLeft) {
    manager->CameraRollActive([this](bool ok) { outcomes.push_back(ok); }, false);
    ASSERT_EQ(shown, std::vector<std::string>{Text("Photo_AccessCheck")});
    Answer(true);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(global.isFirstCameraRollPermissionRequested);
    // One refusal: the notice, whose back button asks again.
    ASSERT_EQ(shown.back(), Text("Photo_Access_NG"));
    EXPECT_EQ(pending->buttonMode, core::MessageDialog::ButtonModeBack);
    Answer(true);
    EXPECT_EQ(prompts, 2);
    // Refused for good: the settings dialog; going on without it answers false.
    ASSERT_EQ(shown.back(), Text("Photo_AccessCheck2"));
    EXPECT_EQ(pending->okStr, Text("Photo_AccessCheck_Settings"));
    Answer(false);
    EXPECT_EQ(outcomes, std::vector<bool>{false});

    // The next time goes straight to the settings dialog; granting there reports true.
    shown.clear();
    // Passing true picks the texts from the Costume_Main table; false above used those from Play.
    manager->CameraRollActive([this](bool ok) { outcomes.push_back(ok); }, true);
    ASSERT_EQ(shown, std::vector<std::string>{Util::GetLocalizeText("Costume_Main", "Costume_AccessCheck2")});
    grantInSettings = false;
    Answer(true);
    EXPECT_EQ(shown.back(), Util::GetLocalizeText("Costume_Main", "Costume_AccessCheck2"))
        << "not granted: asked again";
    grantInSettings = true;
    // The previous Answer emptied pending, so this one works only if the dialog was shown afresh.
    Answer(true);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(global.isFirstCameraRollPermissionRequested);
    EXPECT_FALSE(manager->isRequesting());
}

TEST_F(ScreenshotManagerTest, ASaveWithoutPermissionAsksAndWritesOnlyWhenGranted) {
    grant = true;
    platform::render::PixelBuffer picture{1, 1, {1, 2, 3, 4}};
    manager->Save(
        picture, [this](bool ok) { outcomes.push_back(ok); }, false);
    Answer(true);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // One megabyte under the limit: the permission is held, yet the save still reports false.
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(19);
    manager->Save(
        picture, [this](bool ok) { outcomes.push_back(ok); }, false);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false})) << "less than 20 MB free";
}

}  // namespace
}  // namespace collection
