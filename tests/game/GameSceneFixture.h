/*
 * Gives tests a scene they can step and draw without a window, plus a host that records calls
 * instead of acting on them. SetUp resets the clock, points the asset store at the build folder,
 * installs the tweens and puts a canvas on the root node. A test then builds its pieces under
 * Root, moves time on with Run and may save a picture with Screenshot.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/CritterHost.h"
#include "game/GameBalance.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace game {

// A session stand-in that counts what the actor asks of it.
struct FakeHost : CritterHost {
    GameBalance gb;
    bool shooting = false, throwing = false;
    Critter* darkCritter = nullptr;
    // Attack returns this, and still counts the call when it is false.
    bool fireShots = true;
    int attacks = 0, stains = 0, puffs = 0, sparks = 0;
    // Keys in call order, repeats included, so a test can compare whole sequences. They are stored
    // as strings because a string_view need not outlive the call.
    std::vector<std::string> sounds, stopped;

    const GameBalance& GB() const override { return gb; }
    bool PartnerMayShoot() const override { return shooting; }
    bool EnemiesMayThrow() const override { return throwing; }
    Critter* GetDarkCritter() override { return darkCritter; }
    bool Attack(Critter&, Critter&) override {
        ++attacks;
        return fireShots;
    }
    void AddStain(Critter&) override { ++stains; }
    void Puff(Critter&) override { ++puffs; }
    void CleanSpark(Critter&) override { ++sparks; }
    void PlaySE(std::string_view key, bool) override { sounds.emplace_back(key); }
    void StopSE(std::string_view key) override { stopped.emplace_back(key); }
};

// A 720 x 1280 canvas over the built pack, stepped by hand and drawn offscreen.
class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr float Width = 720, Height = 1280;

    void SetUp() override {
        platform::scene::Time::Reset();
        platform::assets::AssetStore::SetSharedRoot(std::filesystem::path(BB_BINARY_DIR) / "assets");
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<platform::ui::Canvas>();
        canvas->SetScreenSize(int(Width), int(Height));
    }
    // The shared root is static and would otherwise stay on the build folder after the test.
    void TearDown() override { platform::assets::AssetStore::SetSharedRoot("assets"); }

    platform::scene::Node& Root() { return engine.GetScene().Root(); }

    void Run(float seconds, float dt = 1.0f / 30.0f) {
        // The margin of 1e-4 keeps rounding in t from adding a step: 0.1 seconds at 1/30 takes 3
        // steps. Other lengths round up, so 0.25 seconds takes 8, and zero takes none.
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }

    // Draws the scene into the build folder's screenshots, to look at.
    void Screenshot(const std::string& name) {
        auto created =
            platform::render::Renderer::Create({.width = int(Width), .height = int(Height), .window = false});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(created.ok()) << created.error();
        auto renderer = std::move(created).value();
        renderer->BeginFrame(120, 170, 220);
        canvas->Render(*renderer);
        auto pixels = renderer->ReadPixels();
        renderer->EndFrame();
        ASSERT_TRUE(pixels.ok());
        std::filesystem::create_directories(std::filesystem::path(BB_BINARY_DIR) / "screenshots");
        EXPECT_TRUE(platform::render::PngWriter::Save(pixels.value(),
                                                      std::filesystem::path(BB_BINARY_DIR) / "screenshots" / name, true)
                        .ok());
    }

    // Members are destroyed in reverse order, so the engine goes first and the manager outlives
    // both it and the scope built on it.
    platform::tween::TweenManager tweens;
    platform::tween::ScopedTweenManager scope{tweens};
    platform::scene::Engine engine;
    platform::ui::Canvas* canvas = nullptr;
};

}  // namespace game
