/*
 * Runs the profile panel, where the current player's birth date, its hiding and the gender are
 * edited beside a moving critter. Changes go through `edit_`, which Show opens on the host's
 * current player; the widgets are then set from it, and their listeners write back to it. Toggle
 * listeners exist only between Show and Hide, so setting up the widgets does not count as an edit.
 * While the birth picker is open or the partner change is under way, the host is disabled, and
 * each of those paths enables it again at its end.
 */
#include "players/PlayerProfile.h"

#include <algorithm>
#include <memory>

#include "core/data/Catalogue.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/NativeDateTimePicker.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/ScreenCritterHost.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float HideBirthMaxWidth = 220.0f;
constexpr float CritterScale = 1.6f;

}  // namespace

// Defaulted here because game::ScreenCritterHost is a complete type in this file, which a
// std::unique_ptr needs in order to delete it.
PlayerProfile::~PlayerProfile() = default;

PlayerProfile& PlayerProfile::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "PlayerProfile");
    PlayerProfile& panel = root.Node().AddComponent<PlayerProfile>();
    panel.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();

    UiBuilder box = root.Child("CritterBox");
    // Starts with alpha 0; Show fades the box in together with the heading.
    box.Pos(0, 250).Size(560, 320).CanvasGroup(0.0f);
    panel.critterBox_ = box.Get<platform::ui::CanvasGroup>();

    UiBuilder change = root.Adopt(core::UIButton::Create("Change", "", core::UIStyle::ColorIndexSub, {104, 104}));
    change.Pos(190, 190);
    change.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Inset(18, 18, 18, 18)
        .Image("Photo/Turn.png")
        .PreserveAspect()
        .NoRaycast();
    panel.changeButton_ = change.Get<core::UIButton>();

    panel.birthTray_ = &SettingsKit::Tray(root, "BirthTray", {660, 170});
    panel.birthTray_->GetNode().Rect().anchoredPosition = {0, -30};
    UiBuilder birth = SettingsKit::TrayContent(*panel.birthTray_);
    panel.birthButton_ = &SettingsKit::TextButton(birth, "Birth", core::UIStyle::ColorIndexWhite, {370, 84}, 34.0f);
    panel.birthButton_->GetNode().Rect().anchoredPosition = {-120, -4};
    // No group is passed, so this toggle switches on its own, unlike the four gender toggles,
    // which share one.
    SettingsKit::Choice hide = SettingsKit::ChoiceToggle(birth, "BirthHide", {HideBirthMaxWidth, 76}, nullptr, 28.0f);
    hide.toggle->GetNode().Rect().anchoredPosition = {190, -4};
    panel.birthHideToggle_ = hide.toggle;
    panel.birthHideLabel_ = hide.label;

    panel.genderTray_ = &SettingsKit::Tray(root, "GenderTray", {660, 250});
    panel.genderTray_->GetNode().Rect().anchoredPosition = {0, -290};
    UiBuilder gender = SettingsKit::TrayContent(*panel.genderTray_);
    gender.ToggleGroup();
    auto* group = &gender.Made<platform::ui::ToggleGroup>();
    // Two columns and two rows: Male and Female on top, Other and NoAnswer below.
    const platform::Vec2 cells[] = {{-155, 45}, {155, 45}, {-155, -55}, {155, -55}};
    // The order matters beyond the layout: the index is cast to ProfileEdit::GenderToggle when a
    // toggle is read or set.
    const char* names[] = {"Male", "Female", "Other", "NoAnswer"};
    for (size_t i = 0; i < 4; ++i) {
        SettingsKit::Choice choice = SettingsKit::ChoiceToggle(gender, names[i], {290, 80}, group);
        choice.toggle->GetNode().Rect().anchoredPosition = cells[i];
        panel.genderToggles_.push_back(choice.toggle);
        panel.genderLabels_.push_back(choice.label);
    }

    panel.okButton_ = &SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {360, 104});
    panel.okButton_->GetNode().Rect().anchoredPosition = {0, -510};
    return panel;
}

void PlayerProfile::Init(Settings& settings) {
    settings_ = &settings;
    changeButton_->AddListener([this] { ChangeClicked(); });
    birthButton_->AddListener([this] { BirthClicked(); });
    // OK only asks Settings to close the panel; the edits have already gone through `edit_`.
    okButton_->AddListener([this] { settings_->HidePlayerProfile(); });
    Hide({}, true);
}

