// Cost of one frame of a brushing session at play on the software renderer at 720 x 1280, on
// each of the seven lands: the camera picture (a new 288 x 352 frame every other frame), the land band
// with its landscape, the partner, the enemies, the stains on the teeth, the heads-up display and
// the costume layer. Each iteration steps the scene by 1/60 s (the session's update, fixed steps,
// strokes every 0.2 s) and draws it, reporting per-frame figures and the ratio to the bare SDL
// calls of the same frame (BareFrame.h), and runin_max_ms: the longest frame from the countdown
// until the first enemies have been on the land for three seconds. Writes the last frame of each
// land to session_frame_land<N>.png in the build folder. With a display (DISPLAY set and no
// SDL_VIDEODRIVER) it draws into a window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "BareFrame.h"
#include "core/Catalogue.h"
#include "core/UtilScreen.h"
#include "core/UtilText.h"
#include "detection/FaceAngleSolver.h"
#include "game/GameController.h"
#include "game/SessionCamera.h"
#include "game/SessionHost.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Random.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace platform;

// The head pose of a child facing the camera, as the face solver settles on it: the head
// model's six pose points seen from 450 units away, through the solver's own camera.
std::shared_ptr<BrushDetection::ARConfig> FacingPose() {
    const cv::Size frame{288, 352};
    const std::vector<cv::Point3f> model = {{-34, 90, 83}, {34, 90, 83}, {0, 50, 117}, {0, 32, 97}, {-79, 90, 10}, {79, 90, 10}};
    const double f = std::max(frame.width, frame.height);
    const cv::Matx33d camera(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
    std::vector<cv::Point2f> image;
    cv::projectPoints(model, cv::Vec3d(CV_PI, 0, 0), cv::Vec3d(0, 0, 450), camera, cv::noArray(), image);
    std::vector<cv::Point2f> landmarks(68, image[2]);
    landmarks[38] = landmarks[41] = image[0];
    landmarks[43] = landmarks[46] = image[1];
    landmarks[30] = image[2];
    landmarks[33] = image[3];
    landmarks[0] = image[4];
    landmarks[16] = image[5];
    auto config = std::make_shared<BrushDetection::ARConfig>(cv::Size2f(frame), cv::Point2f(0, 0), cv::Size(720, 1280));
    BrushDetection::FaceAngleSolver solver(*config);
    for (int i = 0; i < 12; ++i) {
        solver.GetFrontalFaceAngles(landmarks);
        solver.ApplyARTransform();
    }
    return config;
}

// A camera that always sees a face brushing well, with a picture that changes every frame.
class BenchCamera : public game::SessionCamera {
public:
    BenchCamera() : picture_(352, 288, CV_8UC4), pose_(FacingPose()) {}

    void Init(BrushDetection::StrokeSink* sink) override { sink_ = sink; }
    void StartPreview(bool, std::function<void()> onComplete, BrushDetection::CameraFailureAction) override {
        if (onComplete) onComplete();
    }
    void StopPreview(const std::function<void()>& onStopped) override {
        if (onStopped) onStopped();
    }
    void GameOver() override {}
    void Update(float dt) override {
        // A phone camera's 30 frames a second under the app's 60: a new picture every other
        // frame, where a moving ellipse stands in for the face.
        clock_ += dt;
        if (clock_ + 1e-4f < 1.0f / 30.0f) return;
        clock_ = 0;
        ++frame_;
        ++pictures_;
        picture_.setTo(cv::Scalar(90, 110, 140, 255));
        cv::ellipse(picture_, {144 + frame_ % 9, 180}, {90, 120}, 0, 0, 360, cv::Scalar(230, 190, 160, 255), cv::FILLED);
    }
    void FixedUpdate(float dt) override {
        timer_ += dt;
        if (timer_ >= 0.2f) {
            timer_ -= 0.2f;
            sink_->ShootPower();
        }
    }
    bool IsRunning() const override { return true; }
    bool IsFaceTracking() const override { return true; }
    float GetFaceSize() const override { return 0.4f; }
    float GetBrushSpeed() override { return 10; }
    void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) override { callback(nullptr); }
    void CaptureCandidatePhoto() override {}
    std::vector<BrushDetection::Photo> GetPhotoList() override { return {}; }
    const cv::Mat& DisplayImage() const override { return picture_; }
    uint64_t PictureCount() const override { return pictures_; }
    std::shared_ptr<BrushDetection::ARConfig> GetARConfig() const override { return pose_; }
    bool IsCostumeActive() const override { return true; }

private:
    BrushDetection::StrokeSink* sink_ = nullptr;
    cv::Mat picture_;
    std::shared_ptr<BrushDetection::ARConfig> pose_;
    int frame_ = 0;
    uint64_t pictures_ = 0;
    // Starts due, so the first frame has a picture.
    float clock_ = 1.0f / 30.0f;
    float timer_ = 0;
};

