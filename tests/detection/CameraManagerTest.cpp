#include "detection/CameraManager.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <utility>
#include <vector>

#include "FakeFace.h"
#include "PushedCamera.h"
#include "RealFaces.h"
#include "detection/CameraPermissionFlow.h"
#include "platform/camera/CaptureSource.h"
#include "platform/camera/PhoneSensorLayout.h"
#include "platform/camera/PushedFrameSource.h"

using namespace BrushDetection;
using platform::camera::Resolution;

// Lists as V4L2DeviceList gives them for real webcams (each format's sizes in the driver's order,
// without repeats), and the size asked of each: the fewest pixels that still cover 352 x 288.
TEST(CameraManagerTest, ChoosesTheCameraSize) {
    using platform::camera::SizeRange;
    struct Case {
        const char* camera;
        std::vector<Resolution> listed;
        std::vector<SizeRange> ranges;
        Resolution asked;
    } cases[] = {
        {"laptop camera, no 352 x 288",
         {{640, 480}, {160, 120}, {320, 180}, {320, 240}, {424, 240}, {640, 360}, {1280, 720}, {848, 480}, {960, 540}},
         {},
         {640, 360}},
        {"stepwise range", {{2592, 1944}, {32, 32}}, {{{32, 32}, {2592, 1944}, 2, 2}}, {352, 288}},
        {"stepwise range of 16:9 steps", {{1920, 1080}, {160, 90}}, {{{160, 90}, {1920, 1080}, 160, 90}}, {640, 360}},
        {"1280 x 720 only", {{1280, 720}}, {}, {1280, 720}},
        {"352 x 288 listed",
         {{640, 480},
          {160, 120},
          {176, 144},
          {320, 176},
          {320, 240},
          {352, 288},
          {432, 240},
          {544, 288},
          {640, 360},
          {800, 600},
          {1280, 720},
          {1280, 960}},
         {},
         {352, 288}},
        {"320 x 240 only", {{320, 240}}, {}, {320, 240}},
        {"small sizes below a large one", {{1920, 1080}, {320, 240}}, {}, {1920, 1080}},
        {"nothing listed", {}, {}, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(CameraManager::ChooseResolution(c.listed, c.ranges), c.asked) << c.camera;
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

// Every rotation the camera may report, mirrored either way, gives the picture that turning the
// frame, then mirroring it (left to right, or top to bottom for a camera that reports itself
// upside down) gives. A frame that is not turned a quarter stays landscape: its centre is shown
// at the portrait size.
TEST(CameraManagerTest, FramesAreTurnedUprightAndMirrored) {
    cv::Mat frame(288, 352, CV_8UC4);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    struct Case {
        int angle;
        bool mirrored;
    };
    for (const Case c :
         {Case{90, false}, Case{90, true}, Case{270, false}, Case{270, true}, Case{180, false}, Case{0, true}}) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + (c.mirrored ? ", mirrored" : ""));
        cv::Mat expected;
        if (c.angle == 90) cv::rotate(frame, expected, cv::ROTATE_90_CLOCKWISE);
        else if (c.angle == 270) cv::rotate(frame, expected, cv::ROTATE_90_COUNTERCLOCKWISE);
        else if (c.angle == 180) cv::rotate(frame, expected, cv::ROTATE_180);
        else expected = frame.clone();
        cv::flip(expected, expected, c.mirrored ? 0 : 1);
        if (expected.size() != cv::Size(288, 352)) {
            const int width = static_cast<int>(expected.rows * 288.0 / 352.0);
            cv::resize(expected(cv::Rect((expected.cols - width) / 2, 0, width, expected.rows)), expected, {288, 352},
                       0, 0, cv::INTER_LINEAR);
        }
        fakes::FakeFaceModels models;
        models.configured = false;
        PushedCamera camera(c.angle, c.mirrored);
        CameraManager manager(models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
        manager.WaitCameraActive({}, false, nullptr);
        for (int i = 0; i < 2; ++i) {
            camera.Push(frame, 0.033 * i);
            ASSERT_TRUE(
                manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
        }
        ASSERT_EQ(manager.DisplayImage().size(), cv::Size(288, 352));
        EXPECT_EQ(cv::norm(manager.DisplayImage(), expected, cv::NORM_INF), 0.0);
    }
}

// A laptop camera without 352 x 288 opens at 640 x 360, and its frames reach the detection as the
// 352 x 288 sensor frame, turned upright into the 288 x 352 portrait: never fewer rows.
TEST(CameraManagerTest, AWebcamWithoutTheWorkingSizeOpensLargerAndIsBroughtToTheWorkingFrame) {
    PushedCamera laptop({.emulatePhoneSensor = true},
                        {{640, 480}, {160, 120}, {320, 180}, {320, 240}, {424, 240}, {640, 360}, {1280, 720}});
    fakes::FakeFaceModels models;
    models.configured = false;
    CameraManager manager(models, laptop.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
    manager.WaitCameraActive({}, false, nullptr);
    EXPECT_EQ(manager.RequestedResolution(), (Resolution{640, 360}));
    ASSERT_NE(laptop.source, nullptr);
    cv::Mat frame(360, 640, CV_8UC4);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(laptop.source->Push(frame, 0.033 * i).ok());
        ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    }
    EXPECT_TRUE(manager.IsConfigured());
    EXPECT_EQ(manager.UsingResolution(), (Resolution{352, 288}));
    EXPECT_FALSE(manager.NeedsResize());
    ASSERT_EQ(manager.DisplayImage().size(), cv::Size(288, 352));
    // The intake's sensor frame (the centre of the 360 rows, cut to 9:11 and scaled), stood up
    // and mirrored.
    cv::Mat expected;
    cv::rotate(platform::camera::PhoneSensorLayout::FromUpright(frame), expected, cv::ROTATE_90_CLOCKWISE);
    cv::flip(expected, expected, 1);
    EXPECT_EQ(cv::norm(manager.DisplayImage(), expected, cv::NORM_INF), 0.0);
}

TEST(CameraManagerTest, AFirstFrameConfiguresAndAStopWhileStartingCancelsTheStart) {
    fakes::FakeFaceModels models;
    models.configured = false;
    {
        PushedCamera camera;
        CameraManager manager(models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
        bool active = false;
        manager.WaitCameraActive([&] { active = true; }, false, nullptr);
        EXPECT_TRUE(manager.IsRunning());
        manager.Update(0.03f);  // placeholder texture: still starting
        EXPECT_FALSE(manager.IsConfigured());
        manager.StopCamera();
        EXPECT_FALSE(manager.IsRunning());
        manager.Update(0.03f);
        EXPECT_FALSE(manager.IsConfigured());
        EXPECT_FALSE(active);
    }
    PushedCamera camera;
    CameraManager manager(models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
    bool active = false;
    manager.WaitCameraActive([&] { active = true; }, false, nullptr);
    camera.Push(0);
    ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    EXPECT_TRUE(manager.IsConfigured());
    EXPECT_TRUE(active);
    // Each new picture is told as soon as it is made.
    std::vector<std::pair<cv::Size, uint64_t>> told;
    manager.SetPictureAction([&](const cv::Mat& picture, uint64_t count) { told.emplace_back(picture.size(), count); });
    camera.Push(0.033);
    ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    // A 90-degree sensor frame becomes the portrait picture, mirrored.
    EXPECT_EQ(manager.DisplayImage().size(), cv::Size(288, 352));
    EXPECT_EQ(manager.DisplayImage().at<cv::Vec4b>(0, 0), cv::Vec4b(10, 20, 30, 255));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, cv::Size(288, 352));
    EXPECT_EQ(told[0].second, manager.PictureCount());
    bool stopped = false;
    manager.StopCamera([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(manager.IsConfigured());
}

// The activity network's working memory goes when the camera stops, not while it runs.
TEST(CameraManagerTest, AStopLetsTheActivityNetworkGoOfItsWorkingMemory) {
    fakes::FakeFaceModels models;
    int released = 0;
    models.activity = std::make_unique<DnnActivityDetector>(
        [](const cv::Mat&) { return platform::Result<std::vector<cv::Mat>>(std::vector<cv::Mat>{}); },
        DnnActivityDetector::Settings{}, [&] { ++released; });
    PushedCamera camera;
    CameraManager manager(models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
    manager.WaitCameraActive({}, false, nullptr);
    camera.Push(0);
    ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    camera.Push(0.033);
    ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    EXPECT_EQ(released, 0);
    manager.StopCamera();
    EXPECT_EQ(released, 1);
}

// A registry that lists its cameras again is listed at every camera start: a camera plugged in
// after a start that found none (and that failed for it) is found by the next start.
TEST(CameraManagerTest, EveryStartListsTheCamerasAgain) {
    fakes::FakeFaceModels models;
    models.configured = false;
    platform::camera::CameraRegistry registry;
    int listings = 0;
    bool pluggedIn = false;
    registry.SetLister([&](platform::camera::CameraRegistry& listed) {
        ++listings;
        if (!pluggedIn) return;
        platform::camera::CameraDevice device;
        device.name = "plugged in later";
        device.availableResolutions = {{640, 480}};
        ASSERT_TRUE(listed.Add(device, [] { return std::make_unique<platform::camera::PushedFrameSource>(); }).ok());
    });
    registry.Refresh();
    CameraManager manager(models, registry, {1080, 1920}, [](std::function<void()> t) { t(); });
    std::vector<CameraFailure> failures;
    manager.WaitCameraActive({}, false, nullptr, [&](const CameraFailure& f) { failures.push_back(f); });
    manager.Update(0.03f);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, CameraFailure::Kind::NO_CAMERA);
    manager.StopCamera();

    pluggedIn = true;
    const int before = listings;
    manager.WaitCameraActive({}, false, nullptr, [&](const CameraFailure& f) { failures.push_back(f); });
    manager.Update(0.03f);
    EXPECT_GT(listings, before);
    EXPECT_EQ(failures.size(), 1u) << "the camera plugged in is opened";
    EXPECT_EQ(manager.RequestedResolution(), (Resolution{640, 480}));
    EXPECT_TRUE(manager.IsRunning());
    manager.StopCamera();
}

// Every start that cannot give a picture ends in its failure, reported at the next update and
// never before the call returns: no camera (without a word of the permission flow, as there is
// nothing to allow), a camera that lists no size, one that will not open and one that fails
// before its first frame. The action never runs and the camera is off.
TEST(CameraManagerTest, AStartWithoutAPictureEndsInItsFailure) {
    using Kind = CameraFailure::Kind;
    enum class Setup { NONE, NO_SIZE, WILL_NOT_OPEN, FAILS_FIRST };
    struct Case {
        const char* name;
        Setup setup;
        Kind kind;
        const char* device;
    } cases[] = {
        {"no camera", Setup::NONE, Kind::NO_CAMERA, ""},
        {"no usable size", Setup::NO_SIZE, Kind::CANNOT_OPEN, "sizeless"},
        {"will not open", Setup::WILL_NOT_OPEN, Kind::CANNOT_OPEN, "gone"},
        {"fails before its first frame", Setup::FAILS_FIRST, Kind::CANNOT_OPEN, "pushed"},
    };
    fakes::FakeFaceModels models;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushedCamera pushed;
        platform::camera::CameraRegistry others;
        platform::camera::CameraDevice device;
        device.name = c.device;
        device.availableResolutions = {{352, 288}};
        if (c.setup == Setup::NO_SIZE) {
            device.availableResolutions.clear();
            ASSERT_TRUE(
                others.Add(device, [] { return std::make_unique<platform::camera::PushedFrameSource>(); }).ok());
        } else if (c.setup == Setup::WILL_NOT_OPEN) {
            ASSERT_TRUE(
                others.Add(device, [] { return platform::camera::CaptureSource::ImageSequence("/no/such/folder", 15); })
                    .ok());
        }
        platform::camera::CameraRegistry& registry = c.setup == Setup::FAILS_FIRST ? pushed.registry : others;
        CameraManager manager(models, registry, {1080, 1920}, [](std::function<void()> t) { t(); });
        FakePermissions permissions;
        bool active = false;
        std::vector<CameraFailure> failures;
        manager.WaitCameraActive([&] { active = true; }, false, c.setup == Setup::NONE ? &permissions : nullptr,
                                 [&](const CameraFailure& f) { failures.push_back(f); });
        if (c.setup == Setup::FAILS_FIRST) pushed.source->Fail("unplugged");
        EXPECT_TRUE(failures.empty());
        for (int i = 0; i < 3; ++i) manager.Update(0.1f);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].kind, c.kind);
        EXPECT_EQ(failures[0].deviceName, c.device);
        EXPECT_TRUE(permissions.dialogs.empty());
        EXPECT_FALSE(active);
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_FALSE(manager.IsConfigured());
    }
}

// A camera that fails while its picture shows stops the detection and reports that it stopped,
// once; a stop before the report drops it.
TEST(CameraManagerTest, ARunningCameraThatFailsReportsThatItStopped) {
    fakes::FakeFaceModels models;
    models.configured = false;
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped before the report" : "reported");
        PushedCamera camera;
        CameraManager manager(models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); });
        std::vector<CameraFailure> failures;
        manager.WaitCameraActive([] {}, false, nullptr, [&](const CameraFailure& f) { failures.push_back(f); });
        camera.Push(0);
        ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
        ASSERT_TRUE(manager.IsConfigured());
        camera.source->Fail("unplugged");
        if (stopFirst) manager.StopCamera();
        for (int i = 0; i < 3; ++i) manager.Update(0.03f);
        EXPECT_FALSE(manager.IsConfigured());
        EXPECT_FALSE(manager.IsRunning());
        if (stopFirst) {
            EXPECT_TRUE(failures.empty());
            continue;
        }
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].kind, CameraFailure::Kind::STOPPED);
        EXPECT_EQ(failures[0].deviceName, "pushed");
    }
}

