/*
 * Gives the settings screen tests a common base: an in-memory host in place of the app, a
 * simulated clock, and helpers for players and the dialog. Screens receive the host through Init,
 * read their records from it, and have their requests logged for the test to check. SetUp adds the
 * root CanvasGroup through which the host locks input, so it must run before any screen uses the
 * host. A test then makes its screens and calls MakeDialog after them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../core/ScreenFixture.h"
#include "core/data/Catalogue.h"
#include "core/data/RegionData.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UIButton.h"
#include "game/GameBalance.h"
#include "platform/base/Clock.h"
#include "platform/ui/CanvasGroup.h"
#include "players/SettingsHost.h"

// The app's side of the settings screens: records in memory, the real message dialog on screen,
// and a log of every controller operation the screens asked for.
struct FakeSettingsHost : players::SettingsHost {
    core::Catalogue catalogue;
    game::GameBalance balance;
    core::GlobalData global;
    // The three player slots. An index below 0 marks a slot as empty, otherwise the index equals
    // the slot's position.
    std::vector<core::PlayerData> slots = std::vector<core::PlayerData>(3);
    std::optional<core::RegionData> region;
    int touVersion = 0;
    std::optional<std::string> terms;
    bool granted = true;
    bool developer = false;
    int saves = 0;
    int lockChanges = 0;
    platform::ui::CanvasGroup* input = nullptr;
    core::MessageDialog* dialog = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
    // Each record as it was handed to SetPlayerData, in order, so a test can see earlier versions
    // that the slot no longer holds.
    std::vector<core::PlayerData> stored;

    explicit FakeSettingsHost(core::Catalogue c) : catalogue(std::move(c)) {
        for (core::PlayerData& slot : slots) slot.index = -1;
    }

    core::GlobalData& Global() override { return global; }
    // Points into slots, so changes made through it stay. Null means that no player is current or
    // that the current slot is empty.
    core::PlayerData* CurrentPlayer() override {
        const int i = global.currentPlayerIndex;
        return i >= 0 && slots[size_t(i)].index >= 0 ? &slots[size_t(i)] : nullptr;
    }
    // Returns a copy: changes to it reach the slot only through SetPlayerData.
    core::PlayerData GetPlayerData(int slot) override { return slots[size_t(slot)]; }
    void SetPlayerData(const core::PlayerData& player) override {
        stored.push_back(player);
        // The record's own index picks the slot, so it has to be 0 to 2. An empty record with
        // index -1 cannot be stored this way.
        slots[size_t(player.index)] = player;
    }
    bool Save() override {
        ++saves;
        return true;
    }
    const core::Catalogue& GetCatalogue() const override { return catalogue; }
    const game::GameBalance& Balance() const override { return balance; }
    // The pointer leads into the optional and ends when a test resets the region. Null stands for
    // a household without a region.
    const core::RegionData* GetRegionData() const override { return region ? &*region : nullptr; }
    int NextTouVersion() const override { return touVersion; }
    // The argument is ignored, so the same text comes back whatever is asked for, and none at all
    // while terms is unset.
    std::optional<std::string> GetTerms(const std::string&) const override { return terms; }
    std::optional<std::string> GetPrivacyPolicy(const std::string&) const override { return terms; }
    void SetEnabled(bool enabled) override {
        // Counts calls, including those that repeat the present state.
        ++lockChanges;
        input->interactable = enabled;
        input->blocksRaycasts = enabled;
    }
    void ShowMessageDialog(core::MessageDialog::Message message) override {
        // The text is copied before the message is moved into the dialog, after which it could no
        // longer be relied on.
        messages.push_back(message.str);
        dialog->ShowMessageDialog(std::move(message));
    }
    bool NotificationGranted() override { return granted; }
    void OpenSystemSettings() override { calls.push_back("OpenSystemSettings"); }
    bool DeveloperBuild() const override { return developer; }
    std::string VersionText() const override { return "1.0.0 (100)"; }

    void HideSettings() override { calls.push_back("HideSettings"); }
    void ShowBrushingSetting() override { calls.push_back("ShowBrushingSetting"); }
    void HideBrushingSetting() override { calls.push_back("HideBrushingSetting"); }
    void ShowOthers() override { calls.push_back("ShowOthers"); }
    void HideOthers() override { calls.push_back("HideOthers"); }
    void ShowDocument(int docType) override { calls.push_back("ShowDocument" + std::to_string(docType)); }
    void HideDocument() override { calls.push_back("HideDocument"); }
    void ShowCredits() override { calls.push_back("ShowCredits"); }
    void HideCredits() override { calls.push_back("HideCredits"); }
    void ShowBrushingTips() override { calls.push_back("ShowBrushingTips"); }
    void HideBrushingTips() override { calls.push_back("HideBrushingTips"); }
    void ShowInformationSetting() override { calls.push_back("ShowInformationSetting"); }
    void MoveToSupport() override { calls.push_back("MoveToSupport"); }
    void ShowCritterSelector(bool reset, bool fromSetting) override {
        calls.push_back(std::string("ShowCritterSelector") + (reset ? "Reset" : "") +
                        (fromSetting ? "FromSetting" : ""));
    }
    void AddPlayer(int slot) override { calls.push_back("AddPlayer" + std::to_string(slot)); }
    void SetCurrentPlayer(const core::PlayerData& player) override {
        calls.push_back("SetCurrentPlayer" + std::to_string(player.index));
        // Only the index moves. The record passed in is not written to its slot.
        global.currentPlayerIndex = player.index;
    }
    void BackToHome() override { calls.push_back("BackToHome"); }
    void Entered() override { calls.push_back("Entered"); }
    // As the player roster does it: remove the record, the lowest remaining slot becomes current.
    bool DeletePlayerFromSettings(int slot) override {
        calls.push_back("Delete" + std::to_string(slot));
        slots[size_t(slot)] = core::PlayerData();
        // A fresh record does not count as empty by itself, so the index is set as well, as in the
        // constructor.
        slots[size_t(slot)].index = -1;
        // Worked out before the index changes below, since it is also the result.
        const bool wasCurrent = slot == global.currentPlayerIndex;
        if (wasCurrent) {
            global.currentPlayerIndex = -1;
            // With slots 0, 1 and 2 filled and 0 current, deleting 0 makes 1 current. If no player
            // is left the index stays -1 and CurrentPlayer() gives null.
            for (const core::PlayerData& p : slots)
                if (p.index >= 0) {
                    global.currentPlayerIndex = p.index;
                    break;
                }
        }
        ++saves;
        return wasCurrent;
    }
    // What the app's relabelling of every screen does here.
    std::function<void()> relabel;
    void ResetLocalize() override {
        calls.push_back("ResetLocalize");
        if (relabel) relabel();
    }
    void ResetRestoreButton() override {}
    void ShowRestoreButton() override { calls.push_back("ShowRestoreButton"); }
    void HideRestoreButton() override { calls.push_back("HideRestoreButton"); }
    void DeleteAllDataAndQuit() override { calls.push_back("DeleteAllDataAndQuit"); }
    void CrashDataAndQuit() override { calls.push_back("CrashDataAndQuit"); }
    void CrashBackUpDataAndQuit() override { calls.push_back("CrashBackUpDataAndQuit"); }

    // Compares whole entries, so a number that belongs to the call must be included, as in
    // "ShowDocument1".
    bool Called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
    bool Locked() const { return !input->interactable; }
};

inline core::Catalogue ShippedCatalogue() {
    platform::Result<core::Catalogue> loaded = core::Catalogue::Load();
    EXPECT_TRUE(loaded) << loaded.error();
    return std::move(loaded).value();
}

// A settings screen test on the offscreen app canvas: the fake host, the message dialog, the
// shipped tables, and helpers to switch the language and press the dialog's buttons.
class SettingsFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A fixed time keeps dates and ages the same in every run. A player with the default birth
        // date of 12 April 2019 is 7 years old.
        clock.SetUtcNow(platform::DateTime::FromCivil(2026, 5, 10, 10, 0, 0, platform::DateKind::Utc));
        // Sits on the root, above every screen, so one switch locks them all.
        host.input = &engine.GetScene().Root().AddComponent<platform::ui::CanvasGroup>();
        AddSounds({"Se_Ui_Click01", "Se_Ui_Cancel", "Se_Ui_CheckOn", "Se_Ui_CheckOff", "Se_Ui_Notice"});
    }
    void TearDown() override {
        // The screens go while the fake host still exists: a picker left open answers as it closes.
        platform::scene::Scene& scene = engine.GetScene();
        for (const auto& child : scene.Root().Children()) scene.Destroy(*child);
        // Completes the destruction here, before the base class takes down the engine.
        scene.FlushDestroyed();
        // The language outlives a single test, so it goes back to English for the next one.
        UseLanguage(1);
        ScreenFixture::TearDown();
    }
    // Call after the screens are made, so the dialog draws above them.
    void MakeDialog() {
        host.dialog = &core::MessageDialog::Create(engine.GetScene().Root());
        // The dialog locks input through the host like the screens do, so its locks show in
        // Locked() and lockChanges too.
        host.dialog->setInputEnabled = [this](bool on) { host.SetEnabled(on); };
        host.dialog->Init();
    }

    // Gives the n-th critter that can be a partner and starts over at the end of the list: with 5
    // partners, n = 7 gives the one at index 2. The tables must hold at least one.
    int PartnerId(size_t n) const {
        std::vector<int> partners;
        for (const core::CritterData& row : host.catalogue.GetTables().critterDataList)
            if (row.player > 0) partners.push_back(row.id);
        return partners.at(n % partners.size());
    }
    // Replaces whatever the slot held. The returned reference is the slot itself, so a test can go
    // on changing the player.
    core::PlayerData& AddPlayer(int slot, int birthYear = 2019) {
        core::PlayerData& player = host.slots[size_t(slot)];
        player = core::PlayerData();
        player.index = slot;
        player.critterId = PartnerId(size_t(slot));
        player.birthYear = birthYear;
        player.birthMonth = 4;
        player.birthDay = 12;
        host.catalogue.UpdatePlayerData(player, 0);
        // The first player added becomes current, and later ones leave that choice alone.
        if (host.global.currentPlayerIndex < 0) host.global.currentPlayerIndex = slot;
        return player;
    }

    // Runs the OK action directly instead of tapping, then gives the dialog time to close.
    void PressDialogOk() {
        ASSERT_TRUE(host.dialog->IsOpen());
        host.dialog->OkAction();
        Run(0.6f);
    }

    platform::SimulatedClock clock;
    // Declared after the clock, so it is destroyed first and does not outlive the clock it refers
    // to.
    platform::ScopedClock scopedClock{clock};
    FakeSettingsHost host{ShippedCatalogue()};
};

// A button a finger can press now: its own switch and every group above it allow it.
inline bool Pressable(const core::UIButton& button) {
    // Both checks are needed: while the host has locked the root group, a button's own switch can
    // still be on.
    return button.IsInteractable() && platform::ui::CanvasGroup::AllowsInteraction(button.GetNode());
}

// Languages the screenshots are taken in: English, Japanese, Thai, Hindi.
struct ShotLanguage {
    int id;
    const char* suffix;
};
inline constexpr ShotLanguage ShotLanguages[] = {{1, "en"}, {8, "ja"}, {11, "th"}, {12, "hi"}};