void PlayerProfile::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Personal", "Personal"));
    birthTray_->SetLabel(Util::GetLocalizeText("Personal", "Personal_01"));
    Util::SetText(*birthHideLabel_, Util::GetLocalizeText("Personal", "Personal_09"));
    genderTray_->SetLabel(Util::GetLocalizeText("Personal", "Personal_03"));
    // Same order as the toggles built in Create, although the key numbers do not ascend.
    const char* labels[] = {"Personal_07", "Personal_08", "Personal_06", "Personal_04"};
    for (size_t i = 0; i < genderLabels_.size(); ++i)
        Util::SetText(*genderLabels_[i], Util::GetLocalizeText("Personal", labels[i]));
    okButton_->SetLabel(Util::GetLocalizeText("Personal", "Personal_05"));
    // The birth button's text depends on the language too, but there is nothing to write before a
    // record has been opened.
    if (edit_.Record()) UpdateBirthButtonLabel();
}

// Opens the panel in one of two ways. With `reset`, or when the player differs from the record
// being edited, the parts are reset and appear in stages; otherwise they stay as they are and only
// the panel's own animation plays. The toggles are set from the record in both cases.
void PlayerProfile::Show(std::function<void()> action, bool reset) {
    SettingsHost& host = settings_->Host();
    core::PlayerData* player = host.CurrentPlayer();
    // A copy, because the staged opening below replaces `done` and moves the original `action`
    // into its last step.
    std::function<void()> done = action;
    if (reset || edit_.Record() != player) {
        if (player != nullptr) edit_.Open(*player);
        uiHeading_->Reset();
        changeButton_->Reset();
        birthTray_->Reset();
        genderTray_->Reset();
        okButton_->Reset();
        // A fade still running from an earlier opening would raise the alpha again after it is set
        // to 0.
        platform::tween::Tweens::Kill(critterBox_->GetNode());
        critterBox_->alpha = 0;
        const core::CritterData* row = player ? host.GetCatalogue().GetCritterData(player->critterId) : nullptr;
        // The critter and its host are built once, on the first pass through here, and reused by
        // later openings.
        if (critter_ == nullptr) {
            critterHost_ = std::make_unique<game::ScreenCritterHost>();
            critter_ = &game::Critter::Build(critterBox_->GetNode(), *critterHost_, Util::canvasSizeDelta);
            // After a click the critter plays Grad, whose callback sends it wandering again.
            critter_->SetClickAction([this] { critter_->Grad([this] { critter_->MoveRandom(); }); });
            critter_->SetDefaultAnchoredPosition({0, 0});
            critter_->SetScale(CritterScale);
        }
        const core::CritterData* shown = critter_->GetCritterData();
        // Sprites are loaded only when the partner's row id differs from the one on display;
        // reopening with the same partner keeps them.
        if (row != nullptr && (shown == nullptr || shown->id != row->id)) {
            // Cleared before loading, so a failed load leaves an empty set and a warning, not the
            // former partner's pictures.
            critterSprites_.clear();
            Util::SheetResult sheet = Util::GetCritterSprites(row->rosterNumber);
            if (sheet) critterSprites_ = std::move(sheet).value();
            else platform::Log::Warning("PlayerProfile: " + sheet.error());
            critter_->Reset(*row, critterSprites_, game::Critter::AttributeNormal);
        }
        // Heading, critter, change button and both trays start together; the OK button follows
        // from the gender tray's action and carries the caller's `action`.
        done = [this, action = std::move(action)]() mutable {
            uiHeading_->Show({}, ShowDuration);
            platform::tween::NodeTweens::DOFade(critterBox_->GetNode(), 1.0f, ShowDuration,
                                                platform::tween::AlphaKind::CanvasGroup);
            changeButton_->Show({}, ShowDuration);
            birthTray_->Show({}, ShowDuration);
            genderTray_->Show([this, action = std::move(
                                         action)]() mutable { okButton_->Show(std::move(action), ShowDuration); },
                              ShowDuration);
        };
    }
    // Needed on each opening, since Hide makes the critter disappear.
    critter_->SetAnchoredPosition({0, 0});
    critter_->Appear({}, 0.0f);
    critter_->MoveRandom();
    core::AnalyticsEventManager::SetScreenName("PlayerProfile");
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(done));

    // The chosen toggle goes on before the others go off, so the group is never left with none on.
    // Nothing is notified, which keeps this from being taken for a user's choice.
    genderToggles_[static_cast<size_t>(edit_.Gender())]->SetIsOnWithoutNotify(true);
    for (size_t i = 0; i < genderToggles_.size(); ++i)
        if (i != static_cast<size_t>(edit_.Gender())) genderToggles_[i]->SetIsOnWithoutNotify(false);
    // Without a record the birth date counts as not hidden.
    const bool hidden = edit_.Record() && edit_.Record()->birthHide;
    birthHideToggle_->SetIsOnWithoutNotify(hidden);
    UpdateBirthButtonLabel();
    Util::ResetToggleSize(*birthHideToggle_, *birthHideLabel_, HideBirthMaxWidth);
    // Attached last, when the toggles already show the record's values.
    ListenToToggles();
}

