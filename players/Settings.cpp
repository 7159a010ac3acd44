/*
 * Runs the settings screen: a menu, six panels beside it, and the moves between them. A move sets
 * the navigator's status, plays a sound and usually chains the hiding of one panel to the showing
 * of the next through completion callbacks. Input is switched off through the host when such a
 * move starts and on again by its last callback, so a callback that gets dropped leaves the screen
 * without input. Create comes first, then Init, which hands over the host that the moves rely on.
 */
#include "players/Settings.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "players/DeveloperSettingsPanel.h"
#include "players/LanguageSelector.h"
#include "players/PlayerDeleteConfirm.h"
#include "players/PlayerProfile.h"
#include "players/PlayerSelector.h"
#include "players/PlayerSlots.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"
#include "players/SoundSetting.h"

using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float MenuButtonStep = 124.0f;
// The slots and names in Create, the buttons in MenuButton and the labels in ResetLocalize are
// parallel lists of this length; a new menu entry must go at the same place in them.
constexpr int MenuButtonCount = 5;

}  // namespace

Settings& Settings::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    // Each panel brings its own backdrop: while the partner selector or the new player's steps
    // are in front, the settings show nothing over them.
    UiBuilder root = SettingsKit::Panel(parentBuilder, "Settings", false);
    Settings& settings = root.Node().AddComponent<Settings>();

    UiBuilder menu = root.Child("Menu");
    menu.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .Image(SettingsKit::Backdrop())
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.2f)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    settings.menu_ = &menu.Node();
    settings.uiHeading_ = menu.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    // The tray is 124 * 5 + 60 = 680 high, which leaves the five button steps a margin of 60.
    settings.uiTray_ = &SettingsKit::Tray(menu, "Tray", {640, MenuButtonStep * MenuButtonCount + 60});
    settings.uiTray_->GetNode().Rect().anchoredPosition = {0, 110};
    UiBuilder buttons = SettingsKit::TrayContent(*settings.uiTray_);
    core::UIButton** slots[] = {&settings.brushingSettingButton_, &settings.playerProfileButton_,
                                &settings.playerSelectorButton_, &settings.languageSelectorButton_,
                                &settings.othersButton_};
    const char* names[] = {"BrushingSetting", "PlayerProfile", "PlayerSelector", "LanguageSelector", "Others"};
    for (int i = 0; i < MenuButtonCount; ++i) {
        core::UIButton& button = SettingsKit::TextButton(buttons, names[i],
                                                         i == MenuButtonCount - 1 ? core::UIStyle::ColorIndexWhite
                                                                                  : core::UIStyle::ColorIndexNormal,
                                                         {540, 100});
        // The 2.0f is the middle index of five buttons: i = 0 lies at 238, i = 2 at -10 and i = 4
        // at -258. Another button count needs another middle.
        button.GetNode().Rect().anchoredPosition = {0, MenuButtonStep * (2.0f - static_cast<float>(i)) - 10};
        *slots[i] = &button;
    }
    settings.developerSettingsButton_ =
        &SettingsKit::TextButton(menu, "Developer", core::UIStyle::ColorIndexDarkGray, {300, 80}, 30.0f);
    settings.developerSettingsButton_->GetNode().Rect().anchoredPosition = {0, -440};
    settings.backButton_ = &SettingsKit::BackButton(menu, {90, 90});

    // The panels are children of the root and not of the menu, so fading the menu's canvas group
    // leaves them visible.
    settings.developerSettings_ = &DeveloperSettingsPanel::Create(root.Node());
    settings.playerProfile_ = &PlayerProfile::Create(root.Node());
    settings.playerSelector_ = &PlayerSelector::Create(root.Node());
    settings.playerDeleteConfirm_ = &PlayerDeleteConfirm::Create(root.Node());
    settings.languageSelector_ = &LanguageSelector::Create(root.Node());
    settings.soundSetting_ = &SoundSetting::Create(root.Node());
    return settings;
}

// The index is not checked and must lie from 0 to MenuButtonCount - 1.
core::UIButton& Settings::MenuButton(int index) const {
    core::UIButton* buttons[] = {brushingSettingButton_, playerProfileButton_, playerSelectorButton_,
                                 languageSelectorButton_, othersButton_};
    return *buttons[index];
}

