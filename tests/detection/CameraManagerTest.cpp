#include "detection/CameraManager.h"

#include <gtest/gtest.h>

#include "FakeFace.h"
#include "detection/CameraPermissionFlow.h"

using namespace BrushDetection;
using platform::camera::Resolution;

TEST(CameraManagerTest, ChoosesTheCameraSize) {
    struct Case {
        std::vector<Resolution> listed;
        Resolution used;
        bool resized;
    } cases[] = {
        {{{1280, 720}, {352, 288}, {176, 144}}, {352, 288}, false},
        {{{1920, 1080}, {320, 240}}, {320, 240}, false},
        {{{1920, 1080}, {1280, 720}}, {352, 288}, true},
        {{}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        bool resized = !c.resized;
        EXPECT_EQ(CameraManager::ChooseResolution(c.listed, resized), c.used);
        EXPECT_EQ(resized, c.resized);
    }
}

TEST(CameraManagerTest, StopCallsBackEvenUnconfiguredAndPhotosAreShared) {
    fakes::FakeFaceModels models;
    platform::camera::CameraRegistry registry;
    CameraManager manager(models, registry, {1080, 1920});
    bool stopped = false;
    manager.StopCamera([&] { stopped = true; });
    EXPECT_TRUE(stopped);

    EXPECT_EQ(manager.GetPhotoList(), std::vector<Photo>(4, nullptr));
    manager.CaptureCandidatePhoto();
    manager.CaptureCandidatePhoto();
    const auto photos = manager.GetPhotoList();
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_NE(photos[0], photos[1]);
    EXPECT_EQ(photos[1], photos[2]);
    EXPECT_EQ(photos[1], photos[3]);
    EXPECT_EQ(photos[0]->size(), cv::Size(864, 1056));
    for (int i = 0; i < 5; ++i) manager.CaptureCandidatePhoto();
    EXPECT_EQ(manager.CandidateCount(), 4);
}

namespace {
struct FakePermissions final : PermissionHost {
    bool granted = false, rationale = true, askedBefore = false;
    std::vector<Dialog> dialogs;
    int requests = 0, settings = 0, home = 0;
    bool IsGranted() override { return granted; }
    bool ShouldShowRequestPermissionRationale() override { return rationale; }
    void RequestPermission() override { ++requests; }
    void OpenSettings() override { ++settings; }
    void ShowMessageDialog(Dialog d) override { dialogs.push_back(std::move(d)); }
    void BackToHome() override { ++home; }
    bool IsFirstCameraPermissionRequested() override { return askedBefore; }
    void SetFirstCameraPermissionRequested(bool r) override { askedBefore = r; }
    std::string GetLocalizeText(const std::string& doc, const std::string& label) override { return doc + "/" + label; }
};
}  // namespace

TEST(CameraManagerTest, PermissionFlowExplainsAsksAndFallsBackToSettings) {
    FakePermissions host;
    CameraPermissionFlow flow(host);
    int started = 0;
    flow.Begin(false, [&] { ++started; });
    flow.Update(0.1f);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].text, "Play/Camera_01");
    host.dialogs[0].onOk();
    EXPECT_EQ(host.requests, 1);
    host.rationale = false;  // refused for good
    flow.OnApplicationFocus(true);
    EXPECT_TRUE(host.askedBefore);
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[1].buttonMode, 2);
    EXPECT_EQ(host.dialogs[1].okLabel, "Play/Camera_01_Settings");
    host.dialogs[1].onOk();
    host.granted = true;
    flow.OnApplicationFocus(true);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(host.askedBefore);

    // Refused for good before: straight to the settings prompt, whose back button goes home.
    FakePermissions again;
    again.rationale = false;
    again.askedBefore = true;
    CameraPermissionFlow second(again);
    second.Begin(true, [&] { ++started; });
    second.Update(0.2f);
    ASSERT_EQ(again.dialogs.size(), 1u);
    EXPECT_EQ(again.dialogs[0].text, "Costume_Main/Costume_Main_06");
    again.dialogs[0].onCancel();
    EXPECT_EQ(again.home, 1);
    EXPECT_EQ(started, 1);
}
