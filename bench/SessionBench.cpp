// Cost of one frame of a brushing session at play on the software renderer at 720 x 1280, on
// each of the seven lands: the camera picture (a new 288 x 352 frame every other frame), the land band
// with its landscape, the partner, the enemies, the stains on the teeth, the heads-up display and
// the costume layer. Each iteration steps the scene by 1/60 s (the session's update, fixed steps,
// strokes every 0.2 s) and draws it, reporting per-frame figures and the ratio to the bare SDL
// calls of the same frame (BareFrame.h). With a display (DISPLAY set and no SDL_VIDEODRIVER) it
// draws into a window.
//
// BM_SessionPlayFrame plays on a scripted camera without any detection; it writes the last frame
// of each land to session_frame_land<N>.png in the build folder. It draws the countdown and the
// first three seconds of play too, as the app does (pictures read ahead upload at the frames'
// ends), and reports the longest of those frames after the screen's first as runin_max_ms.
//
// BM_SessionRealCameraFrame plays on the app's own camera and detection (game::VideoSessionCamera
// with the shipped networks and the platform's thread pool), the camera being a brushclip clip
// folder as `brightbrush --camera DIR` opens it in a window: frames on the wall clock at 30 a
// second. The app's frames are paced by the wall clock too, one every 1/60 s, each still stepping
// the scene by 1/60 s; what is measured is each frame's own time on the main thread. The frames
// that took a camera frame are reported apart (cam_*; the others rest_*), with the share of them
// the detection's tracked step ran on, the camera's own update on them (cam_update_median_ms: intake, picture
// and the tracked step), the CPU time of the whole process, every thread's, per camera frame
// (cpu_per_cam_frame_ms) and the strokes it recognised; the session's entry (its stand-by and
// the camera's start) as its longest frame in main-thread CPU time (entry_cpu_max_ms). The clip is made from
// opencv-doc's sample face in bench_clips/ of the build folder, or is the folder BB_SESSION_CLIP names (a clip
// `brushclip` made). 600 frames a land, about 15 s; one land side by side with the scripted
// camera:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/dev/bench/bench_Session \
//     --benchmark_filter='/1/' --benchmark_counters_tabular=true
// It writes its last frames to session_camera_land<N>.png.
#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "BareFrame.h"
#include "BrushingClip.h"
#include "app/CameraChoice.h"
#include "core/data/Catalogue.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/Cover.h"
#include "core/ui/UtilScreen.h"
#include "detection/FaceAngleSolver.h"
#include "detection/OpenCvThreads.h"
#include "game/Critter.h"
#include "game/GameController.h"
#include "game/SessionCamera.h"
#include "game/SessionHost.h"
#include "game/VideoSessionCamera.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullBackend.h"
#include "platform/base/MainProcessor.h"
#include "platform/base/Random.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "shell/ResultSuccess.h"

