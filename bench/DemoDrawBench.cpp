// Cost of drawing the widget demo page on the software renderer (no window, no GPU), the path
// every machine without a GPU and every test takes. Writes the last frame it drew to
// demo_draw.png in the build folder so the measured picture can be looked at.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/base/Log.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DemoScene.h"

namespace {

using namespace platform;

void BM_DrawDemoPage(benchmark::State& state) {
    auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
    if (!created) {
        state.SkipWithError(created.error().c_str());
        return;
    }
    std::unique_ptr<render::Renderer> renderer = std::move(created).value();
    scene::Engine engine;
    ui::BuildDemoScene(engine.GetScene());
    ui::Canvas* canvas = engine.GetScene().FindComponent<ui::Canvas>();
    // One step lays the page out and starts its components; the drawing alone is measured.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        renderer->BeginFrame(255, 255, 255);
        canvas->Render(*renderer);
        renderer->EndFrame();
    }
    renderer->BeginFrame(255, 255, 255);
    canvas->Render(*renderer);
    if (auto frame = renderer->ReadPixels(); frame.ok()) {
        if (Status saved = render::PngWriter::Save(*frame, BB_BINARY_DIR "/demo_draw.png", true); !saved)
            Log::Warning("cannot save the benchmark's frame: " + saved.error());
    }
    renderer->EndFrame();
}
BENCHMARK(BM_DrawDemoPage)->Unit(benchmark::kMillisecond);

}  // namespace
