/*
 * Runs the data transfer screen: a menu with two ways on, one that makes a code for sending and
 * one that takes a code and imports the downloaded save. The status field says which part is open
 * and steers Escape. Both ways check the daily limit, show the loading screen, ask the host to do
 * the request and continue in its callbacks. The host is switched off at the start of a step and
 * on again when the next part has appeared. Import comes before confirmation, and failures end in
 * a dialog offering a retry or the way out.
 */
#include "players/Migration.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "players/MigrationInput.h"
#include "players/MigrationLimit.h"
#include "players/MigrationOutput.h"
#include "players/SettingsKit.h"

using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr const char* Document = "Transition";
constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float PartDuration = 0.3f;
constexpr platform::Vec2 MenuButtonSize{480, 110};

// The limit check and the count both take their time from here, so they agree on the day.
platform::DateTime UtcNow() { return platform::Clock::Current().UtcNow(); }

}  // namespace

Migration& Migration::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Migration");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& screen = root.Node().AddComponent<Migration>();
    root.Child("Backdrop").Anchor(Anchor::Stretch).Size(0, 0).Image(core::UIStyle::Veil());

    // The menu has its own Show and Hide animations, so it can fade out while the root stays
    // visible. The input and output parts are children of the root for the same reason: inside the
    // menu they would fade with it.
    UiBuilder menu = root.Child("Menu")
                         .Anchor(Anchor::Stretch)
                         .Size(0, 0)
                         .CanvasGroup()
                         .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
                         .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    screen.menu_ = &menu.Node();
    UiBuilder idTray = menu.Adopt(core::UITray::Create("IdTray", "", {600, 120}));
    idTray.Pos(0, 250);
    screen.idTray_ = idTray.Get<core::UITray>();
    core::UIStyle::Text(
        UiBuilder(*idTray.Node().Find("Content")).Child("Id").Anchor(Anchor::Stretch).Inset(24, 0, 24, 0), "", 34.0f)
        .NoRaycast()
        .Keep(screen.idLabel_);
    UiBuilder menuTray = menu.Adopt(core::UITray::Create("MenuTray", "", {600, 320}));
    menuTray.Pos(0, -40);
    screen.menuTray_ = menuTray.Get<core::UITray>();
    UiBuilder buttons(*menuTray.Node().Find("Content"));
    UiBuilder input =
        buttons.Adopt(core::UIButton::Create("Input", "", core::UIStyle::ColorIndexNormal, MenuButtonSize));
    input.Pos(0, 70);
    screen.inputButton_ = input.Get<core::UIButton>();
    UiBuilder output =
        buttons.Adopt(core::UIButton::Create("Output", "", core::UIStyle::ColorIndexNormal, MenuButtonSize));
    output.Pos(0, -70);
    screen.outputButton_ = output.Get<core::UIButton>();
    // The same back button as every settings screen's.
    screen.backButton_ = &SettingsKit::BackButton(menu, {90, 90});

    screen.migrationInput_ = &MigrationInput::Create(root.Node());
    screen.migrationOutput_ = &MigrationOutput::Create(root.Node());
    return screen;
}

// Must run before any other call except Create, since nearly every step goes through host_. The
// host is not owned and has to outlive the screen.
void Migration::Init(MigrationHost& host) {
    host_ = &host;
    idTray_->SetLabelActive(false);
    menuTray_->SetLabelActive(false);
    migrationInput_->Init(*this);
    migrationOutput_->Init(*this);
    backButton_->AddListener([this] { host_->HideMigration(); });
    inputButton_->AddListener([this] { ShowInputMigration(); });
    outputButton_->AddListener([this] { ConfirmOutputMigration(); });
    Hide({}, true);
}

void Migration::ResetLocalize() {
    inputButton_->SetLabel(Util::GetLocalizeText(Document, "Transition_01"));
    outputButton_->SetLabel(Util::GetLocalizeText(Document, "Transition_02"));
    migrationInput_->ResetLocalize();
    migrationOutput_->ResetLocalize();
}

void Migration::Show(std::function<void()> action) {
    // A new Show begins at the menu whatever was open before, so the status and the two
    // sub-screens are set back together.
    status = State::MAIN;
    backButton_->Reset();
    menuTray_->Reset();
    idTray_->Reset();
    migrationInput_->GetNode().SetActive(false);
    migrationOutput_->GetNode().SetActive(false);
    Util::PlayTweenAnimations(GetNode(), "Show");
    // The trays wait for the menu's fade, and the back button waits for the menu tray. The
    // caller's action travels to the back button and so comes last.
    ShowMenu([this, action = std::move(action)]() mutable {
        idTray_->Show({}, PartDuration);
        menuTray_->Show([this,
                         action = std::move(action)]() mutable { backButton_->Show(std::move(action), PartDuration); },
                        PartDuration);
    });
}