namespace {

using namespace platform;

// As the app sets its threads up in main, before any benchmark runs (and before any thread is made).
// BB_BENCH_UNPINNED=1 leaves the main thread without a processor of its own, to set the two
// side by side.
const bool ThreadsAsInTheApp = [] {
    if (std::getenv("BB_BENCH_UNPINNED") == nullptr) platform::KeepProcessorForMainThread();
    BrushDetection::RunOpenCvLoopsOnCallingThread();
    return true;
}();

// The head pose of a child facing the camera, as the face solver settles on it: the head
// model's six pose points seen from 450 units away, through the solver's own camera.
std::shared_ptr<BrushDetection::ARConfig> FacingPose() {
    const cv::Size frame{288, 352};
    const std::vector<cv::Point3f> model = {{-34, 90, 83}, {34, 90, 83},  {0, 50, 117},
                                            {0, 32, 97},   {-79, 90, 10}, {79, 90, 10}};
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
        running_ = true;
        if (onComplete) onComplete();
    }
    // Stopped at the end of play, as the app's camera: the last picture stays.
    void StopPreview(const std::function<void()>& onStopped) override {
        running_ = false;
        if (onStopped) onStopped();
    }
    // The costume goes at the end of play, as the app's camera's does.
    void GameOver() override { costume_ = false; }
    void Update(float dt) override {
        // A phone camera's 30 frames a second under the app's 60: a new picture every other
        // frame, where a moving ellipse stands in for the face.
        clock_ += dt;
        if (!running_ || clock_ + 1e-4f < 1.0f / 30.0f) return;
        clock_ = 0;
        ++frame_;
        ++pictures_;
        picture_.setTo(cv::Scalar(90, 110, 140, 255));
        cv::ellipse(picture_, {144 + frame_ % 9, 180}, {90, 120}, 0, 0, 360, cv::Scalar(230, 190, 160, 255),
                    cv::FILLED);
    }
    void FixedUpdate(float dt) override {
        timer_ += dt;
        if (timer_ >= 0.2f) {
            timer_ -= 0.2f;
            sink_->ShootPower();
        }
    }
    bool IsRunning() const override { return running_; }
    bool IsFaceTracking() const override { return true; }
    float GetFaceSize() const override { return 0.4f; }
    float GetBrushSpeed() override { return 10; }
    void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) override { callback(nullptr); }
    void CaptureCandidatePhoto() override {}
    std::vector<BrushDetection::Photo> GetPhotoList() override { return {}; }
    const cv::Mat& DisplayImage() const override { return picture_; }
    uint64_t PictureCount() const override { return pictures_; }
    std::shared_ptr<BrushDetection::ARConfig> GetARConfig() const override { return pose_; }
    bool IsCostumeActive() const override { return costume_; }

private:
    BrushDetection::StrokeSink* sink_ = nullptr;
    cv::Mat picture_;
    std::shared_ptr<BrushDetection::ARConfig> pose_;
    int frame_ = 0;
    uint64_t pictures_ = 0;
    bool running_ = true;
    bool costume_ = true;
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
    void GameOver() override {
        if (onGameOver) onGameOver();
    }
    void ShowResultSuccess(game::Critter* boss, scene::Node*) override {
        if (onCaught) onCaught(*boss);
    }
    void ShowResultFailed(game::Critter*) override {}
    void BackToHome() override {}
    void GoodBrushCostumeAcquired(const core::CostumeData&) override {}
    BrushDetection::PermissionHost* CameraPermissions() override { return nullptr; }
    void ShowFilesDamaged(std::function<void()> then) override { then(); }
    game::SessionSwitches Switches() const override { return switches; }

    game::SessionSwitches switches;
    // The app's answers to the end of play, where a bench plays on after it.
    std::function<void()> onGameOver;
    std::function<void(game::Critter&)> onCaught;
};

// The session screen of the app at 720 x 1280 on the shipped pack, for a returning 3-minute
// player whose target lives on the land under test.
struct SessionScreen {
    std::unique_ptr<render::Renderer> renderer;
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope{tweens};
    // The session's music and effects are decoded and mixed as in the app, into a silent device;
    // the mixer outlives the scene's sound manager.
    std::unique_ptr<audio::Mixer> mixer = std::make_unique<audio::Mixer>(std::make_unique<audio::NullBackend>(48000));
    scene::Engine engine;
    ui::Canvas* canvas = nullptr;
    BenchHost host;
    game::GameController* game = nullptr;

