// Cost of one frame of the photo editor with 30 stickers on a framed photo, on the software
// renderer: the scene stepped and drawn. Writes the frame to photo_editor_bench.png in the build
// folder.
#include <benchmark/benchmark.h>

#include <memory>

#include "BareFrame.h"
#include "collection/PhotoEditor.h"
#include "collection/PhotoEditorStamps.h"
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

// Brings the editor to its loaded state through its own calls, stepping the scene between them,
// and only then measures. The set-up steps are not drawn.
void BM_PhotoEditorWith30Stickers(benchmark::State& state) {
    assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    if (!Util::InitLocalize().ok()) {
        state.SkipWithError("no texts in the pack");
        return;
    }
    auto catalogue = core::Catalogue::Load();
    auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
    if (!catalogue || !created) {
        state.SkipWithError("no tables or no renderer");
        return;
    }
    std::unique_ptr<render::Renderer> renderer = std::move(created).value();
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope{tweens};
    scene::Engine engine;
    tweens.InstallInto(engine);
    auto& canvas = engine.GetScene().Root().AddComponent<ui::Canvas>();
    canvas.SetScreenSize(720, 1280);
    Util::Init(canvas);
    core::PlayerData player;
    player.index = 0;
    // Marks both flags as done on the player the editor is given.
    player.isDonePhotoEditor = player.isDoneAddStamp = true;
    player.critterNumList.assign(400, 0);
    player.stampList.assign(100, true);
    core::NewMarks marks;
    auto& editor = collection::PhotoEditor::Create(engine.GetScene().Root());
    // The host holds pointers to the local catalogue and marks, and a lambda that refers to the
    // local player, so these must live as long as the editor uses them. They are filled in before
    // Init.
    editor.host.catalogue = &*catalogue;
    editor.host.player = [&player] { return &player; };
    editor.host.marks = &marks;
    editor.Init();
    // Four bytes for each pixel, 288 x 352 x 4 = 405504 in all, each set to 200: a plain, even
    // picture.
    std::vector<uint8_t> pixels(288 * 352 * 4, 200);
    editor.ResetPhoto(render::Texture::Create(288, 352, std::move(pixels)).value());
    // Advances the scene by about the given time in steps of 1/30 s, so run(1) takes about 30
    // steps.
    const auto run = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) engine.Step(1.0f / 30);
    };
    editor.Show({});
    run(1);
    editor.OpenPicker();
    run(2);
    // The picker is opened and given two seconds of steps before its first item is clicked.
    editor.Picker().ItemClicked(editor.Picker().Item(0));
    run(2);
    // Lays the stickers out in six columns and five rows. The row comes from integer division: i =
    // 7 is column 1, row 1, at x = 90 - 225 = -135 and y = 180 - 360 = -180. The grid runs from
    // -225 to 225 across and from -360 to 360 down the other axis.
    for (int i = 0; i < 30; ++i) editor.AddStamp({float(i % 6) * 90 - 225, float(i / 6) * 180 - 360});
    editor.Escape();
    run(1);
    bench::MeasureFrames(
        state, *renderer, [&] { engine.Step(1.0f / 60); },
        [&] {
            renderer->BeginFrame(255, 255, 255);
            canvas.Render(*renderer);
            renderer->EndFrame();
        });
    // Reports the number the editor really holds, so a count other than 30 shows up beside the
    // times.
    state.counters["stickers"] = double(editor.Stamps().size());
    // Drawn once more without a step, because the pixels are read while a frame is open.
    renderer->BeginFrame(255, 255, 255);
    canvas.Render(*renderer);
    if (auto frame = renderer->ReadPixels(); frame.ok()) {
        if (Status saved = render::PngWriter::Save(*frame, BB_BINARY_DIR "/photo_editor_bench.png", true); !saved)
            Log::Warning("cannot save the benchmark's frame: " + saved.error());
    }
    renderer->EndFrame();
}
BENCHMARK(BM_PhotoEditorWith30Stickers)->Unit(benchmark::kMillisecond);

}  // namespace
