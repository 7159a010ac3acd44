// Cost of the creature album on the software renderer: one frame of a full land page (scene
// stepped and drawn), and one page turn (the next page's stickers and picture filled and the
// slide stepped and drawn through, with the turn's own frame timed apart), to new pages, and
// back and forth between two (undrawn). Writes the page to album_bench.png in the build folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "BareFrame.h"
#include "collection/CollectionCritters.h"
#include "collection/LandIcon.h"
#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace platform;

// The album of a player who has caught every creature, open on its first page.
struct AlbumScene {
    std::unique_ptr<render::Renderer> renderer;
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope{tweens};
    scene::Engine engine;
    ui::Canvas* canvas = nullptr;
    std::optional<core::Catalogue> catalogue;
    core::PlayerData player;
    core::NewMarks marks;
    collection::CollectionCritters* album = nullptr;

    bool Open(benchmark::State& state) {
        assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        auto loaded = core::Catalogue::Load();
        auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        if (!Util::InitLocalize().ok() || !loaded || !created) {
            state.SkipWithError("no texts, tables or renderer");
            return false;
        }
        catalogue.emplace(std::move(loaded).value());
        renderer = std::move(created).value();
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<ui::Canvas>();
        canvas->SetScreenSize(720, 1280);
        Util::Init(*canvas);
        player.index = 0;
        player.critterNumList.assign(255, 3);
        album = &collection::CollectionCritters::Create(engine.GetScene().Root());
        album->host.catalogue = &*catalogue;
        album->host.player = [this] { return &player; };
        album->host.marks = &marks;
        album->Init();
        album->Reset();
        album->Show({});
        // Opening as the app does, drawn frame by frame.
        for (int frame = 0; frame < 60; ++frame) {
            engine.Step(1.0f / 60);
            Draw();
        }
        return true;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) engine.Step(1.0f / 60);
    }
    void Draw() {
        renderer->BeginFrame(255, 255, 255);
        canvas->Render(*renderer);
        renderer->EndFrame();
    }
};

void BM_AlbumPageFrame(benchmark::State& state) {
    AlbumScene scene;
    if (!scene.Open(state)) return;
    bench::MeasureFrames(
        state, *scene.renderer, [&] { scene.engine.Step(1.0f / 60); }, [&] { scene.Draw(); });
    scene.renderer->BeginFrame(255, 255, 255);
    scene.canvas->Render(*scene.renderer);
    if (auto frame = scene.renderer->ReadPixels(); frame.ok()) {
        if (Status saved = render::PngWriter::Save(*frame, BB_BINARY_DIR "/album_bench.png", true); !saved)
            Log::Warning("cannot save the benchmark's frame: " + saved.error());
    }
    scene.renderer->EndFrame();
}
BENCHMARK(BM_AlbumPageFrame)->Unit(benchmark::kMillisecond);

// Each iteration does `act` (a turn, a tap) and then steps and draws `frames` frames as the app
// does, timing the frame of the act itself (what it builds, the first step and the first draw)
// apart from the rest of the slide; counters are named `<name>_frame_...` and `after_<name>_...`.
void TimeActAndSlide(benchmark::State& state, AlbumScene& scene, const char* name, int frames,
                     const std::function<void()>& act) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    bench::FrameTimes acts, slides;
    for (auto _ : state) {
        auto began = Clock::now();
        act();
        scene.engine.Step(1.0f / 60);
        scene.Draw();
        acts.ms.push_back(ms(Clock::now() - began));
        for (int frame = 1; frame < frames; ++frame) {
            began = Clock::now();
            scene.engine.Step(1.0f / 60);
            scene.Draw();
            slides.ms.push_back(ms(Clock::now() - began));
        }
    }
    const std::string prefix = name;
    state.counters[prefix + "_frame_median_ms"] = acts.Percentile(0.5);
    state.counters[prefix + "_frame_max_ms"] = acts.Percentile(1.0);
    state.counters[prefix + "_over_16_7ms"] = acts.OverBudget();
    state.counters["after_" + prefix + "_max_ms"] = slides.Percentile(1.0);
    state.counters["after_" + prefix + "_over_16_7ms"] = slides.OverBudget();
}

// A turn every 0.25 s.
void BM_AlbumPageTurn(benchmark::State& state) {
    AlbumScene scene;
    if (!scene.Open(state)) return;
    TimeActAndSlide(state, scene, "turn", 15, [&] { scene.album->ScrollRight(); });
}
BENCHMARK(BM_AlbumPageTurn)->Unit(benchmark::kMillisecond)->Iterations(40);

// A tap on a land icon that is not beside the shown page, every 0.5 s.
void BM_AlbumLandJump(benchmark::State& state) {
    AlbumScene scene;
    if (!scene.Open(state)) return;
    const std::vector<collection::LandIcon*>& icons = scene.album->LandIcons();
    size_t land = 0;
    TimeActAndSlide(state, scene, "tap", 30, [&] {
        // Three lands on each time: never a neighbour of the page shown, with seven lands.
        land = (land + 3) % icons.size();
        scene.album->SelectLand(*icons[land]);
    });
}
BENCHMARK(BM_AlbumLandJump)->Unit(benchmark::kMillisecond)->Iterations(21);

// Forth and back between two pages: the page holder turned back to still holds its pictures.
void BM_AlbumPageTurnBack(benchmark::State& state) {
    AlbumScene scene;
    if (!scene.Open(state)) return;
    bool forth = true;
    for (auto _ : state) {
        if (forth) scene.album->ScrollRight();
        else scene.album->ScrollLeft();
        forth = !forth;
        scene.Run(0.25f);
    }
}
BENCHMARK(BM_AlbumPageTurnBack)->Unit(benchmark::kMillisecond);

}  // namespace
