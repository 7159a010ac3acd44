// Cost of the settings road's heaviest steps on the software renderer at 720 x 1280: building the
// credits (seven sections of names laid out, the footer and both completion pictures) and one frame
// of the language list with its twelve rows in their own fonts.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/data/Catalogue.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "players/Credits.h"
#include "players/LanguageSelector.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"

namespace {

using namespace platform;

// One player who has caught every creature of the first collection; every route a no-op.
struct BenchSettingsHost : players::SettingsHost {
    // Holds the catalogue by value, since GetCatalogue hands out a reference to it for as long as
    // the host lives.
    core::Catalogue catalogue;
    game::GameBalance balance;
    core::GlobalData global;
    core::PlayerData player;

    // The catalogue is moved into the member first, and the body then works on that member.
    // UpdatePlayerData runs before the caught marks are written, so whatever it does to the list
    // cannot undo them.
    explicit BenchSettingsHost(core::Catalogue c) : catalogue(std::move(c)) {
        player.index = 0;
        catalogue.UpdatePlayerData(player, 0);
        // Index 155 needs 156 entries, because slot 0 is not used for an id here. The list is only
        // ever lengthened: one that is already longer keeps its size.
        if (player.critterNumList.size() < 156) player.critterNumList.resize(156, 0);
        for (size_t id = 1; id <= 155; ++id) player.critterNumList[id] = 1;
        global.currentPlayerIndex = 0;
    }
    core::GlobalData& Global() override { return global; }
    core::PlayerData* CurrentPlayer() override { return &player; }
    // Answers with a copy of the one player whatever index is asked for, while CurrentPlayer gives
    // a pointer to the stored one.
    core::PlayerData GetPlayerData(int) override { return player; }
    // Dropping the write keeps the stored player as the constructor left it, so a screen saving
    // through here does not change the data for later iterations.
    void SetPlayerData(const core::PlayerData&) override {}
    bool Save() override { return true; }
    const core::Catalogue& GetCatalogue() const override { return catalogue; }
    const game::GameBalance& Balance() const override { return balance; }
    const core::RegionData* GetRegionData() const override { return nullptr; }
    int NextTouVersion() const override { return 0; }
    std::optional<std::string> GetTerms(const std::string&) const override { return std::nullopt; }
    std::optional<std::string> GetPrivacyPolicy(const std::string&) const override { return std::nullopt; }
    void SetEnabled(bool) override {}
    void ShowMessageDialog(core::MessageDialog::Message) override {}
    bool NotificationGranted() override { return true; }
    void OpenSystemSettings() override {}
    bool DeveloperBuild() const override { return false; }
    std::string VersionText() const override { return {}; }
    void HideSettings() override {}
    void ShowBrushingSetting() override {}
    void HideBrushingSetting() override {}
    void ShowOthers() override {}
    void HideOthers() override {}
    void ShowDocument(int) override {}
    void HideDocument() override {}
    void ShowCredits() override {}
    void HideCredits() override {}
    void ShowBrushingTips() override {}
    void HideBrushingTips() override {}
    void ShowInformationSetting() override {}
    void MoveToSupport() override {}
    void ShowCritterSelector(bool, bool) override {}
    void AddPlayer(int) override {}
    void SetCurrentPlayer(const core::PlayerData&) override {}
    void BackToHome() override {}
    void Entered() override {}
    bool DeletePlayerFromSettings(int) override { return false; }
    void ResetLocalize() override {}
    void ResetRestoreButton() override {}
    void ShowRestoreButton() override {}
    void HideRestoreButton() override {}
    void DeleteAllDataAndQuit() override {}
    void CrashDataAndQuit() override {}
    void CrashBackUpDataAndQuit() override {}
};

// The offscreen app canvas on the built pack, in English.
struct Stage {
    std::unique_ptr<render::Renderer> renderer;
    // A fixed simulated time keeps the date the same on every run. It is declared before
    // scopedClock, which is built from it; members are destroyed in reverse, so the clock also
    // outlives its scope.
    SimulatedClock clock{DateTime::FromCivil(2026, 5, 10, 10, 0, 0, DateKind::Utc)};
    ScopedClock scopedClock{clock};
    tween::TweenManager tweens;
    tween::ScopedTweenManager scope{tweens};
    scene::Engine engine;
    // Not owned: it points at the component that Open adds to the scene root, and is null until
    // then.
    ui::Canvas* canvas = nullptr;
    std::unique_ptr<BenchSettingsHost> host;

    // Must succeed before canvas, renderer or host is used. A failed renderer, catalogue or
    // localisation returns false before any of the three is set; the checks short-circuit, so
    // localisation is not tried after an earlier failure.
    bool Open() {
        assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        Result<core::Catalogue> catalogue = core::Catalogue::Load();
        if (!created || !catalogue || !Util::InitLocalize()) return false;
        // If there is no language data for 1, both calls are skipped and Open still goes on.
        if (const core::LanguageData* english = Util::GetLanguageData(1)) {
            Util::SetDefaultLanguageData(*english);
            Util::LoadTFLocalizeData(*english);
        }
        renderer = std::move(created).value();
        tweens.InstallInto(engine);
        canvas = &engine.GetScene().Root().AddComponent<ui::Canvas>();
        canvas->SetScreenSize(720, 1280);
        Util::Init(*canvas);
        // Comes last because it moves the catalogue out of the local result, which must not be
        // read afterwards.
        host = std::make_unique<BenchSettingsHost>(std::move(catalogue).value());
        return true;
    }
    // Each frame advances by a fixed sixtieth of a second, however long it really took: 90 frames
    // are 1.5 simulated seconds.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
    }
    void Draw() {
        renderer->BeginFrame(255, 255, 255);
        canvas->Render(*renderer);
        renderer->EndFrame();
    }
};

void BM_CreditsShow(benchmark::State& state) {
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
        // The return is needed as well as the error: host and canvas are still null here, and the
        // setup below dereferences the host.
        return;
    }
    players::Credits& credits = players::Credits::Create(stage.engine.GetScene().Root());
    credits.Init(*stage.host);
    credits.ResetLocalize();
    // Each iteration times one Show plus one engine step. Nothing is drawn, so rendering is not in
    // the figure; creating and initialising the screen is left out too.
    for (auto _ : state) {
        credits.Show({});
        // The sections replaced by this show are freed at the end of the frame.
        stage.Step(1);
    }
}
BENCHMARK(BM_CreditsShow)->Unit(benchmark::kMillisecond);

void BM_LanguageListFrame(benchmark::State& state) {
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
        return;
    }
    players::Settings& settings = players::Settings::Create(stage.engine.GetScene().Root());
    settings.Init(*stage.host);
    settings.ResetLocalize();
    settings.Show({});
    // Runs 1.5 simulated seconds after Show before the selector is opened, and as much again after
    // it, all outside the timed loop.
    stage.Step(90);
    settings.ShowLanguageSelector();
    stage.Step(90);
    // Times one engine step and one full canvas draw, with the list left open throughout.
    for (auto _ : state) {
        stage.Step(1);
        stage.Draw();
    }
}
BENCHMARK(BM_LanguageListFrame)->Unit(benchmark::kMillisecond);

}  // namespace