// Call this once, before the other methods: the listeners add up, and they reach the host through
// host_, which is not owned and must outlive them.
void Settings::Init(SettingsHost& host) {
    host_ = &host;
    uiTray_->SetLabelActive(false);
    backButton_->AddListener([this] { host_->HideSettings(); });
    brushingSettingButton_->AddListener([this] { host_->ShowBrushingSetting(); });
    playerProfileButton_->AddListener([this] { ShowPlayerProfile(); });
    playerSelectorButton_->AddListener([this] { ShowPlayerSelector(); });
    languageSelectorButton_->AddListener([this] { ShowLanguageSelector(); });
    othersButton_->AddListener([this] { host_->ShowOthers(); });
    // Only a developer build reaches the developer panel; a shipped one keeps the switches as
    // they start.
    developerSettingsButton_->GetNode().SetActive(host.DeveloperBuild());
    if (host.DeveloperBuild()) developerSettingsButton_->AddListener([this] { ShowDeveloperSettings(); });
    developerSettings_->Init(*this);
    playerProfile_->Init(*this);
    playerSelector_->Init(*this);
    languageSelector_->Init(*this);
    playerDeleteConfirm_->Init(*this);
    soundSetting_->Init(*this);
    // The settings start hidden, with soon set for the animation. Hide uses host_, so it cannot
    // run before the first line of this method.
    Hide({}, true);
}

void Settings::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Menu", "Menu"));
    const char* labels[] = {"Menu_01", "Menu_02", "Menu_03", "Menu_04", "Menu_05"};
    for (int i = 0; i < MenuButtonCount; ++i) MenuButton(i).SetLabel(Util::GetLocalizeText("Menu", labels[i]));
    developerSettingsButton_->SetLabel(Util::GetLocalizeText("DebugMenu", "DebugMenu"));
    playerProfile_->ResetLocalize();
    playerSelector_->ResetLocalize();
    playerDeleteConfirm_->ResetLocalize();
    languageSelector_->ResetLocalize();
    developerSettings_->ResetLocalize();
    soundSetting_->ResetLocalize();
}

// The navigator picks what opens, so the settings can come back to the selector or the profile
// instead of the menu. reset is passed to those two panels and has no effect on the menu.
void Settings::Show(std::function<void()> action, bool reset) {
    Util::PlayTweenAnimations(GetNode(), "Show");
    switch (navigator_.PanelToShow()) {
        case SettingsNavigator::Panel::PlayerSelector: playerSelector_->Show(std::move(action), reset); return;
        case SettingsNavigator::Panel::PlayerProfile: playerProfile_->Show(std::move(action), reset); return;
        case SettingsNavigator::Panel::Menu: ShowMenu(std::move(action)); return;
    }
}

void Settings::Hide(std::function<void()> action, bool soon) {
    host_->HideRestoreButton();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void Settings::Escape() {
    using Back = SettingsNavigator::BackAction;
    // Delete mode is passed in because it is the selector's own state.
    switch (navigator_.Escape(playerSelector_->IsDeleteMode())) {
        case Back::HideSettings: host_->HideSettings(); return;
        case Back::HidePlayerProfile: HidePlayerProfile(); return;
        case Back::HidePlayerSelector: HidePlayerSelector(); return;
        case Back::SelectMode:
            core::SoundManager::Play("Se_Ui_Cancel");
            playerSelector_->SelectMode();
            return;
        case Back::HideLanguageSelector: HideLanguageSelector(); return;
        case Back::HideDeveloperSettings: HideDeveloperSettings(); return;
        case Back::HideSoundSetting: HideSoundSetting(); return;
        case Back::CancelPlayerDelete: HidePlayerDeleteConfirm(false); return;
    }
}

// Opens the menu in stages: the fade, then heading and tray, then the buttons once the tray is
// done. action rides on the back button, so callers that switch input on in it keep taps off until
// that button has shown.
void Settings::ShowMenu(std::function<void()> action) {
    navigator_.status = State::MAIN;
    core::AnalyticsEventManager::SetScreenName("Settings");
    uiHeading_->Reset();
    backButton_->Reset();
    developerSettingsButton_->Reset();
    uiTray_->Reset();
    host_->ResetRestoreButton();
    Util::PlayTweenAnimations(*menu_, "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, ShowDuration);
        uiTray_->Show(
            [this, action = std::move(action)]() mutable {
                if (host_->DeveloperBuild()) developerSettingsButton_->Show({}, ShowDuration);
                backButton_->Show(std::move(action), ShowDuration);
                host_->ShowRestoreButton();
            },
            ShowDuration);
    });
}