// Removes the old listeners first, so showing the panel twice in a row does not make one tap write
// twice.
void PlayerProfile::ListenToToggles() {
    RemoveToggleListeners();
    birthHideToggle_->onValueChanged.AddListener([this](bool on) { BirthHideChanged(on); });
    for (size_t i = 0; i < genderToggles_.size(); ++i) {
        genderToggles_[i]->onValueChanged.AddListener([this, i](bool on) {
            // Moving from Male to Female changes two toggles; only the one switched on, index 1,
            // sets the gender.
            if (on) edit_.SetGender(static_cast<ProfileEdit::GenderToggle>(i));
        });
        Util::AddToggleSound(*genderToggles_[i]);
    }
    Util::AddToggleSound(*birthHideToggle_, true);
}

void PlayerProfile::RemoveToggleListeners() {
    birthHideToggle_->onValueChanged.RemoveAllListeners();
    for (platform::ui::Toggle* toggle : genderToggles_) toggle->onValueChanged.RemoveAllListeners();
}

// The listeners go before the animation starts, so a tap during the fade no longer edits the
// record.
void PlayerProfile::Hide(std::function<void()> action, bool soon) {
    RemoveToggleListeners();
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            // Init hides the panel before Show has built a critter, hence the check. The critter
            // goes first, then the caller's action runs.
            if (critter_) critter_->Disappear();
            if (action) action();
        },
        soon);
}

// Reads the toggles themselves, not `edit_`, and returns the first one that is on, converted to
// the stored gender value.
int32_t PlayerProfile::GetGender() const {
    for (size_t i = 0; i < genderToggles_.size(); ++i)
        if (genderToggles_[i]->IsOn()) return ProfileEdit::GenderOf(static_cast<ProfileEdit::GenderToggle>(i));
    // Reached when no toggle is on.
    return core::PlayerData::GenderHide;
}

void PlayerProfile::BirthHideChanged(bool on) {
    // The edit comes first, because the refresh reads its result back from `edit_`.
    edit_.SetBirthHide(on);
    UpdateBirthButtonLabel();
}

// Applies the look that `edit_` works out to the birth button and the OK button; call it after
// each change to the birth date or its hiding.
void PlayerProfile::UpdateBirthButtonLabel() {
    const ProfileEdit::BirthButton look = edit_.GetBirthButton();
    // With keepText the label stays as it was, and only alpha and button states change.
    if (!look.keepText) {
        if (look.notGiven) birthButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Create_14"));
        else if (edit_.Record()) birthButton_->SetLabel(Util::GetBirthString(*edit_.Record()));
    }
    birthButton_->SetLabelAlpha(look.alpha);
    birthButton_->SetInteractable(edit_.BirthButtonActive());
    okButton_->SetActive(look.okActive);
}

void PlayerProfile::BirthClicked() {
    core::PlayerData* record = edit_.Record();
    // Leaves before the host is disabled, as no picker would open to enable it again.
    if (record == nullptr) return;
    SettingsHost& host = settings_->Host();
    // Stays disabled until the picker answers: PlayerBirthUpdated enables it after a date, the
    // second callback without one.
    host.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // The picker outlives the panel at shutdown: its answer reaches only a living panel.
    std::weak_ptr<const void> alive = LifeToken();
    core::NativeDateTimePicker::Instance().ShowBirthSetting(
        record->birthYear, record->birthMonth, record->birthDay,
        [this, alive](platform::DateTime date) {
            if (!alive.expired()) PlayerBirthUpdated(date);
        },
        [this, alive] {
            if (!alive.expired()) settings_->Host().SetEnabled(true);
        });
}

// The date is stored first, so the label shows the new one by the time input is possible again.
void PlayerProfile::PlayerBirthUpdated(platform::DateTime date) {
    edit_.BirthPicked(date.Year(), date.Month(), date.Day());
    UpdateBirthButtonLabel();
    settings_->Host().SetEnabled(true);
}

void PlayerProfile::ChangeClicked() {
    SettingsHost& host = settings_->Host();
    host.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // The gender chosen so far goes into the record, so the profile rebuilt with the new partner
    // shows it instead of the one stored before.
    edit_.StartPartnerChange();
    // The selector opens from Hide's action, after the critter has disappeared, and the host is
    // enabled only once the selector has been asked to show.
    Hide([this] {
        SettingsHost& owner = settings_->Host();
        owner.ShowCritterSelector(true, true);
        owner.SetEnabled(true);
    });
}

}  // namespace players
