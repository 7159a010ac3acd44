#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppHost.h"
#include "app/Script.h"
#include "core/data/CritterData.h"
#include "core/data/DataTable.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "detection/OpenCvThreads.h"
#include "platform/assets/AssetStore.h"
#include "platform/device/Application.h"
#include "platform/device/Paths.h"
#include "platform/device/Permissions.h"
#include "platform/device/Reachability.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Texture.h"
#include "shell/MainController.h"

// The whole app, headless, on a fresh data folder of its own
// (build/test-data/app/<Suite.Test>), driven by script text as a person would drive it: taps on
// named nodes, waits on screen states, screenshots (build/screenshots/app/<Suite.Test>/). Each
// Play is one start of the app on that folder; the app stays up afterwards for the test to
// look at its controller and files, and to Continue with more steps, until the next Play
// restarts it.
class AppFixture : public ::testing::Test {
protected:
    // No run of the app takes this many frames (at least a minute and a half of app time).
    static constexpr long MaxFrames = 6000;

    void SetUp() override {
        // As the app's main does: OpenCV's loops stay on the detection's own threads.
        BrushDetection::RunOpenCvLoopsOnCallingThread();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(test->test_suite_name()) + "." + test->name();
        dataDir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "app" / name;
        shotDir = std::filesystem::path(BB_BINARY_DIR) / "screenshots" / "app" / name;
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::filesystem::remove_all(shotDir);
        platform::device::Paths::SetDataRoot(dataDir);
        platform::device::Application::ResetQuit();
        // The device speaks English unless a test says otherwise.
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }

    // A household's save file, written before the app starts: the terms of `termsVersion`
    // agreed to, the consent answered, every first-time tip seen, and players in `slots` (each
    // with the partner of the table's partner order at its slot, the birthday kept secret so
    // that no day of the year greets them), `current` the current one (-1: none).
    struct Household {
        int termsVersion = 1;
        std::vector<int> slots{0};
        int current = 0;
        // Also its backup twin.
        bool withBackup = false;
        // Anything else of the device record.
        std::function<void(core::GlobalData&)> global;
        // Anything else of each player's record.
        std::function<void(core::PlayerData&)> player;
    };
    void WriteHousehold(const Household& household) {
        core::SaveData store{std::string(shell::MainController::SaveDataKey)};
        core::GlobalData global;
        global.languageId = 1;
        global.regionId = 1;
        global.isDoneAgreement = true;
        global.agreementVersion = household.termsVersion;
        global.isDoneInformationSetting = true;
        global.isDoneChangeMyCritterTips = true;
        global.firstPlay = false;
        global.currentPlayerIndex = household.current;
        if (household.global) household.global(global);
        store.SetClass(shell::MainController::GlobalDataKey, global);
        const std::vector<int32_t> partners = Partners();
        for (int slot : household.slots) {
            ASSERT_LT(static_cast<size_t>(slot), partners.size());
            core::PlayerData player;
            player.index = slot;
            player.critterId = partners[static_cast<size_t>(slot)];
            player.isDoneBrushingTips = true;
            player.birthHide = true;
            if (household.player) household.player(player);
            store.SetClass(std::string(shell::MainController::PlayerDataKey) + std::to_string(slot), player);
        }
        ASSERT_TRUE(store.Save().ok());
        if (household.withBackup) {
            ASSERT_TRUE(store.BackUp().ok());
        }
    }

    // The partner creatures' ids in their partner order.
    static std::vector<int32_t> Partners() {
        platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        auto rows = core::DataTable::Load<core::CritterData>("CritterData");
        EXPECT_TRUE(rows.ok()) << rows.error();
        std::vector<const core::CritterData*> partners;
        if (rows.ok())
            for (const core::CritterData& row : rows.value())
                if (row.player > 0) partners.push_back(&row);
        std::sort(partners.begin(), partners.end(), [](auto* a, auto* b) { return a->player < b->player; });
        std::vector<int32_t> ids;
        for (const core::CritterData* row : partners) ids.push_back(row->id);
        return ids;
    }