    // False, with the benchmark skipped, without the built pack.
    bool Open(benchmark::State& state) {
        assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        // In a desktop session (a display, no video driver chosen) the frames go to a window as
        // the app's do; on a machine without a GPU that is SDL's software renderer presenting
        // through X shared memory. Otherwise a memory surface.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const bool window = std::getenv("DISPLAY") != nullptr && (driver == nullptr || *driver == '\0');
        auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = window, .resizable = false});
        Result<core::Catalogue> catalogue = core::Catalogue::Load();
        if (!created || !catalogue || !Util::InitLocalize()) {
            state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
            return false;
        }
        if (const core::LanguageData* english = Util::GetLanguageData(1)) {
            Util::SetDefaultLanguageData(*english);
            Util::LoadTFLocalizeData(*english);
        }
        Random::SeedAll(7);
        renderer = std::move(created).value();
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<ui::Canvas>();
        canvas->SetScreenSize(renderer->Width(), renderer->Height());
        Util::Init(*canvas);
        engine.GetScene().Root().CreateChild("Sound").AddComponent<core::SoundManager>().mixer = mixer.get();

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
        return true;
    }

    // The session on `camera` to its stand-by; `ready` runs once the camera is configured.
    void Standby(std::unique_ptr<game::SessionCamera> camera, std::function<void()> ready) {
        game = &game::GameController::Create(engine.GetScene().Root(), std::move(camera));
        game->Init(host);
        game->ResetCostume(false);
        game->GameStandby(std::move(ready));
    }

    // Through the countdown and into play with enemies on the land; `drawn`, the frames until the
    // first enemies have been on the land for three seconds are drawn and timed, except the
    // first, the screen's entry, which draws everything for the first time.
    bench::FrameTimes Play(bool drawn) {
        game->GameStart();
        bench::FrameTimes runIn;
        for (int frame = 0, playing = 0; frame < 60 * 20; ++frame) {
            if (!drawn || playing > 60 * 3) {
                Step();
                continue;
            }
            const auto began = std::chrono::steady_clock::now();
            Step();
            Draw();
            if (frame > 0)
                runIn.ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
            if (game->status == game::GameController::State::GAMEPLAY) ++playing;
        }
        return runIn;
    }

    // As the app's frame: a kept processor that another program wants is let go first.
    void Step() {
        platform::LetGoOfContendedMainProcessor();
        engine.Step(1.0f / 60.0f);
    }
    void Draw() {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        renderer->EndFrame();
    }

    // The session's counters, and the last frame to <name>_land<N>.png in the build folder.
    void Finish(benchmark::State& state, const std::string& name) {
        state.counters["enemies"] = game->GetActiveDarkCritterNum();
        state.counters["land"] = game->LandId();
        state.counters["copies_mib"] = double(renderer->Copies().bytes) / double(1 << 20);
        Shot(state, name);
    }

    // The screen as it stands to <name>_land<N>.png in the build folder.
    void Shot(benchmark::State& state, const std::string& name) {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        if (auto pixels = renderer->ReadPixels(); pixels.ok())
            (void)render::PngWriter::Save(pixels.value(),
                                          std::string(BB_BINARY_DIR) + "/" + name + "_land" +
                                              std::to_string(state.range(0)) + ".png",
                                          true);
        renderer->EndFrame();
    }
};