// A returning 3-minute player on the shipped tables; every hand-off a no-op.
struct BenchHost : game::SessionHost {
    std::optional<core::Catalogue> catalogue;
    core::PlayerData player;

    const core::Catalogue& GetCatalogue() const override { return *catalogue; }
    core::PlayerData& CurrentPlayer() override { return player; }
    void SavePlayer() override {}
    void SetEnabled(bool) override {}
    void ShowMessage(std::string_view, std::string_view, int, std::function<void()>, std::function<void()>) override {}
    void ShowMessageText(std::string, int, std::string, std::function<void()>) override {}
    std::string GetLocalizeText(std::string_view, std::string_view label) override { return std::string(label); }
    void GameOver() override {}
    void ShowResultSuccess(game::Critter*, scene::Node*) override {}
    void ShowResultFailed(game::Critter*) override {}
    void BackToHome() override {}
    void GoodBrushCostumeAcquired(const core::CostumeData&) override {}
    BrushDetection::PermissionHost* CameraPermissions() override { return nullptr; }
    void ShowFilesDamaged(std::function<void()> then) override { then(); }
    game::SessionSwitches Switches() const override { return switches; }

    game::SessionSwitches switches;
};

void BM_SessionPlayFrame(benchmark::State& state) {
    assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    // In a desktop session (a display, no video driver chosen) the frames go to a window as the
    // app's do; on a machine without a GPU that is SDL's software renderer presenting through X
    // shared memory. Otherwise a memory surface.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool window = std::getenv("DISPLAY") != nullptr && (driver == nullptr || *driver == '\0');
    auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = window, .resizable = false});
    Result<core::Catalogue> catalogue = core::Catalogue::Load();
    if (!created || !catalogue || !Util::InitLocalize()) {
        state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
        return;
    }
    if (const core::LanguageData* english = Util::GetLanguageData(1)) {
        Util::SetDefaultLanguageData(*english);
        Util::LoadTFLocalizeData(*english);
    }
    Random::SeedAll(7);
    std::unique_ptr<render::Renderer> renderer = std::move(created).value();
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope(tweens);
    scene::Engine engine;
    tweens.InstallInto(engine);
    auto& canvas = engine.GetScene().Root().AddComponent<ui::Canvas>();
    canvas.SetScreenSize(renderer->Width(), renderer->Height());
    Util::Init(canvas);

    BenchHost host;
    host.catalogue.emplace(std::move(catalogue).value());
    host.player.index = 0;
    host.player.critterId = 1;
    host.player.costumeId = 1;
    host.player.playNum = 5;
    host.player.playMin = 3;
    host.player.birthYear = 2018;
    host.player.critterNumList.assign(200, -1);
    // A target of the land under test.
    const auto landId = int32_t(state.range(0));
    for (const core::CritterData& row : host.catalogue->GetTables().critterDataList) {
        if (row.landId == landId) {
            host.switches.forceCritterId = row.rosterNumber;
            break;
        }
    }
    game::GameController& game = game::GameController::Create(engine.GetScene().Root(), std::make_unique<BenchCamera>());
    game.Init(host);
    game.ResetCostume(false);
    const auto drawFrame = [&] {
        renderer->BeginFrame(0, 0, 0);
        canvas.Render(*renderer);
        renderer->EndFrame();
    };
    game.GameStandby({});
    game.GameStart();
    // Through the countdown and into play with enemies on the land, drawn as the app draws it
    // (the pictures read ahead upload at the frames' ends) until the first enemies have shown for
    // a while: the longest of those frames after the first (the screen's entry, which draws
    // everything for the first time) is runin_max_ms. Then stepped without drawing.
    bench::FrameTimes runIn;
    int frame = 0;
    for (int playing = 0; frame < 60 * 20; ++frame) {
        if (playing > 60 * 3) {
            engine.Step(1.0f / 60.0f);
            continue;
        }
        const auto began = std::chrono::steady_clock::now();
        engine.Step(1.0f / 60.0f);
        drawFrame();
        if (frame > 0)
            runIn.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        if (game.status == game::GameController::State::GAMEPLAY) ++playing;
    }

    bench::MeasureFrames(state, *renderer, [&] { engine.Step(1.0f / 60.0f); }, drawFrame);
    state.counters["runin_max_ms"] = runIn.Percentile(1.0);
    state.counters["enemies"] = game.GetActiveDarkCritterNum();
    state.counters["land"] = game.LandId();
    state.counters["copies_mib"] = double(renderer->Copies().bytes) / double(1 << 20);
    renderer->BeginFrame(0, 0, 0);
    canvas.Render(*renderer);
    if (auto pixels = renderer->ReadPixels(); pixels.ok())
        (void)render::PngWriter::Save(pixels.value(),
                                      std::string(BB_BINARY_DIR) + "/session_frame_land" + std::to_string(landId) + ".png",
                                      true);
    renderer->EndFrame();
}
BENCHMARK(BM_SessionPlayFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->DenseRange(1, 7);

}  // namespace