    void TearDown() override {
        host.reset();
        platform::device::Application::ResetQuit();
        platform::device::Reachability::OverrideInternetReachable(std::nullopt);
    }

    // Starts the app (ending the one before) and plays the script; the script's exit code.
    // `options` may name a backend, a shorter terms wait, ...; the rest is the fixture's.
    int Play(std::string_view scriptText, app::AppOptions options = {}) {
        host.reset();
        platform::device::Application::ResetQuit();
        platform::Result<app::Script> script = app::Script::Parse(scriptText, "app.script");
        EXPECT_TRUE(script.ok()) << script.error();
        if (!script.ok()) return -1;
        options.headless = true;
        options.frames = MaxFrames;
        options.dataDir = dataDir.string();
        options.outputDir = shotDir.string();
        options.camera = "auto";
        if (options.analytics == "backend") options.analytics = (dataDir / "analytics.jsonl").string();
        auto created = app::AppHost::Create(std::move(options), std::move(script).value());
        EXPECT_TRUE(created.ok()) << created.error();
        if (!created.ok()) return -1;
        host = std::move(created).value();
        return host->Run();
    }

    // Plays more on the running app, after the last script passed.
    int Continue(std::string_view scriptText) {
        platform::Result<app::Script> script = app::Script::Parse(scriptText, "more.script");
        EXPECT_TRUE(script.ok()) << script.error();
        if (!script.ok() || !host) return -1;
        return host->Play(std::move(script).value());
    }

    // Runs on after a script, frames of `step` seconds for `seconds` (the app as left alone).
    void RunFor(float seconds, float step = 1.0f / 30.0f) {
        for (float t = 0; t < seconds && !platform::device::Application::QuitRequested(); t += step) host->Step(step);
    }

    // A camera of `count` still frames of a plain room with no face, in the data folder's
    // "camera" folder (frame0000.png on).
    std::filesystem::path PlainRoomFrames(int count) {
        const std::filesystem::path folder = dataDir / "camera";
        std::filesystem::create_directories(folder);
        platform::render::PixelBuffer frame{640, 480, std::vector<uint8_t>(size_t(640) * 480 * 4)};
        for (size_t i = 0; i < frame.pixels.size(); i += 4) {
            frame.pixels[i] = 150;
            frame.pixels[i + 1] = 170;
            frame.pixels[i + 2] = 190;
            frame.pixels[i + 3] = 255;
        }
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame%04d.png", i);
            EXPECT_TRUE(platform::render::PngWriter::Save(frame, folder / name).ok());
        }
        return folder;
    }

    // Runs on frame by frame (1/60 s) until `state` is in front and takes input, and stops at
    // that frame for a look at the screen input opened on; false when that never came within
    // `seconds`.
    bool RunUntilInput(shell::MainController::State state, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            host->Step(1.0f / 60.0f);
            if (Status() == state && Controller().Enabled()) return true;
        }
        return false;
    }

    shell::MainController& Controller() { return *host->Controller(); }
    shell::MainController::State Status() { return Controller().status; }
    bool Quitting() const { return platform::device::Application::QuitRequested(); }

    std::filesystem::path dataDir;
    std::filesystem::path shotDir;
    std::unique_ptr<app::AppHost> host;
};

// A whole-app test that decides the camera permission. The device's permissions outlive the
// app, so a device that had not granted the camera is left as a fresh one again.
class CameraAppFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        cameraGranted = platform::device::Permissions::Shared().IsGranted(platform::device::Permission::CAMERA);
    }
    void TearDown() override {
        AppFixture::TearDown();
        if (!cameraGranted) {
            platform::device::Permissions::Shared().SetGranted(platform::device::Permission::CAMERA, true);
            platform::device::Permissions::Shared().SetGranted(platform::device::Permission::CAMERA, false);
        }
    }
    // The first player's record as the save file holds it.
    core::PlayerData Stored() {
        core::SaveData store{std::string(shell::MainController::SaveDataKey)};
        EXPECT_TRUE(store.Load());
        core::PlayerData none;
        return store.GetClass(std::string(shell::MainController::PlayerDataKey) + "0", none);
    }
    bool cameraGranted = false;
};
