// The screens the controller owns, the input lock and the Back key.
#include "collection/CollectionCostumes.h"
#include "collection/CollectionCritters.h"
#include "collection/CostumeAcquired.h"
#include "collection/PhotoEditor.h"
#include "collection/PhotoSelector.h"
#include "collection/ScreenshotManager.h"
#include "collection/StampAcquired.h"
#include "collection/TitleAcquired.h"
#include "core/text/UtilText.h"
#include "core/ui/Cover.h"
#include "core/ui/DiskspaceDialog.h"
#include "core/ui/Loading.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/Transition.h"
#include "game/GameController.h"
#include "game/SessionHost.h"
#include "game/SessionView.h"
#include "platform/device/Application.h"
#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "players/Agreement.h"
#include "players/BirthSetting.h"
#include "players/BrushingSetting.h"
#include "players/BrushingTips.h"
#include "players/Credits.h"
#include "players/CritterSelector.h"
#include "players/Document.h"
#include "players/GenderSetting.h"
#include "players/InformationSetting.h"
#include "players/Migration.h"
#include "players/Others.h"
#include "players/Settings.h"
#include "shell/Advice.h"
#include "shell/CollectionFlow.h"
#include "shell/ConsentFlow.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/Launch.h"
#include "shell/MainController.h"
#include "shell/MigrationFlow.h"
#include "shell/PhotoFlow.h"
#include "shell/PlayersFlow.h"
#include "shell/RestoreButton.h"
#include "shell/ResultSuccess.h"
#include "shell/SessionFlow.h"
#include "shell/SettingsFlow.h"

