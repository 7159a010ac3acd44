/*
 * Builds and runs the step that asks a new player's gender. Create lays out four toggles in one
 * group; Init, which must come before the first Show, wires the buttons, fills in the texts and
 * hides the step. Show picks a toggle and then gives the toggles their sounds, Hide takes the
 * listeners off again, and GetGender reads the answer straight from the toggles, as no separate
 * copy is kept.
 */
#include "players/GenderSetting.h"

#include "core/data/PlayerData.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiBuilder.h"
#include "players/PlayerStepParts.h"
#include "players/ProfileEdit.h"
#include "players/SettingsKit.h"

using platform::scene::Node;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float RowHeight = 96.0f;
constexpr float RowWidth = 460.0f;
constexpr float ChoiceFontSize = 40.0f;

}  // namespace

GenderSetting& GenderSetting::Create(Node& parent) {
    PlayerStepParts::Frame frame = PlayerStepParts::Build(parent, "GenderSetting");
    UiBuilder& root = frame.root;
    GenderSetting& screen = root.Node().AddComponent<GenderSetting>();
    screen.uiNote = frame.heading;
    screen.okButton = frame.ok;
    screen.backButton = frame.back;

    // The height is the rows plus 100 to spare: 96 * 4 + 100 = 484.
    screen.uiTray = &SettingsKit::Tray(root, "Tray", {560, RowHeight * ToggleCount + 100});
    screen.uiTray->GetNode().Rect().anchoredPosition = {0, 60};
    UiBuilder content = SettingsKit::TrayContent(*screen.uiTray);
    content.ToggleGroup(false);
    auto& group = content.Made<platform::ui::ToggleGroup>();
    static constexpr const char* names[ToggleCount] = {"Male", "Female", "Other", "NoAnswer"};
    for (int i = 0; i < ToggleCount; ++i) {
        SettingsKit::Choice row =
            SettingsKit::ChoiceToggle(content, names[i], {RowWidth, RowHeight * 0.8f}, &group, ChoiceFontSize);
        // Rows are spread evenly around the content's middle: for four rows of 96 the offsets are
        // 144, 48, -48 and -144.
        row.toggle->GetNode().Rect().anchoredPosition = {0, (float(ToggleCount - 1) * 0.5f - float(i)) * RowHeight};
        screen.toggles[size_t(i)] = row.toggle;
        screen.labels[size_t(i)] = row.label;
    }
    return screen;
}

void GenderSetting::Init() {
    // The host's function is looked up at the press, so it may be set after Init; while it is
    // empty the button does nothing.
    okButton->AddListener([this] {
        if (host.hideGenderSetting) host.hideGenderSetting(true);
    });
    backButton->AddListener([this] {
        if (host.hideGenderSetting) host.hideGenderSetting(false);
    });
    uiTray->SetLabelActive(false);
    ResetLocalize();
    Hide({}, true);
}

void GenderSetting::ResetLocalize() {
    uiNote->SetLabel(Util::GetLocalizeText("Flow", "First_Flow_14"));
    // The index ties each text to its toggle, so this order must match the names in Create.
    static constexpr const char* texts[ToggleCount] = {"First_Flow_Man", "First_Flow_Woman", "First_Flow_Unknown",
                                                       "First_Flow_15"};
    for (int i = 0; i < ToggleCount; ++i) Util::SetText(*labels[size_t(i)], Util::GetLocalizeText("Flow", texts[i]));
    SettingsKit::FitAsOne({labels[0], labels[1], labels[2], labels[3]}, ChoiceFontSize);
    okButton->SetLabel(Util::GetLocalizeText("Flow", "First_Flow_16"));
}

void GenderSetting::Show(std::function<void()> action, int gender) {
    PlayerStepParts::Show(GetNode(), *uiNote, *uiTray, *backButton, *okButton, std::move(action));
    // Switched on before the sounds are added, so opening the step is silent.
    toggles[size_t(ProfileEdit::ToggleFor(gender))]->SetIsOn(true);
    for (platform::ui::Toggle* toggle : toggles) Util::AddToggleSound(*toggle);
}

void GenderSetting::Hide(std::function<void()> action, bool soon) {
    // Show adds the sounds anew each time, so without this a second Show would play them twice.
    // Other listeners on these toggles' value changes go too.
    for (platform::ui::Toggle* toggle : toggles) toggle->onValueChanged.RemoveAllListeners();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

int GenderSetting::GetGender() const {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]->IsOn()) return ProfileEdit::GenderOf(GenderToggle(i));
    // Reached only when no toggle is on, which then counts as no answer.
    return core::PlayerData::GenderHide;
}

}  // namespace players