void BM_SessionPlayFrame(benchmark::State& state) {
    SessionScreen screen;
    if (!screen.Open(state)) return;
    screen.Standby(std::make_unique<BenchCamera>(), {});
    bench::FrameTimes runIn = screen.Play(true);
    bench::MeasureFrames(
        state, *screen.renderer, [&] { screen.Step(); }, [&] { screen.Draw(); });
    state.counters["runin_max_ms"] = runIn.Percentile(1.0);
    screen.Finish(state, "session_frame");
}
BENCHMARK(BM_SessionPlayFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->DenseRange(1, 7);

// The session after play on the scripted camera, phase by phase: the boss's arrival, time-up
// (the cover closes over play, turns and opens on the land), the capture ball's rise and juggle,
// the throw to the catch (the ball flies, swallows the boss, drops and shakes three times on the
// land zooming in) and the success result. The end of play is handed on as the app's controller
// does it, with the app's own cover and result dialog; the catch is forced, so every land ends in
// the result. Play's start (the countdown and play's first second) comes first. A one-minute
// player, whose session is stepped without drawing up to two seconds before the boss and before
// time-up, then drawn untimed for a second. Each phase reports <phase>_median_ms, _p99_ms, _max_ms, _over_16_7ms,
// _cpu_max_ms (the longest frame's CPU time on the main thread, whatever the machine's load) and _to_bare (its last
// frame replayed as bare SDL calls), and writes its last frame to session_<phase>_land<N>.png. Lands 1, 4 and 7, about
// 8 s each on a quiet machine:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/dev/bench/bench_Session \
//     --benchmark_filter='AfterPlay' --benchmark_counters_tabular=true
void BM_SessionAfterPlay(benchmark::State& state) {
    SessionScreen screen;
    if (!screen.Open(state)) return;
    screen.host.player.playMin = 1;
    screen.host.switches.forceRatio = 100;
    screen.Standby(std::make_unique<BenchCamera>(), {});
    core::Cover& cover = core::Cover::Create(screen.engine.GetScene().Root());
    shell::ResultSuccess* result = nullptr;
    bool caught = false;
    screen.host.onGameOver = [&] {
        screen.game->HideCostume();
        cover.Close(
            [&] {
                screen.game->SetLandscapeActive(true);
                cover.Rotate(
                    -180.0f,
                    [&] {
                        screen.game->HideLandTop(0.3f);
                        cover.Open([&] { screen.game->GameOver(); }, 0.6f);
                    },
                    0.5f);
            },
            0.5f);
    };
    screen.host.onCaught = [&](game::Critter& boss) {
        if (!result) result = &shell::ResultSuccess::Create(screen.engine.GetScene().Root());
        result->Reset(*boss.GetCritterData(), boss.GetSprites());
        result->Show({});
        caught = true;
    };
    using State = game::GameController::State;
    game::GameController& game = *screen.game;
    const float playSeconds = game.Time();
    // Steps without drawing until `ahead` (the screen then drawn for a second, untimed, so that
    // what play showed is drawn and kept as the app would have it).
    const auto skipUntil = [&](const std::function<bool()>& ahead) {
        for (int frame = 0; frame < 60 * 120 && !ahead(); ++frame) screen.Step();
        for (int frame = 0; frame < 60; ++frame) {
            screen.Step();
            screen.Draw();
        }
    };
    // Timed frames until `done` or `most` frames, reported as `name`, with the longest frame's
    // CPU time on the main thread (<name>_cpu_max_ms).
    const auto phase = [&](const std::string& name, int most, const std::function<bool()>& done) {
        bench::FrameTimes frames;
        double cpuMax = 0;
        for (int frame = 0; frame < most && !done(); ++frame) {
            const bench::FrameClock clock;
            screen.Step();
            screen.Draw();
            frames.ms.push_back(clock.WallMs());
            cpuMax = std::max(cpuMax, clock.CpuMs());
        }
        bench::ReportFrames(state, name, frames, bench::BareMs(*screen.renderer, [&] { screen.Draw(); }));
        state.counters[name + "_frames"] = double(frames.ms.size());
        state.counters[name + "_cpu_max_ms"] = cpuMax;
        screen.Shot(state, "session_" + name);
    };
    for (auto _ : state) {
        // The stand-by drawn for a second, untimed, as the app shows it while its transition opens;
        // then the countdown and play's first second, where the play's music starts.
        for (int frame = 0; frame < 60; ++frame) {
            screen.Step();
            screen.Draw();
        }
        game.GameStart();
        int playing = 0;
        phase("start", 10 * 60, [&] { return game.status == State::GAMEPLAY && ++playing > 60; });
        const float bossAt = float(game.GB().BossAppearSec[0]);
        // Two seconds ahead: one drawn untimed, then the phase's first second before the boss.
        skipUntil([&] { return playSeconds - game.Time() >= bossAt - 2.0f; });
        phase("boss", 4 * 60, [] { return false; });
        state.counters["boss_appeared"] = game.IsBossAppeared();
        skipUntil([&] { return game.Time() <= 2.0f; });
        phase("cover", 10 * 60, [&] { return game.status == State::GAMEOVER && !cover.GetNode().ActiveSelf(); });
        // The ball rises and juggles twice; the tap.
        int juggled = 0;
        phase("ball", 10 * 60, [&] { return game.status == State::CRITBALL && ++juggled > 120; });
        game.Escape();
        phase("throw", 20 * 60, [&] { return caught; });
        phase("result", 3 * 60, [] { return false; });
        state.counters["caught"] = caught;
    }
    state.counters["land"] = game.LandId();
    state.counters["copies_mib"] = double(screen.renderer->Copies().bytes) / double(1 << 20);
}
// Lands 1, 4 and 7: the heaviest land, a middle one and the lightest, in about 30 s.
BENCHMARK(BM_SessionAfterPlay)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1)->Arg(4)->Arg(7);