void Settings::HideMenu(std::function<void()> action) {
    host_->HideRestoreButton();
    Util::PlayTweenAnimations(*menu_, "Hide", std::move(action));
}

// show is handed a completion callback and must pass it on, since that callback is what switches
// input back on. The nesting fixes the order: the menu fades out first, then show runs.
void Settings::OpenPanel(State state, std::function<void(std::function<void()>)> show) {
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    navigator_.Open(state);
    if (state == State::LANGUAGE_SELECTOR) core::AnalyticsEventManager::SetScreenName("LanguageSelector");
    HideMenu([this, show = std::move(show)] { show([this] { host_->SetEnabled(true); }); });
}

// The caller must have switched input off already; this method just switches it on again, after
// the menu has returned.
void Settings::ClosePanel(std::function<void(std::function<void()>)> hide, bool relabel) {
    core::SoundManager::Play("Se_Ui_Click01");
    hide([this, relabel] {
        // Relabelling waits until the panel is gone and comes before ShowMenu, so new texts are in
        // place when the menu appears.
        if (relabel) host_->ResetLocalize();
        ShowMenu([this] { host_->SetEnabled(true); });
    });
}

void Settings::ShowPlayerProfile() {
    OpenPanel(State::PLAYER_PROFILE,
              [this](std::function<void()> done) { playerProfile_->Show(std::move(done), true); });
}

void Settings::HidePlayerProfile() {
    host_->SetEnabled(false);
    // The gender is read from the panel before it closes and stored in the current player's
    // record. With no current player the save is skipped, but the panel still closes.
    if (core::PlayerData* player = host_->CurrentPlayer()) {
        player->gender = playerProfile_->GetGender();
        host_->SetPlayerData(*player);
        (void)host_->Save();
    }
    ClosePanel([this](std::function<void()> done) { playerProfile_->Hide(std::move(done)); }, false);
}

void Settings::ShowPlayerSelector() {
    OpenPanel(State::PLAYER_SELECTOR,
              [this](std::function<void()> done) { playerSelector_->Show(std::move(done), true); });
}

void Settings::HidePlayerSelector() {
    host_->SetEnabled(false);
    ClosePanel([this](std::function<void()> done) { playerSelector_->Hide(std::move(done)); }, false);
}

void Settings::ShowLanguageSelector() {
    OpenPanel(State::LANGUAGE_SELECTOR,
              [this](std::function<void()> done) { languageSelector_->Show(std::move(done)); });
}

void Settings::HideLanguageSelector() {
    host_->SetEnabled(false);
    const core::LanguageData* chosen = languageSelector_->List().Commit(host_->Global());
    // When Commit returns null, the save, the event and the change of default language are
    // skipped; the panel closes either way.
    if (chosen != nullptr) {
        (void)host_->Save();
        core::AnalyticsEventManager::LanguageSelected(chosen->language);
    }
    core::SoundManager::Play("Se_Ui_Click01");
    // The default language must be set before ResetLocalize runs in the callback below, or the
    // texts would be fetched in the old one.
    if (chosen != nullptr) Util::SetDefaultLanguageData(*chosen);
    languageSelector_->Hide([this] {
        host_->ResetLocalize();
        ShowMenu([this] { host_->SetEnabled(true); });
    });
}

void Settings::ShowDeveloperSettings() {
    OpenPanel(State::DEVELOPER_SETTINGS,
              [this](std::function<void()> done) { developerSettings_->Show(std::move(done)); });
}

void Settings::HideDeveloperSettings() {
    host_->SetEnabled(false);
    ClosePanel([this](std::function<void()> done) { developerSettings_->Hide(std::move(done)); }, true);
}

// Starts from the developer panel, not the menu, so OpenPanel, which would fade the menu out, does
// not fit; the status is written directly.
void Settings::ShowSoundSetting() {
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    navigator_.status = State::SOUND_SETTINGS;
    developerSettings_->Hide([this] { soundSetting_->Show([this] { host_->SetEnabled(true); }); });
}

