/*
 * Builds the panel in which a transfer identifier and password are typed, and keeps its OK button
 * in step with them. Create makes the nodes and fills the member pointers, so it has to run before
 * Init attaches the listeners and ResetLocalize writes the labels. An edit runs the handler of its
 * field, which updates idValid or pwdValid and then decides again whether OK is active. OK and
 * cancel hand control to Migration, while GetCode and GetPassword give out the typed texts.
 */
#include "players/MigrationInput.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "players/Migration.h"
#include "players/MigrationCodes.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::TextAnchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
// Shared by the heading, the tray and both buttons, so the parts of one opening step move at the
// same pace.
constexpr float PartDuration = 0.3f;
const Color Placeholder = Color::FromRgba255(150, 160, 165);

// A one-line field on a pale box: its text, a grey placeholder while empty, and the caret.
platform::ui::InputField& Field(UiBuilder parent, std::string name, float y, int limit,
                                platform::ui::Label*& placeholder) {
    UiBuilder box = parent.Child(std::move(name));
    box.Anchor(Anchor::Top)
        .Pos(0, y)
        .Size(520, 84)
        .Image(core::UIStyle::ButtonSprite, Color::FromRgba255(232, 240, 244));
    auto& field = box.Node().AddComponent<platform::ui::InputField>();
    UiBuilder text = box.Child("Text").Anchor(Anchor::Stretch).Inset(64, 0, 24, 0);
    core::UIStyle::Text(text, "", 38.0f, core::UIStyle::Ink(), TextAnchor::MiddleLeft).NoRaycast();
    field.textComponent = &text.Made<platform::ui::Label>();
    // Uses the same inset and alignment as the typed text, so the hint stands where the first
    // character will appear. Both labels are kept out of raycasts so they do not take presses
    // meant for the box.
    UiBuilder hint = box.Child("Placeholder").Anchor(Anchor::Stretch).Inset(64, 0, 24, 0);
    core::UIStyle::Text(hint, "", 34.0f, Placeholder, TextAnchor::MiddleLeft).NoRaycast();
    placeholder = &hint.Made<platform::ui::Label>();
    field.placeholder = &hint.Node();
    field.caret = &text.Child("Caret").Size(3, 44).Image(core::UIStyle::Ink()).NoRaycast().Node();
    field.characterLimit = limit;
    return field;
}

}  // namespace

// The nodes hang below the given parent and the panel keeps plain pointers into them, so those
// pointers are good only while the node tree lives. Labels are created empty and get their words
// in ResetLocalize.
MigrationInput& MigrationInput::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("MigrationInput");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& panel = root.Node().AddComponent<MigrationInput>();
    panel.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder tray = root.Adopt(core::UITray::Create("Tray", "", {620, 560}));
    tray.Pos(0, 70);
    panel.uiTray_ = tray.Get<core::UITray>();
    // The result of Find is dereferenced unchecked: the tray must have a child named "Content".
    UiBuilder content(*tray.Node().Find("Content"));
    core::UIStyle::Text(content.Child("IdLabel").Anchor(Anchor::Top).Pos(0, -50).Size(540, 50), "", 32.0f)
        .NoRaycast()
        .Keep(panel.idLabel_);
    // Field hands back the input component and sets the placeholder pointer through its last
    // argument. The limit of 19 is sixteen digits plus the three dashes between the groups.
    panel.idField_ = &Field(content, "IdField", -125, IdCharacterLimit, panel.idPlaceholder_);
    core::UIStyle::Text(content.Child("PwdLabel").Anchor(Anchor::Top).Pos(0, -235).Size(540, 50), "", 32.0f)
        .NoRaycast()
        .Keep(panel.pwdLabel_);
    panel.pwdField_ = &Field(content, "PwdField", -310, PwdCharacterLimit, panel.pwdPlaceholder_);
    core::UIStyle::Text(content.Child("Caution").Anchor(Anchor::Bottom).Pos(0, 70).Size(540, 90), "", 28.0f,
                        core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution))
        .NoRaycast()
        .Keep(panel.cautionLabel_);
    UiBuilder ok = root.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexSub, {300, 100}));
    ok.Anchor(Anchor::Bottom).Pos(170, 160).CanvasGroup();
    panel.okButton_ = ok.Get<core::UIButton>();
    UiBuilder cancel = root.Adopt(core::UIButton::Create("Cancel", "", core::UIStyle::ColorIndexWhite, {300, 100}));
    // The button centres are 340 apart and each button is 300 wide, which leaves a gap of 40
    // between OK and cancel.
    cancel.Anchor(Anchor::Bottom).Pos(-170, 160);
    panel.cancelButton_ = cancel.Get<core::UIButton>();
    return panel;
}