namespace shell {

// Screens are built in draw order: the session's world at the back, the screens above it, the
// shared overlays on top.
void MainController::BuildScreens(platform::scene::Node& root) {
    // Input for the whole screen tree goes through this one group: SetEnabled writes it and
    // Enabled reads it. It is fetched before any screen is built because the message dialog gets a
    // callback into SetEnabled further down, and SetEnabled does nothing while inputGroup_ is
    // null. A group already on the root is reused rather than doubled.
    inputGroup_ = root.GetComponent<platform::ui::CanvasGroup>();
    if (inputGroup_ == nullptr) inputGroup_ = &root.AddComponent<platform::ui::CanvasGroup>();
    // The lambda reads sessionFlow_ when it runs, not here, so the flow has to exist by the first
    // request for a host. Setting the factory ahead of Create means it is in place whenever the
    // game controller asks.
    game::GameController::SetAppHostFactory([this] { return sessionFlow_->MakeHost(); });
    // Create returns a reference, here and below, and the controller keeps its address. Nothing in
    // this function deletes a screen, so the pointers are good only as long as the screens
    // themselves.
    gameController = &game::GameController::Create(root);
    home = &shell::Home::Create(root);
    // Over home's background, which shows from start-up on.
    launch = &Launch::Create(root);
    agreement = &players::Agreement::Create(root);
    // Has to come before the restore button, which is built on settings->Menu() and not on the
    // root.
    settings = &players::Settings::Create(root);
    brushingSetting = &players::BrushingSetting::Create(root);
    others = &players::Others::Create(root);
    document = &players::Document::Create(root);
    brushingTips = &players::BrushingTips::Create(root);
    credits = &players::Credits::Create(root);
    informationSetting = &players::InformationSetting::Create(root);
    critterSelector = &players::CritterSelector::Create(root);
    birthSetting = &players::BirthSetting::Create(root);
    genderSetting = &players::GenderSetting::Create(root);
    // Under the settings menu's tray of buttons.
    restoreButton = &RestoreButton::Create(settings->Menu(), {0, -292});
    collectionCritters = &collection::CollectionCritters::Create(root);
    collectionCostumes = &collection::CollectionCostumes::Create(root);
    advice = &Advice::Create(root);
    screenshotManager = &collection::ScreenshotManager::Create(root);
    photoSelector = &collection::PhotoSelector::Create(root);
    photoEditor = &collection::PhotoEditor::Create(root);
    resultSuccess = &ResultSuccess::Create(root);
    costumeAcquired = &collection::CostumeAcquired::Create(root);
    stampAcquired = &collection::StampAcquired::Create(root);
    titleAcquired = &collection::TitleAcquired::Create(root);
    migration = &players::Migration::Create(root);
    // From here on each piece covers the ones before it: the message dialog lies over the cover
    // and the transition, and the disk space dialog over everything.
    cover = &core::Cover::Create(root);
    transition = &core::Transition::Create(root);
    messageDialog = &core::MessageDialog::Create(root);
    // The dialog switches input through SetEnabled rather than on the group itself, so a dialog
    // that closes during a wipe also waits for the wipe to go.
    messageDialog->setInputEnabled = [this](bool enabled) { SetEnabled(enabled); };
    loading = &core::Loading::Create(root);
    diskspaceDialog = &core::DiskspaceDialog::Create(root);
}

// Every screen wires its buttons and hides, in the fixed start-up order; the flows wire their
// screens first.
void MainController::InitScreens() {
    playersFlow_->Wire();
    sessionFlow_->Wire();
    collectionFlow_->Wire();
    photoFlow_->Wire();
    migrationFlow_->InitMigrationService();

    launch->Init();
    cover->Init();
    // The flows and the catalogue are dereferenced here and below without a check, so they must
    // have been made before InitScreens runs.
    agreement->Init(*entryFlow_, catalogue->GetTables().regionDataList);
    home->Init(*homeFlow_);
    settings->Init(*settingsFlow_);
    brushingSetting->Init(*settingsFlow_);
    others->Init(*settingsFlow_);
    document->Init(*settingsFlow_);
    brushingTips->Init(*settingsFlow_);
    credits->Init(*settingsFlow_);
    informationSetting->Init(*consentFlow_);
    critterSelector->Init();
    birthSetting->Init();
    genderSetting->Init();
    collectionCritters->Init();
    collectionCostumes->Init();
    // The session's view takes over the stage opening that the costumes screen reports. It is read
    // after that screen's Init and handed on before gameController->Init, so keep the pair between
    // the two.
    const platform::Vec2 stage = collectionCostumes->StageOpening();
    gameController->View().SetStageOpening(stage.x, stage.y);
    advice->Init();
    photoSelector->Init();
    photoEditor->Init();
    resultSuccess->Init();
    costumeAcquired->Init();
    stampAcquired->Init();
    titleAcquired->Init();
    // The message dialog initialised itself when built: start-up failures speak through it
    // before this point, and a second Init would wire its buttons twice.
    migration->Init(*migrationFlow_);
    loading->Init();
    transition->Init();
    // The other half of the wait in SetEnabled: a request to open input during the wipe is only
    // noted in inputAfterWipe_, and this callback carries it out. It goes through SetEnabled
    // again, so IsUncovering must already be false when the transition calls it; otherwise the
    // request would be noted once more with nothing left to carry it out.
    transition->onUncovered = [this] {
        if (inputAfterWipe_) SetEnabled(true);
    };
    gameController->Init();
    restoreButton->Init();
    // Hiding screens may have opened input (the dialog's hide does); it stays off until the
    // first screen has shown.
    SetEnabled(false);
}

// The text table for Util::defaultLanguageData is loaded before any screen is reset, because a
// screen that fetched its texts earlier would get them from the old table. A caller changing the
// language therefore sets defaultLanguageData first and calls this afterwards.
void MainController::ResetLocalize() {
    Util::LoadTFLocalizeData(Util::defaultLanguageData);
    launch->ResetLocalize();
    agreement->ResetLocalize();
    home->ResetLocalize();
    settings->ResetLocalize();
    brushingSetting->ResetLocalize();
    others->ResetLocalize();
    brushingTips->ResetLocalize();
    credits->ResetLocalize();
    informationSetting->ResetLocalize();
    critterSelector->ResetLocalize();
    birthSetting->ResetLocalize();
    genderSetting->ResetLocalize();
    collectionCritters->ResetLocalize();
    advice->ResetLocalize();
    photoEditor->ResetLocalize();
    photoSelector->ResetLocalize();
    resultSuccess->ResetLocalize();
    migration->ResetLocalize();
    costumeAcquired->ResetLocalize();
    stampAcquired->ResetLocalize();
    titleAcquired->ResetLocalize();
}

// Reads the group's real state, so it is false before BuildScreens and also during a wipe for
// which SetEnabled(true) has already been called.
bool MainController::Enabled() const { return inputGroup_ != nullptr && inputGroup_->interactable; }

// A plain switch, not a counter: the last call wins. After two calls with false, a single call
// with true opens input again, so a chain of steps should open it only at its end. Calls made
// before BuildScreens have no effect.
void MainController::SetEnabled(bool enabled) {
    if (inputGroup_ == nullptr) return;
    // A chain may finish while the wipe still uncovers its screen: input waits for the wipe to
    // go, or a tap would land on the wipe over a screen that cannot be seen whole yet.
    inputAfterWipe_ = enabled && transition != nullptr && transition->IsUncovering();
    // Traced through: SetEnabled(true) during the wipe sets the flag and writes false to the
    // group; onUncovered then calls again, the flag becomes false and the group opens. A
    // SetEnabled(false) during the wipe clears the flag, so the end of the wipe leaves input shut.
    if (inputAfterWipe_) enabled = false;
    // The two flags change together. Enabled looks at interactable alone, so setting one without
    // the other would make its answer misleading.
    inputGroup_->interactable = enabled;
    inputGroup_->blocksRaycasts = enabled;
}

void MainController::ShowMessageDialog(core::MessageDialog::Message message) {
    messageDialog->ShowMessageDialog(std::move(message));
}

// Back is acted on only while input is open, which keeps it from cutting into a running chain of
// hides and shows; nothing here stores a release that came while input was shut. ReportFailedSave
// runs on every update, whatever the input lock says.
void MainController::Update() {
    auto* events = GetNode().GetComponent<platform::ui::EventSystem>();
    if (events != nullptr && events->BackKeyReleased() && Enabled()) OnBackReleased();
    ReportFailedSave();
}

// Back closes a dialog, steps a screen back or asks before quitting, by the screen in front.
// Award, advice and result dialogs close as their OK buttons do, so the award queue goes on.
void MainController::OnBackReleased() {
    // Asked before status, because opening a message dialog leaves status on the screen beneath.
    // Without this, Back over the quit question on the title would ask to quit again instead of
    // going to the dialog.
    if (messageDialog->IsOpen()) {
        messageDialog->Escape();
        return;
    }
    // There is no default case, so a state without its own case makes Back do nothing. A new State
    // needs an entry here and a name in StateName.
    switch (status) {
        // The only state in which Back quits at once, without the question.
        case State::DISKSPACE: Quit(); break;
        case State::LAUNCH:
        case State::TITLE:
        case State::ENTER:
        case State::ENTER_MIGRATION:
        case State::FIRST_INFORMATION_SETTING: AskQuit(); break;
        case State::AGREEMENT:
            // The agreement handles Back first, and the quit question follows only if its Escape
            // returns true.
            if (agreement->Escape()) AskQuit();
            break;
        case State::HOME: entryFlow_->BackToTitle(true); break;
        case State::GAME:
            if (gameController != nullptr) gameController->Escape();
            break;
        case State::RESULT_SUCCESS: sessionFlow_->HideResultSuccess(); break;
        case State::COSTUME_ACQUIRED:
        case State::COSTUME_ACQUIRED_SPECIAL: sessionFlow_->HideCostumeAcquired(); break;
        case State::STAMP_ACQUIRED: sessionFlow_->HideStampAcquired(); break;
        case State::TITLE_ACQUIRED: sessionFlow_->HideTitleAcquired(); break;
        case State::ADVICE: sessionFlow_->HideAdvice(); break;
        case State::PHOTO_SELECTOR: photoSelector->Escape(); break;
        case State::PHOTO_EDITOR:
        case State::COSTUME_PHOTO_EDITOR: photoEditor->Escape(); break;
        case State::SETTINGS: settings->Escape(); break;
        case State::FIRST_BRUSHING_SETTING:
        case State::BRUSHING_SETTING: settingsFlow_->HideBrushingSetting(); break;
        case State::OTHERS: settingsFlow_->HideOthers(); break;
        case State::BRUSHING_TIPS: brushingTips->Escape(); break;
        case State::DOCUMENT: settingsFlow_->HideDocument(); break;
        case State::CREDITS: settingsFlow_->HideCredits(); break;
        case State::INFORMATION_SETTING: consentFlow_->HideInformationSetting(); break;
        case State::ADDPLAYER_CRITTER:
            // The first player's first step: there is nothing to go back to.
            if (globalData.currentPlayerIndex < 0) {
                AskQuit();
            } else {
                playersFlow_->HideCritterSelector(false);
            }
            break;
        // Unlike the state above, this one does not look at currentPlayerIndex: Back leaves the
        // critter selector in either case.
        case State::ADDPLAYER_CRITTER_FROM_SETTING: playersFlow_->HideCritterSelector(false); break;
        case State::ADDPLAYER_BIRTH: playersFlow_->HideBirthSetting(false); break;
        case State::ADDPLAYER_GENDER: playersFlow_->HideGenderSetting(false); break;
        case State::COLLECTION_CRITTERS: collectionCritters->Escape(); break;
        case State::COLLECTION_COSTUMES: collectionFlow_->HideCollectionCostumes(); break;
        case State::MIGRATION: migration->Escape(); break;
    }
}

// Only an OK action is passed, so cancelling runs no code of the controller and status stays as it
// was.
void MainController::AskQuit() {
    ShowMessage("End", "End_01", core::MessageDialog::ButtonModeOkCancel, [this] { Quit(); });
}

// The enum's number is the index, so the names must stand in the order in which State declares its
// values. A surplus name does not compile, but a missing one does: the last entries would be empty
// and the names after the gap would shift by one. The array is static, so the returned views stay
// valid.
std::string_view MainController::StateName(State state) {
    static constexpr std::array<std::string_view, StateCount> names{"DISKSPACE",
                                                                    "LAUNCH",
                                                                    "TITLE",
                                                                    "ENTER",
                                                                    "ENTER_MIGRATION",
                                                                    "AGREEMENT",
                                                                    "HOME",
                                                                    "GAME",
                                                                    "RESULT_SUCCESS",
                                                                    "COSTUME_ACQUIRED",
                                                                    "COSTUME_ACQUIRED_SPECIAL",
                                                                    "STAMP_ACQUIRED",
                                                                    "TITLE_ACQUIRED",
                                                                    "ADVICE",
                                                                    "PHOTO_SELECTOR",
                                                                    "PHOTO_EDITOR",
                                                                    "COSTUME_PHOTO_EDITOR",
                                                                    "SETTINGS",
                                                                    "FIRST_BRUSHING_SETTING",
                                                                    "BRUSHING_SETTING",
                                                                    "OTHERS",
                                                                    "BRUSHING_TIPS",
                                                                    "DOCUMENT",
                                                                    "CREDITS",
                                                                    "FIRST_INFORMATION_SETTING",
                                                                    "INFORMATION_SETTING",
                                                                    "ADDPLAYER_CRITTER",
                                                                    "ADDPLAYER_CRITTER_FROM_SETTING",
                                                                    "ADDPLAYER_BIRTH",
                                                                    "ADDPLAYER_GENDER",
                                                                    "COLLECTION_CRITTERS",
                                                                    "COLLECTION_COSTUMES",
                                                                    "MIGRATION"};
    // The first state gives index 0 and \"DISKSPACE\"; an index equal to StateCount is already
    // past the end and gives \"UNKNOWN\". A negative value turns into a huge size_t, so the one
    // comparison catches it too.
    const auto index = static_cast<size_t>(state);
    return index < names.size() ? names[index] : "UNKNOWN";
}

}  // namespace shell
