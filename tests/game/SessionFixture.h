#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/Catalogue.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "game/GameController.h"
#include "game/SessionCamera.h"
#include "game/SessionHost.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullBackend.h"
#include "platform/base/Random.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace game {

// What the camera sees at a moment of the script: a face (and its width as a share of the
// frame), the brush speed, and whether the detection recognises brushing.
struct CameraInput {
    bool face = true;
    float faceSize = 0.4f;
    float speed = 10;
    bool brushing = true;
};

// A camera that plays a script over its own clock: the picture and the face follow real
// (unscaled) time like a camera does, strokes come from the fixed step every StrokeInterval of
// recognised brushing, as the detection's stroke step gives them.
class ScriptedCamera : public SessionCamera {
public:
    static constexpr float StrokeInterval = 0.2f;

    std::function<CameraInput(float t)> script = [](float) { return CameraInput{}; };
    float clock = 0;
    int strokes = 0;
    int candidates = 0;
    bool running = false;
    // The detection side found a face to dress.
    bool costumeActive = false;
    // The recognition's networks loaded.
    bool networks = true;
    cv::Mat picture;
    // The camera's frame stays the one shown (as between a real camera's frames).
    bool holdPicture = false;

    void Init(BrushDetection::StrokeSink* s) override { sink = s; }
    bool HasNetworks() const override { return networks; }
    // The start fails with this instead of completing.
    std::optional<BrushDetection::CameraFailure> failStart;
    void StartPreview(bool, std::function<void()> onComplete, BrushDetection::CameraFailureAction failed) override {
        onFailed = std::move(failed);
        if (failStart) return Fail(*failStart);
        running = true;
        if (onComplete) onComplete();
    }
    void StopPreview(const std::function<void()>& onStopped) override {
        running = false;
        onFailed = nullptr;
        if (onStopped) onStopped();
    }
    // The camera fails as the live one reports it.
    void Fail(const BrushDetection::CameraFailure& failure) {
        running = false;
        if (auto failed = std::move(onFailed)) failed(failure);
    }
    void GameOver() override {}
    void Update(float dt) override {
        clock += dt;
        now = script(clock);
        // The test may change the picture at any time: each frame brings it anew.
        if (!holdPicture) ++pictures;
    }
    void FixedUpdate(float dt) override {
        if (!running || !now.brushing) {
            strokeTimer = 0;
            return;
        }
        strokeTimer += dt;
        if (strokeTimer + 1e-5f >= StrokeInterval) {
            strokeTimer -= StrokeInterval;
            ++strokes;
            sink->ShootPower();
        }
    }
    bool IsRunning() const override { return running; }
    bool IsFaceTracking() const override { return running && now.face; }
    float GetFaceSize() const override { return now.face ? now.faceSize : 0.0f; }
    float GetBrushSpeed() override { return now.speed; }
    void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) override { callback(nullptr); }
    void CaptureCandidatePhoto() override { ++candidates; }
    std::vector<BrushDetection::Photo> GetPhotoList() override { return {}; }
    const cv::Mat& DisplayImage() const override { return picture; }
    uint64_t PictureCount() const override { return pictures; }
    bool IsCostumeActive() const override { return costumeActive; }

private:
    BrushDetection::StrokeSink* sink = nullptr;
    BrushDetection::CameraFailureAction onFailed;
    CameraInput now;
    uint64_t pictures = 0;
    float strokeTimer = 0;
};

// The app around a session, recording what it is asked: dialogs wait for the test's answer,
// the end-of-play cover calls GameOver back at once, escaping resets the session.
class FakeSessionHost : public SessionHost {
public:
    struct Dialog {
        std::string label;
        std::function<void()> ok, cancel;
    };

    std::optional<core::Catalogue> catalogue;
    core::PlayerData player;
    SessionSwitches switches;
    GameController* game = nullptr;
    bool enabled = true;
    std::vector<Dialog> dialogs;
    int gameOvers = 0, successes = 0, failures = 0, failuresWithoutBoss = 0, homes = 0, saves = 0;
    std::vector<std::string> screens;
    std::vector<int> costumesWon;
    int escapedReports = 0, gameOverReports = 0;

    const core::Catalogue& GetCatalogue() const override { return *catalogue; }
    core::PlayerData& CurrentPlayer() override { return player; }
    void SavePlayer() override { ++saves; }
    void SetEnabled(bool on) override { enabled = on; }
    void ShowMessage(std::string_view, std::string_view label, int, std::function<void()> ok,
                     std::function<void()> cancel) override {
        dialogs.push_back({std::string(label), std::move(ok), std::move(cancel)});
    }
    void ShowMessageText(std::string text, int, std::string, std::function<void()> ok) override {
        dialogs.push_back({std::move(text), std::move(ok), {}});
    }
    std::string GetLocalizeText(std::string_view, std::string_view label) override { return std::string(label); }
    void GameOver() override {
        ++gameOvers;
        game->GameOver();
    }
    void ShowResultSuccess(Critter*, platform::scene::Node*) override { ++successes; }
    void ShowResultFailed(Critter* boss) override { boss != nullptr ? ++failures : ++failuresWithoutBoss; }
    void BackToHome() override {
        ++homes;
        game->GameReset();
    }
    void GoodBrushCostumeAcquired(const core::CostumeData& costume) override { costumesWon.push_back(costume.id); }
    BrushDetection::PermissionHost* CameraPermissions() override { return nullptr; }
    void ShowFilesDamaged(std::function<void()> then) override {
        dialogs.push_back({"FilesDamaged", std::move(then), {}});
    }
    SessionSwitches Switches() const override { return switches; }
    void SetScreenName(std::string_view name) override { screens.emplace_back(name); }
    void ReportGameEscaped() override { ++escapedReports; }
    void ReportGameOver(const RatioTracker&, const RatioTracker&, const RatioTracker&) override { ++gameOverReports; }