void Settings::HideSoundSetting() {
    host_->SetEnabled(false);
    // Leaving the panel by Escape also comes through here, so its values are committed then too.
    soundSetting_->Commit();
    core::SoundManager::Play("Se_Ui_Click01");
    navigator_.status = State::DEVELOPER_SETTINGS;
    soundSetting_->Hide([this] { developerSettings_->Show([this] { host_->SetEnabled(true); }); });
}

// The confirmation opens while the selector stays shown, so cancelling just has to hide it again.
void Settings::ShowPlayerDeleteConfirm(const core::PlayerData& player) {
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    navigator_.status = State::PLAYER_DELETE_CONFIRM;
    core::AnalyticsEventManager::SetScreenName("PlayerDeleteConfirm");
    playerDeleteConfirm_->Show(player, [this] { host_->SetEnabled(true); });
}

// Closes the confirmation; ok tells whether to delete. The deletion waits for the hide animation
// to finish, and a cancel ends there by switching input on again.
void Settings::HidePlayerDeleteConfirm(bool ok) {
    host_->SetEnabled(false);
    navigator_.status = State::PLAYER_SELECTOR;
    core::SoundManager::Play(ok ? "Se_Ui_Click01" : "Se_Ui_Cancel");
    playerDeleteConfirm_->Hide([this, ok] {
        core::AnalyticsEventManager::SetScreenName("PlayerSelector");
        if (!ok) {
            host_->SetEnabled(true);
            return;
        }
        const int slot = playerDeleteConfirm_->GetPlayerData().index;
        const bool wasCurrent = host_->DeletePlayerFromSettings(slot);
        core::PlayerData empty;
        // An index of -1 marks a slot without a player, the same rule that the occupancy loop
        // below tests with index >= 0.
        empty.index = -1;
        // Occupancy is read after DeletePlayerFromSettings, as PlayerSlots::Deleted expects. If
        // slots 0 and 2 were taken and the current player in 0 goes, left is {false, false, true}
        // and the ending switches to slot 2.
        PlayerSlots::Occupancy left{};
        for (int i = 0; i < PlayerSlots::SlotCount; ++i)
            left[static_cast<size_t>(i)] = host_->GetPlayerData(i).index >= 0;
        playerSelector_->ResetItem(slot, empty);
        playerSelector_->SelectMode();
        const PlayerSlots::Ending ending = PlayerSlots::Deleted(left, wasCurrent);
        if (ending.fadeMusic) core::SoundManager::StopMusic(core::SoundManager::MusicFadeOut);
        host_->ShowMessageDialog({.str = Util::GetLocalizeText("SaveData", "SaveData_Delete_13"),
                                  .okAction =
                                      [this, ending] {
                                          // ending is captured by value because this runs on the
                                          // notice's OK, after the enclosing callback has
                                          // returned.
                                          switch (ending.after) {
                                              case PlayerSlots::AfterDelete::StayInList: return;
                                              case PlayerSlots::AfterDelete::SwitchToFirst:
                                                  PlayerChanged(host_->GetPlayerData(ending.switchTo));
                                                  return;
                                              case PlayerSlots::AfterDelete::FirstPlayerSteps:
                                                  host_->SetEnabled(false);
                                                  navigator_.status = State::MAIN;
                                                  // The selector hides first, then the settings, and
                                                  // the host goes on to Entered when both are gone.
                                                  playerSelector_->Hide([this] { Hide([this] { host_->Entered(); }); });
                                                  return;
                                          }
                                      },
                                  .buttonMode = core::MessageDialog::ButtonModeOk});
    });
}

// Switches to another player and goes home. The host gets the new current player once the settings
// have faded out, not while they are still on screen.
void Settings::PlayerChanged(const core::PlayerData& player) {
    host_->SetEnabled(false);
    core::SoundManager::StopMusic(core::SoundManager::MusicFadeOut);
    navigator_.status = State::MAIN;
    // player is copied into the callback because the reference may be gone by the time the
    // animation ends.
    Hide([this, player] {
        host_->SetCurrentPlayer(player);
        playerSelector_->Hide({}, true);
        host_->BackToHome();
    });
}

void Settings::ResetAndSelectPlayerSelectorItem(const core::PlayerData& player) {
    // The player's own index serves as the slot, and the row gets the new record before it is
    // selected.
    playerSelector_->ResetItem(player.index, player);
    playerSelector_->SelectItem(player.index);
    navigator_.status = State::MAIN;
}

}  // namespace players
