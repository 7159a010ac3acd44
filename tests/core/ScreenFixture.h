#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "SoundFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

// A 720 x 1280 app canvas drawn offscreen, on the built asset pack with English texts, for
// tests of the shared overlays and for their screenshots in the build folder.
class ScreenFixture : public ::testing::Test {
public:
    struct Rgb {
        int r, g, b;
    };

    // Languages screens are shot in besides English: the scripts that need shaping, fallback
    // fonts or their own line breaking, by language id and the code the file names carry.
    struct ScriptShot {
        int id;
        const char* code;
    };
    static constexpr ScriptShot ScriptShots[] = {{8, "ja"}, {9, "ko"}, {6, "zh"}, {11, "th"}, {12, "hi"}, {3, "de"}};
    // Every language of the table, for the screens a household meets on its first start.
    static constexpr ScriptShot AllLanguages[] = {{1, "en"}, {2, "fr"},  {3, "de"},    {4, "it"},
                                                  {5, "es"}, {6, "zh"},  {7, "zh-tw"}, {8, "ja"},
                                                  {9, "ko"}, {10, "id"}, {11, "th"},   {12, "hi"}};

protected:
    // Makes the table's row of that id current, with its font and all its texts.
    static void UseLanguage(int id) {
        const core::LanguageData* row = Util::GetLanguageData(id);
        ASSERT_NE(row, nullptr);
        Util::SetDefaultLanguageData(*row);
        Util::LoadTFLocalizeData(*row);
    }

    void SetUp() override {
        platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        ASSERT_TRUE(Util::InitLocalize().ok());
        const core::LanguageData* english = Util::GetLanguageData(1);
        ASSERT_NE(english, nullptr);
        Util::SetDefaultLanguageData(*english);
        Util::LoadTFLocalizeData(*english);
        auto created = platform::render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        renderer = std::move(created).value();
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<platform::ui::Canvas>();
        canvas->SetScreenSize(720, 1280);
        Util::Init(*canvas);
    }

    void TearDown() override { platform::scene::Time::timeScale = 1.0f; }

    // Steps frames of 1/60 s until `seconds` have passed.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    }

    // Draws the scene as it stands, on the app's white, without stepping it.
    void Render() {
        renderer->BeginFrame(255, 255, 255);
        canvas->Render(*renderer);
        auto pixels = renderer->ReadPixels();
        if (pixels.ok()) frame = std::move(pixels).value();
        renderer->EndFrame();
    }

    void SaveScreenshot(const char* name) const {
        const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform::render::PngWriter::Save(frame, dir / name, true).ok());
    }

    // Canvas units from the lower left; the canvas is drawn at scale 1.
    Rgb At(float x, float y) const {
        const int px = int(x);
        const int py = 1280 - 1 - int(y);
        const uint8_t* p = &frame.pixels[(size_t(py) * size_t(frame.width) + size_t(px)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 10) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // A sound manager in the scene with these effects (see SoundFixture).
    void AddSounds(std::initializer_list<const char*> effects) {
        for (const char* key : effects) sounds.AddClip("Se", key, 0.2);
        sounds.Attach(engine.GetScene().Root().CreateChild("Sound"));
    }

    // Outlives the scene, whose sound manager plays through it.
    SoundFixture sounds;
    platform::tween::TweenManager tweens;
    platform::tween::ScopedTweenManager scope{tweens};
    platform::scene::Engine engine;
    std::unique_ptr<platform::render::Renderer> renderer;
    platform::ui::Canvas* canvas = nullptr;
    platform::render::PixelBuffer frame;
};

inline void PrintTo(const ScreenFixture::Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