    // Answers the open dialog with the given label (OK or cancel); false when none is open.
    bool Answer(const std::string& label, bool ok) {
        for (size_t i = 0; i < dialogs.size(); ++i) {
            if (dialogs[i].label != label) continue;
            Dialog dialog = std::move(dialogs[i]);
            dialogs.erase(dialogs.begin() + std::ptrdiff_t(i));
            if (ok && dialog.ok) dialog.ok();
            if (!ok && dialog.cancel) dialog.cancel();
            return true;
        }
        return false;
    }
};

// A 720 x 1280 game screen on the built pack with English texts and a silent sound manager,
// stepped by a simulated clock.
class SessionFixture : public ::testing::Test {
protected:
    static constexpr float Width = 720, Height = 1280;
    static constexpr float Frame = 1.0f / 30.0f;

    void SetUp() override {
        platform::scene::Time::Reset();
        platform::Random::SeedAll(20261218);
        platform::assets::AssetStore::SetSharedRoot(std::filesystem::path(BB_BINARY_DIR) / "assets");
        ASSERT_TRUE(Util::InitLocalize().ok());
        if (const core::LanguageData* english = Util::GetLanguageData(1)) {
            Util::SetDefaultLanguageData(*english);
            Util::LoadTFLocalizeData(*english);
        }
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<platform::ui::Canvas>();
        canvas->SetScreenSize(int(Width), int(Height));
        Util::Init(*canvas);
        auto backend = std::make_unique<platform::audio::NullBackend>(8000);
        null = backend.get();
        mixer = std::make_unique<platform::audio::Mixer>(std::move(backend));
        core::SoundManager& sound = engine.GetScene().Root().CreateChild("Sound").AddComponent<core::SoundManager>();
        sound.mixer = mixer.get();

        auto loaded = core::Catalogue::Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        host.catalogue.emplace(std::move(loaded).value());
        host.player.index = 0;
        host.player.critterId = 1;
        host.player.playNum = 3;
        host.player.playMin = 1;
        host.player.birthYear = 2018;
        host.player.critterNumList.assign(200, -1);

        std::unique_ptr<SessionCamera> owned = MakeCamera();
        camera = dynamic_cast<ScriptedCamera*>(owned.get());
        game = &GameController::Create(engine.GetScene().Root(), std::move(owned));
        host.game = game;
        game->Init(host);
    }
    void TearDown() override {
        platform::scene::Time::timeScale = 1;
        platform::assets::AssetStore::SetSharedRoot("assets");
    }

    // The session's camera; a scripted one unless a suite sets up another.
    virtual std::unique_ptr<SessionCamera> MakeCamera() { return std::make_unique<ScriptedCamera>(); }

    void Run(float seconds, float dt = Frame) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
    // Steps until `done` holds or `limit` seconds have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, float limit, float dt = Frame) {
        for (float t = 0; t < limit; t += dt) {
            if (done()) return true;
            engine.Step(dt);
        }
        return done();
    }

    // Stand-by and start; a returning player goes straight to the countdown.
    void StartSession() {
        bool ready = false;
        game->GameStandby([&ready] { ready = true; });
        ASSERT_TRUE(ready);
        game->GameStart();
    }
    // Through the countdown into play.
    void StartPlay() {
        StartSession();
        ASSERT_TRUE(RunUntil([this] { return game->status == GameController::State::GAMEPLAY; }, 8));
    }

    void Screenshot(const std::string& name) {
        auto created =
            platform::render::Renderer::Create({.width = int(Width), .height = int(Height), .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        auto renderer = std::move(created).value();
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        auto pixels = renderer->ReadPixels();
        renderer->EndFrame();
        ASSERT_TRUE(pixels.ok());
        std::filesystem::create_directories(std::filesystem::path(BB_BINARY_DIR) / "screenshots");
        EXPECT_TRUE(platform::render::PngWriter::Save(pixels.value(),
                                                      std::filesystem::path(BB_BINARY_DIR) / "screenshots" / name, true)
                        .ok());
    }

    // The mixer outlives the scene's sound manager.
    platform::audio::NullBackend* null = nullptr;
    std::unique_ptr<platform::audio::Mixer> mixer;
    platform::tween::TweenManager tweens;
    platform::tween::ScopedTweenManager scope{tweens};
    platform::scene::Engine engine;
    platform::ui::Canvas* canvas = nullptr;
    FakeSessionHost host;
    // Null when the suite's camera is not a scripted one.
    ScriptedCamera* camera = nullptr;
    GameController* game = nullptr;
};

}  // namespace game