void Migration::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void Migration::ShowMenu(std::function<void()> action) {
    const std::string& id = host_->Global().migrationId;
    // Without an id there is nothing to show, so the text is left alone and the whole tray is
    // switched off. The host's id is read on every call, which lets a newly made code appear on
    // return to the menu.
    if (!id.empty()) {
        Util::SetText(*idLabel_,
                      Util::GetReplaceText(Util::GetLocalizeText(Document, "Transition_ID"), "TransitionID", id));
    }
    idTray_->GetNode().SetActive(!id.empty());
    core::AnalyticsEventManager::SetScreenName("Migration");
    Util::PlayTweenAnimations(*menu_, "Show", std::move(action));
}

// The back action depends on the open part: from the menu it leaves the screen, from input or
// output it only returns to the menu.
void Migration::Escape() {
    switch (status) {
        case State::MAIN: host_->HideMigration(); break;
        case State::INPUT: HideInputMigration(); break;
        case State::OUTPUT: HideOutputMigration(); break;
    }
}

// Input stays off from here on; this class does not switch it on again on the way to the title.
void Migration::BackToTitle() {
    host_->SetEnabled(false);
    status = State::MAIN;
    Hide([this] { host_->ShowTitle(); });
}

// The input part fades out first, and only then does the whole screen follow.
void Migration::InputToTitle() {
    host_->SetEnabled(false);
    migrationInput_->Hide([this] { BackToTitle(); });
}

// ---- The daily limit ----

void Migration::RecordMigrationCount() {
    // The count lives in the global data, so it is saved at once; otherwise a restart before the
    // next save would lose the attempt.
    MigrationLimit::RecordMigrationCount(host_->Global(), UtcNow());
    host_->Save();
}

// A true result means the limit dialog has been opened and the caller must stop. Its OK button
// leads to support, and cancel runs the given way back, which differs between sending and
// receiving.
bool Migration::IsOverMigrationLimit(std::function<void()> backToTitle) {
    if (!MigrationLimit::IsOverMigrationLimit(host_->Global(), UtcNow())) return false;
    Dialog(
        "UpperLimit", core::MessageDialog::ButtonModeOkCancel, [this] { host_->MoveToSupport(); },
        core::MessageDialog::ThumbModeCaution, std::move(backToTitle), "UpperLimit_Yes", "UpperLimit_Title");
    return true;
}

// ---- Sending: make a code ----

void Migration::ConfirmOutputMigration() {
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // The press sound and button movement get a moment before the dialog opens. With no player
    // there is nothing to send, so the dialog then offers only OK.
    platform::tween::Tweens::DelayedCall(*this, PressDelay, [this] {
        if (host_->HasAnyPlayer())
            Dialog("Transition_Create_01", core::MessageDialog::ButtonModeOkCancel, [this] { ShowOutputMigration(); });
        else Dialog("Nodata", core::MessageDialog::ButtonModeOk);
    });
}

void Migration::ShowOutputMigration() {
    host_->SetEnabled(false);
    // The retry after a failure enters here too, so the limit is checked again before each
    // request.
    if (IsOverMigrationLimit([this] { BackToTitle(); })) return;
    host_->ShowLoading(Util::GetLocalizeText(Document, "Transition_Create_04"), [this] {
        // Counted before the request is sent, so a failed one counts as well: one failure followed
        // by a successful retry makes two attempts.
        RecordMigrationCount();
        // The first callback brings the code and password, the second offers a retry or the title,
        // and the third reports that there is no data and offers no retry.
        host_->GenerateMigrationId(
            [this](std::string id, std::string password) {
                // The two strings are moved into the inner callback, because it may run after this
                // one has returned.
                host_->HideLoading([this, id = std::move(id), password = std::move(password)] {
                    // Set only once a code has arrived, so a failed request leaves the status at
                    // MAIN and Escape still acts on the menu.
                    status = State::OUTPUT;
                    core::AnalyticsEventManager::SetScreenName("MigrationOutput");
                    Util::PlayTweenAnimations(*menu_, "Hide");
                    // Stored and saved before the code is shown, so the id is kept even if the app
                    // is closed on that page.
                    host_->Global().migrationId = id;
                    host_->Save();
                    migrationOutput_->Show(id, password, [this] { host_->SetEnabled(true); });
                });
            },
            [this] {
                host_->HideLoading([this] {
                    Dialog(
                        "Transition_Create_06", core::MessageDialog::ButtonModeOkCancel,
                        [this] { ShowOutputMigration(); }, core::MessageDialog::ThumbModeCaution,
                        [this] { BackToTitle(); }, "Transition_Create_07", "Transition_Create_08");
                });
            },
            [this] { host_->HideLoading([this] { Dialog("Nodata", core::MessageDialog::ButtonModeOk); }); });
    });
}

void Migration::HideOutputMigration() {
    host_->SetEnabled(false);
    status = State::MAIN;
    core::SoundManager::Play("Se_Ui_Click01");
    // Input comes back only after the menu has faded in again.
    migrationOutput_->Hide([this] { ShowMenu([this] { host_->SetEnabled(true); }); });
}

// ---- Receiving: enter a code ----