// The button listeners keep a reference to the Migration passed in, so it must outlive them.
void MigrationInput::Init(Migration& migration) {
    uiTray_->SetLabelActive(false);
    idField_->onValidateInput = [](const std::string& text, int index, char32_t added) -> char32_t {
        // Refused before the cast to char, which would cut the value down: U+0131 would turn into
        // 0x31, the digit 1, and pass the filter. A result of 0 stands for a refused character.
        if (added > 0x7F) return 0;
        const auto kept = MigrationCodes::ValidateInput(text, static_cast<size_t>(index), static_cast<char>(added));
        return kept ? static_cast<char32_t>(*kept) : 0;
    };
    idField_->onValueChanged.AddListener([this](const std::string& text) { IdFieldChanged(text); });
    // The password gets no character filter. Other characters may be typed, but they break the run
    // of six digits that PwdValid looks for, so OK stays inactive.
    pwdField_->onValueChanged.AddListener([this](const std::string& text) { PwdFieldChanged(text); });
    okButton_->AddListener([&migration] { migration.CheckInputCode(); });
    cancelButton_->AddListener([&migration] { migration.HideInputMigration(); });
    GetNode().SetActive(false);
}

void MigrationInput::ResetLocalize() {
    constexpr const char* doc = "Transition";
    uiHeading_->SetLabel(Util::GetLocalizeText(doc, "Transition_Input_Title"));
    Util::SetText(*cautionLabel_, Util::GetLocalizeText(doc, "Transition_Input_02"));
    okButton_->SetLabel(Util::GetLocalizeText(doc, "Transition_Input_03"));
    cancelButton_->SetLabel(Util::GetLocalizeText(doc, "Transition_Input_04"));
    Util::SetText(*idLabel_, Util::GetLocalizeText(doc, "Transition_Input_ID"));
    Util::SetText(*idPlaceholder_, Util::GetLocalizeText(doc, "Transition_Input_ID_Placeholder"));
    Util::SetText(*pwdLabel_, Util::GetLocalizeText(doc, "Transition_Input_Password"));
    Util::SetText(*pwdPlaceholder_, Util::GetLocalizeText(doc, "Transition_Input_Password_Placeholder"));
    // Typed digits and dashes read in the language's font too.
    Util::SetText(*idField_->textComponent.Get(), idField_->Text());
    Util::SetText(*pwdField_->textComponent.Get(), pwdField_->Text());
}

void MigrationInput::Show(std::function<void()> action) {
    okButton_->Reset();
    cancelButton_->Reset();
    uiHeading_->Reset();
    uiTray_->Reset();
    // Cleared without notification, so the change handlers do not run; the two flags and the OK
    // button therefore have to be reset by hand below.
    idField_->SetTextWithoutNotify("");
    pwdField_->SetTextWithoutNotify("");
    idValid = pwdValid = false;
    OkButtonActive();
    // The opening is a chain: the panel fades in, then heading and tray appear together, then the
    // two buttons. The caller's action is moved along the chain and given to the cancel button's
    // animation, so it is not called until that last step has finished.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, PartDuration);
        uiTray_->Show(
            [this, action = std::move(action)]() mutable {
                okButton_->Show({}, PartDuration);
                cancelButton_->Show(std::move(action), PartDuration);
            },
            PartDuration);
    });
}

void MigrationInput::Hide(std::function<void()> action, bool soon) {
    // Both fields give up input before the fade starts, so typing does not continue into a closing
    // panel.
    idField_->DeactivateInputField();
    pwdField_->DeactivateInputField();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

std::string MigrationInput::GetCode() const { return MigrationCodes::GetCode(idField_->Text()); }

std::string MigrationInput::GetPassword() const { return pwdField_->Text(); }

// Runs after a change to the identifier field. The rewritten text decides validity, not the raw
// one: "1234567812345678" pasted in becomes "1234-5678-1234-5678" and is accepted.
void MigrationInput::IdFieldChanged(const std::string& text) {
    const MigrationCodes::Field field =
        MigrationCodes::IdFieldChanged(text, static_cast<size_t>(idField_->CaretPosition()));
    // Written back without notification, otherwise the handler would call itself again for its own
    // change.
    if (field.text != text) idField_->SetTextWithoutNotify(field.text);
    // Set after the text, because the new caret counts positions in the rewritten text, which may
    // be longer or shorter than the old one.
    idField_->SetCaretPosition(static_cast<int>(field.caret));
    idValid = MigrationCodes::IdValid(field.text);
    OkButtonActive();
}

void MigrationInput::PwdFieldChanged(const std::string& text) {
    pwdValid = MigrationCodes::PwdValid(text);
    OkButtonActive();
}

void MigrationInput::OkButtonActive() { okButton_->SetActive(MigrationCodes::OkButtonActive(idValid, pwdValid)); }

}  // namespace players