// The app's camera with what the bench reads of it: whether the last frame took a camera picture,
// whether the face was tracked when it did (the detection's tracked step then ran on this
// thread), the camera's own update time on those frames, and the strokes it recognised.
class WatchedCamera final : public game::SessionCamera, BrushDetection::StrokeSink {
public:
    explicit WatchedCamera(std::unique_ptr<game::SessionCamera> camera) : camera_(std::move(camera)) {}

    bool TookPicture() const { return tookPicture_; }
    void ResetCounts() {
        pictures_ = tracked_ = strokes_ = 0;
        updateMs_.ms.clear();
    }
    int Pictures() const { return pictures_; }
    int TrackedPictures() const { return tracked_; }
    int Strokes() const { return strokes_; }
    bench::FrameTimes& UpdateTimes() { return updateMs_; }

    void Init(BrushDetection::StrokeSink* sink) override {
        sink_ = sink;
        camera_->Init(this);
    }
    void ShootPower() override {
        ++strokes_;
        sink_->ShootPower();
    }
    void Update(float deltaTime) override {
        const uint64_t before = camera_->PictureCount();
        const bool tracking = camera_->IsFaceTracking();
        const auto began = std::chrono::steady_clock::now();
        camera_->Update(deltaTime);
        const auto done = std::chrono::steady_clock::now();
        tookPicture_ = camera_->PictureCount() != before;
        if (!tookPicture_) return;
        ++pictures_;
        tracked_ += tracking;
        updateMs_.ms.push_back(std::chrono::duration<double, std::milli>(done - began).count());
    }

    void SetPermissions(BrushDetection::PermissionHost* permissions) override { camera_->SetPermissions(permissions); }
    void StartPreview(bool isCostumePreview, std::function<void()> onComplete,
                      BrushDetection::CameraFailureAction onFailed) override {
        camera_->StartPreview(isCostumePreview, std::move(onComplete), std::move(onFailed));
    }
    void StopPreview(const std::function<void()>& onStopped) override { camera_->StopPreview(onStopped); }
    void GameOver() override { camera_->GameOver(); }
    void FixedUpdate(float fixedDeltaTime) override { camera_->FixedUpdate(fixedDeltaTime); }
    void OnApplicationFocus(bool focused) override { camera_->OnApplicationFocus(focused); }
    bool IsRunning() const override { return camera_->IsRunning(); }
    bool HasNetworks() const override { return camera_->HasNetworks(); }
    bool IsFaceTracking() const override { return camera_->IsFaceTracking(); }
    float GetFaceSize() const override { return camera_->GetFaceSize(); }
    float GetBrushSpeed() override { return camera_->GetBrushSpeed(); }
    void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) override {
        camera_->CapturePhoto(callback);
    }
    void CaptureCandidatePhoto() override { camera_->CaptureCandidatePhoto(); }
    std::vector<BrushDetection::Photo> GetPhotoList() override { return camera_->GetPhotoList(); }
    const cv::Mat& DisplayImage() const override { return camera_->DisplayImage(); }
    uint64_t PictureCount() const override { return camera_->PictureCount(); }
    void OnPicture(BrushDetection::CameraManager::PictureAction action) override {
        camera_->OnPicture(std::move(action));
    }
    std::shared_ptr<BrushDetection::ARConfig> GetARConfig() const override { return camera_->GetARConfig(); }
    bool IsCostumeActive() const override { return camera_->IsCostumeActive(); }
    void SetARLayerSource(BrushDetection::CameraManager::ARLayerSource source) override {
        camera_->SetARLayerSource(std::move(source));
    }

private:
    std::unique_ptr<game::SessionCamera> camera_;
    BrushDetection::StrokeSink* sink_ = nullptr;
    bool tookPicture_ = false;
    int pictures_ = 0;
    int tracked_ = 0;
    int strokes_ = 0;
    bench::FrameTimes updateMs_;
};

// The brushing clip's folder: BB_SESSION_CLIP, else the benches' clip written once into the
// build folder. Empty when there is none.
std::filesystem::path ClipFolder() {
    if (const char* chosen = std::getenv("BB_SESSION_CLIP"); chosen && *chosen) return chosen;
    constexpr int Frames = 150;
    const std::filesystem::path folder = std::filesystem::path(BB_BINARY_DIR) / "bench_clips/session_brushing";
    if (std::filesystem::exists(folder / "frame_0149.png")) return folder;
    const std::vector<cv::Mat> frames = bench::BrushingClip(Frames);
    if (frames.empty() || !brushclip::WriteFrames(frames, folder)) return {};
    return folder;
}