namespace {
// A camera manager on a pushed camera whose AR layer is a picture of a costume's size placed a
// new way at each shot; it remembers the layers it gave.
struct ShotCamera {
    fakes::FakeFaceModels models;
    PushedCamera camera;
    CameraManager manager{models, camera.registry, {1080, 1920}, [](std::function<void()> t) { t(); }};
    cv::Mat costume = cv::Mat(240, 256, CV_8UC4);
    std::vector<ARLayer> layers;
    double clock = 0;

    ShotCamera() {
        models.configured = false;
        cv::randu(costume, cv::Scalar::all(0), cv::Scalar::all(256));
        manager.WaitCameraActive({}, false, nullptr);
        manager.SetARLayerSource([this] {
            const int shot = int(layers.size());
            const float turn = float(shot * 23 - 40) * float(CV_PI) / 180.0f, scale = 0.9f + 0.25f * float(shot % 4);
            const float x = shot == 5 ? 2000.0f : float(90 + 70 * shot), y = float(120 + 40 * shot);
            const cv::Matx23f m(scale * std::cos(turn), scale * std::sin(turn), x, -scale * std::sin(turn),
                                scale * std::cos(turn), y);
            // Turned, sized and placed anew at each shot; hidden at the fourth, off the photo at the sixth.
            layers.push_back(shot == 3 ? ARLayer{} : ARLayer{costume, nullptr, m, {864, 1056}});
            return layers.back();
        });
    }
    // The next camera frame, taken up.
    void Show(const cv::Mat& frame) {
        camera.Push(frame, clock);
        clock += 0.033;
        ASSERT_TRUE(manager.UpdateWaitingForFrame(0.03f, std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    }
};

// The photo of a camera picture and its AR layer as a whole photo-sized layer makes it: both
// stretched to the photo's size, the layer's alpha laying it over the picture, all opaque.
cv::Mat WholeLayerPhoto(const cv::Mat& picture, const ARLayer& arLayer) {
    cv::Mat photo;
    cv::resize(picture, photo, picture.size() * CameraManager::PhotoScale, 0, 0, cv::INTER_LINEAR);
    if (arLayer.Empty()) return photo;
    cv::Mat layer;
    cv::resize(arLayer.Draw(), layer, photo.size(), 0, 0, cv::INTER_LINEAR);
    for (int r = 0; r < photo.rows; ++r)
        for (int c = 0; c < photo.cols; ++c) {
            const cv::Vec4b a = layer.at<cv::Vec4b>(r, c);
            cv::Vec4b& d = photo.at<cv::Vec4b>(r, c);
            for (int k = 0; k < 3; ++k) d[k] = uchar((a[k] * a[3] + d[k] * (255 - a[3])) / 255);
            d[3] = 255;
        }
    return photo;
}

// Counts the bytes of the pictures made while it is OpenCV's default allocator.
class CountingAllocator final : public cv::MatAllocator {
public:
    CountingAllocator() : before_(cv::Mat::getDefaultAllocator()) { cv::Mat::setDefaultAllocator(this); }
    ~CountingAllocator() override { cv::Mat::setDefaultAllocator(before_); }
    size_t bytes = 0;

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override {
        if (data == nullptr) {
            size_t total = CV_ELEM_SIZE(type);
            for (int i = 0; i < dims; ++i) total *= size_t(sizes[i]);
            const_cast<CountingAllocator*>(this)->bytes += total;
        }
        return before_->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override {
        return before_->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData* data) const override { before_->deallocate(data); }

private:
    cv::MatAllocator* before_;
};
}  // namespace

// Candidate photos of real faces: each is the camera picture of its shot under the AR layer of
// that moment, as a whole photo-sized layer laid over it gives, pixel for pixel; the four newest
// shots, oldest first, one taken with the layer hidden and one with it off the photo.
TEST(CameraManagerTest, CandidatePhotosAreTheirShotsPicturesUnderTheirLayers) {
    if (realfaces::LoadRgb(realfaces::Photos()[0]).empty()) GTEST_SKIP() << "opencv-doc is not installed";
    ShotCamera shots;
    std::vector<cv::Mat> pictures;
    for (const realfaces::Photo& face : realfaces::Photos()) {
        cv::Mat rgba;
        cv::cvtColor(realfaces::LoadRgb(face), rgba, cv::COLOR_RGB2RGBA);
        cv::resize(rgba, rgba, {352, 288}, 0, 0, cv::INTER_AREA);
        shots.Show(rgba);
        pictures.push_back(shots.manager.DisplayImage().clone());
        shots.manager.CaptureCandidatePhoto();
    }
    ASSERT_EQ(pictures.size(), 6u);
    ASSERT_TRUE(shots.layers[3].Empty());
    ASSERT_FALSE(shots.layers[5].Empty());
    ASSERT_TRUE(shots.layers[5].Reach().empty());
    const std::vector<Photo> photos = shots.manager.GetPhotoList();
    ASSERT_EQ(photos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("photo " + std::to_string(i));
        ASSERT_NE(photos[i], nullptr);
        const cv::Mat expected = WholeLayerPhoto(pictures[i + 2], shots.layers[i + 2]);
        ASSERT_EQ(photos[i]->size(), expected.size());
        EXPECT_EQ(cv::norm(*photos[i], expected, cv::NORM_INF), 0.0);
    }
}

// A shot copies the camera picture and keeps the AR layer's picture and placement, not a
// photo-sized layer; past the fourth it takes up the dropped shot's copy and allocates nothing.
TEST(CameraManagerTest, AShotAllocatesAtMostTheCameraPicture) {
    ShotCamera shots;
    shots.Show(cv::Mat(288, 352, CV_8UC4, cv::Scalar(10, 20, 30, 255)));
    const size_t picture = shots.manager.DisplayImage().total() * 4;
    for (int shot = 0; shot < 8; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        shots.Show(cv::Mat(288, 352, CV_8UC4, cv::Scalar(10 * shot, 20, 30, 255)));
        CountingAllocator counted;
        shots.manager.CaptureCandidatePhoto();
        EXPECT_EQ(counted.bytes, shot < CameraManager::CandidatePhotoQueueSize ? picture : 0u);
    }
    EXPECT_EQ(shots.manager.CandidateCount(), 4);
}
