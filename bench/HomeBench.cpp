// Cost of one frame of the home menu on the software renderer at 720 x 1280: the partner walking,
// the medal shelf, the menu buttons and the footer with two other players. Each iteration steps
// the scene by 1/60 s and draws it. Writes the last frame to home_frame.png in the build folder.
#include <benchmark/benchmark.h>

#include <memory>

#include "BareFrame.h"
#include "core/data/Catalogue.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "shell/Home.h"

namespace {

using namespace platform;

// Three players on the shipped tables; every route a no-op.
struct BenchHomeHost : shell::HomeHost {
    core::Catalogue catalogue;
    std::vector<core::PlayerData> slots = std::vector<core::PlayerData>(3);

    // Gathers the ids of the critter rows whose player is above 0 and deals them to the three
    // slots in turn. The catalogue is moved in first, because the rows are read from the member
    // and not from the parameter.
    explicit BenchHomeHost(core::Catalogue c) : catalogue(std::move(c)) {
        const std::vector<core::CritterData>& rows = catalogue.GetTables().critterDataList;
        std::vector<int> partners;
        for (const core::CritterData& row : rows)
            if (row.player > 0) partners.push_back(row.id);
        // The index wraps around the partners found: with two of them, slots 0, 1 and 2 get the
        // first, the second and the first again. The tables must hold at least one such row, since
        // its count is the divisor.
        for (int i = 0; i < 3; ++i) {
            slots[size_t(i)].index = i;
            slots[size_t(i)].critterId = partners[size_t(i) % partners.size()];
            // Index and critterId are set before the catalogue gets the record to update.
            catalogue.UpdatePlayerData(slots[size_t(i)], 0);
        }
        // Only slot 0 gets these two titles; it is the current player and the record later handed
        // to ResetTitleIcons.
        slots[0].titleList[1] = slots[0].titleList[2] = true;
    }
    // Points into slots, which keeps its size after construction, so the pointer stays good as
    // long as the host. GetPlayerData returns a copy instead, and changes to that copy do not
    // reach the slot.
    core::PlayerData* CurrentPlayer() override { return &slots[0]; }
    core::PlayerData GetPlayerData(int index) override { return slots[size_t(index)]; }
    const core::Catalogue& GetCatalogue() const override { return catalogue; }
    int GetNewCritterNum() override { return 1; }
    int GetNewCostumeNum() override { return 0; }
    double GetIntervalTimeSpan() override { return 0; }
    void SetEnabled(bool) override {}
    void ShowMessageDialog(core::MessageDialog::Message) override {}
    void FetchIsMigrationCompleted() override {}
    void Enter() override {}
    void EnterMigration() override {}
    void BackToTitle() override {}
    void GameStart() override {}
    void ShowCollectionCritters() override {}
    void ShowCollectionCostumes() override {}
    void ShowSettings() override {}
    void SetCurrentPlayer(const core::PlayerData&) override {}
    void BackToHome() override {}
    void AwardCostume(const core::CostumeData&) override {}
};

// Sets up renderer, texts, scene and host in that order, lets the menu settle, then measures steps
// and draws. One more frame is drawn after the measurement for the picture.
void BM_HomeMenuFrame(benchmark::State& state) {
    assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
    Result<core::Catalogue> catalogue = core::Catalogue::Load();
    // All three results are checked here, before value() is taken from any of them further down.
    if (!created || !catalogue || !Util::InitLocalize()) {
        state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
        return;
    }
    if (const core::LanguageData* english = Util::GetLanguageData(1)) {
        Util::SetDefaultLanguageData(*english);
        Util::LoadTFLocalizeData(*english);
    }
    std::unique_ptr<render::Renderer> renderer = std::move(created).value();
    // A clock with a fixed start gives code that asks for the time the same starting instant in
    // each run. It is declared before the ScopedClock that refers to it, so it is destroyed after
    // it.
    SimulatedClock clock(DateTime::FromCivil(2026, 5, 10, 10, 0, 0, DateKind::Utc));
    ScopedClock scopedClock(clock);
    // Declared before the engine it is installed into, so it outlives the engine when the function
    // ends.
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope(tweens);
    scene::Engine engine;
    tweens.InstallInto(engine);
    ui::Canvas& canvas = engine.GetScene().Root().AddComponent<ui::Canvas>();
    canvas.SetScreenSize(720, 1280);
    Util::Init(canvas);
    BenchHomeHost host(std::move(catalogue).value());
    shell::Home& home = shell::Home::Create(engine.GetScene().Root());
    // The host is connected before the icons and texts are reset and the menu is shown.
    home.Init(host);
    home.ResetTitleIcons(host.slots[0]);
    home.ResetLocalize();
    home.Show({}, false);
    // The menu opens and the partner starts its walk in; the walk itself is measured.
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);
    // Stepping and drawing are passed as separate callables, both working on the same scene and
    // renderer.
    bench::MeasureFrames(
        state, *renderer, [&] { engine.Step(1.0f / 60); },
        [&] {
            renderer->BeginFrame(255, 255, 255);
            canvas.Render(*renderer);
            renderer->EndFrame();
        });
    // The measured frames have already been ended, so the scene is drawn again without a step and
    // its pixels are read before EndFrame.
    renderer->BeginFrame(255, 255, 255);
    canvas.Render(*renderer);
    if (auto frame = renderer->ReadPixels(); frame.ok()) {
        // A failed save is only logged; the measured times stand without the picture.
        if (Status saved = render::PngWriter::Save(*frame, BB_BINARY_DIR "/home_frame.png", true); !saved)
            Log::Warning("cannot save the benchmark's frame: " + saved.error());
    }
    renderer->EndFrame();
}
BENCHMARK(BM_HomeMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