void BM_SessionRealCameraFrame(benchmark::State& state) {
    constexpr auto FramePeriod = std::chrono::microseconds(16667);
    const std::filesystem::path clip = ClipFolder();
    platform::camera::CameraRegistry registry;
    if (clip.empty() || !app::CameraChoice::Apply(clip.string(), registry, false)) {
        state.SkipWithError("needs opencv-doc's photos, or BB_SESSION_CLIP naming a brushclip folder");
        return;
    }
    SessionScreen screen;
    if (!screen.Open(state)) return;
    auto made =
        std::make_unique<WatchedCamera>(std::make_unique<game::VideoSessionCamera>(cv::Size(720, 1280), registry));
    WatchedCamera& camera = *made;
    bool ready = false;
    // The session's entry: its stand-by starts the camera, which opens and sends its first frames
    // on the wall clock; the longest of those frames in main-thread CPU time is entry_cpu_max_ms.
    double entryCpuMax = 0;
    {
        const bench::FrameClock clock;
        screen.Standby(std::move(made), [&] { ready = true; });
        screen.Step();
        entryCpuMax = clock.CpuMs();
    }
    for (int i = 0; i < 5 * 60 && !ready; ++i) {
        const bench::FrameClock clock;
        screen.Step();
        entryCpuMax = std::max(entryCpuMax, clock.CpuMs());
        std::this_thread::sleep_for(FramePeriod);
    }
    state.counters["entry_cpu_max_ms"] = entryCpuMax;
    if (!ready) {
        state.SkipWithError("the clip's camera did not start");
        return;
    }
    screen.Play(false);
    // Two seconds at the display's pace, so the face is found and the workers settle on it.
    for (int i = 0; i < 2 * 60; ++i) {
        const auto due = std::chrono::steady_clock::now() + FramePeriod;
        screen.Step();
        screen.Draw();
        std::this_thread::sleep_until(due);
    }
    camera.ResetCounts();
    int trackedFrames = 0;
    const std::clock_t cpuStart = std::clock();
    std::clock_t cpuEnd = cpuStart;
    bench::MeasureFrames(
        state, *screen.renderer, [&] { screen.Step(); }, [&] { screen.Draw(); },
        {.period = FramePeriod,
         .inSubset =
             [&] {
                 trackedFrames += camera.IsFaceTracking();
                 cpuEnd = std::clock();
                 return camera.TookPicture();
             },
         .subset = "cam"});
    state.counters["cpu_per_cam_frame_ms"] =
        camera.Pictures() > 0 ? 1000.0 * double(cpuEnd - cpuStart) / CLOCKS_PER_SEC / camera.Pictures() : 0;
    const double frames = double(state.iterations());
    state.counters["tracking_share"] = frames > 0 ? trackedFrames / frames : 0;
    state.counters["cam_tracked_share"] = camera.Pictures() > 0 ? double(camera.TrackedPictures()) / camera.Pictures()
                                                                : 0;
    state.counters["cam_update_median_ms"] = camera.UpdateTimes().Percentile(0.5);
    state.counters["cam_update_p99_ms"] = camera.UpdateTimes().Percentile(0.99);
    state.counters["strokes"] = camera.Strokes();
    state.counters["strokes_per_s"] = frames > 0 ? camera.Strokes() / (frames / 60) : 0;
    // The photo choice blends the shots' last four candidates in the frame it opens in.
    const auto photosBegan = std::chrono::steady_clock::now();
    const std::vector<BrushDetection::Photo> photos = camera.GetPhotoList();
    state.counters["photo_list_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - photosBegan).count();
    state.counters["photos"] =
        double(std::count_if(photos.begin(), photos.end(), [](const auto& p) { return p != nullptr; }));
    screen.Finish(state, "session_camera");
}
BENCHMARK(BM_SessionRealCameraFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->DenseRange(1, 7);

}  // namespace