void Migration::ShowInputMigration() {
    host_->SetEnabled(false);
    status = State::INPUT;
    core::SoundManager::Play("Se_Ui_Click01");
    core::AnalyticsEventManager::SetScreenName("MigrationInput");
    // Three steps in a row: the press delay, the menu's fade-out, then the input part, whose end
    // switches input on.
    platform::tween::Tweens::DelayedCall(*this, PressDelay, [this] {
        Util::PlayTweenAnimations(*menu_, "Hide",
                                  [this] { migrationInput_->Show([this] { host_->SetEnabled(true); }); });
    });
}

void Migration::HideInputMigration() {
    host_->SetEnabled(false);
    status = State::MAIN;
    core::SoundManager::Play("Se_Ui_Cancel");
    migrationInput_->Hide([this] { ShowMenu([this] { host_->SetEnabled(true); }); });
}

void Migration::CheckInputCode() {
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // InputError's retry returns here, so a repeated try meets the limit as well. Unlike on the
    // sending side, the way back must first close the input part.
    if (IsOverMigrationLimit([this] { InputToTitle(); })) return;
    host_->ShowLoading(Util::GetLocalizeText(Document, "Transition_Input_05"), [this] {
        // Success goes to the import, and the second callback to the retry dialog without counting
        // an attempt. The third counts one and offers only a way back to the input.
        host_->Migration(
            migrationInput_->GetCode(), migrationInput_->GetPassword(),
            [this](nlohmann::json response) { ImportDownloaded(response); }, [this] { InputError(); },
            [this] {
                RecordMigrationCount();
                host_->HideLoading([this] {
                    Dialog("Transition_Input_12", core::MessageDialog::ButtonModeBack, {},
                           core::MessageDialog::ThumbModeCaution);
                });
            });
    });
}

// The download is imported only when it is a whole save file; a refused import leaves the local
// data as it was and confirms nothing, so the sender keeps its data and the code stays usable.
// An answer without the data and uid texts brought nothing down, and counts no attempt.
void Migration::ImportDownloaded(const nlohmann::json& response) {
    const auto data = response.find("data");
    const auto uid = response.find("uid");
    // The end checks stand before the type checks, since a missing entry must not be dereferenced.
    // In nlohmann::json, find on a value that is not an object also gives end, so such an answer
    // counts as incomplete.
    const bool complete = data != response.end() && data->is_string() && uid != response.end() && uid->is_string();
    platform::Status imported = complete ? host_->MigrateSaveData(data->get<std::string>())
                                         : platform::Status(platform::Error{"the download lacks data or uid"});
    // A complete answer counts even when its import is refused: data and uid that fail to import
    // use up one attempt, while an answer without uid uses none.
    if (complete) RecordMigrationCount();
    if (!imported) {
        platform::Log::Warning("transfer: the downloaded data was not imported: " + imported.error());
        InputError();
        return;
    }
    // Reached only after a successful import. If the confirmation fails, the retry goes through
    // CheckInputCode and so downloads, counts and imports once more.
    host_->CompleteMigration(
        migrationInput_->GetCode(), migrationInput_->GetPassword(), uid->get<std::string>(),
        [this] {
            core::AnalyticsEventManager::SaveDataMigrated();
            host_->HideLoading([this] {
                // Going on waits for the player's OK. The input part then fades out, the root is
                // hidden at once, and the host takes over through MigrationToTitle instead of
                // ShowTitle.
                Dialog("Transition_Input_07", core::MessageDialog::ButtonModeOk, [this] {
                    host_->SetEnabled(false);
                    core::SoundManager::StopMusic(core::SoundManager::MusicFadeOut);
                    status = State::MAIN;
                    migrationInput_->Hide([this] {
                        Hide({}, true);
                        host_->MigrationToTitle();
                    });
                });
            });
        },
        [this] { InputError(); });
}

void Migration::InputError() {
    // The loading screen has to be gone before the dialog opens, so the dialog is made in its
    // callback. OK sends the same input again, and cancel leaves for the title.
    host_->HideLoading([this] {
        Dialog(
            "Transition_Input_09", core::MessageDialog::ButtonModeOkCancel, [this] { CheckInputCode(); },
            core::MessageDialog::ThumbModeCaution, [this] { InputToTitle(); }, "Transition_Input_10",
            "Transition_Input_11");
    });
}

void Migration::Dialog(std::string_view label, int buttonMode, std::function<void()> ok, std::string_view thumb,
                       std::function<void()> cancel, std::string_view okLabel, std::string_view cancelLabel) {
    // All labels are looked up in the transfer document. An empty button label is passed on as an
    // empty string without a lookup. The views are turned into strings here, so they need not
    // outlive the call.
    host_->ShowMessageDialog(
        {.str = Util::GetLocalizeText(Document, label),
         .okAction = std::move(ok),
         .cancelAction = std::move(cancel),
         .buttonMode = buttonMode,
         .thumbMode = std::string(thumb),
         .okStr = okLabel.empty() ? std::string() : Util::GetLocalizeText(Document, okLabel),
         .cancelStr = cancelLabel.empty() ? std::string() : Util::GetLocalizeText(Document, cancelLabel)});
}

}  // namespace players
