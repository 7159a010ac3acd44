/*
 * Builds and drives the panel that shows a transfer's identifier and password. Create lays out the
 * node tree and keeps pointers to its parts, Init ties the buttons to the owning Migration, and
 * ResetLocalize fills the fixed texts. Show stores the pair as well as displaying it, because Copy
 * later builds the clipboard text from the stored strings. Closing is left to the Migration, which
 * the OK button calls.
 */
#include "players/MigrationOutput.h"

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/device/Clipboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "players/Migration.h"
#include "players/MigrationCodes.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr const char* Document = "Transition";
constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float PartDuration = 0.3f;

// Adds one row hung from the top edge, with no text yet, and hands its Label back through `out`.
// Offsets grow more negative downwards: IdLabel at -50 sits above IdCode at -115.
UiBuilder Line(UiBuilder& content, std::string name, float y, float height, float size, platform::ui::Label*& out,
               Color color = core::UIStyle::Ink()) {
    UiBuilder line = content.Child(std::move(name));
    line.Anchor(Anchor::Top).Pos(0, y).Size(560, height);
    core::UIStyle::Text(line, "", size, color).NoRaycast().Keep(out);
    return line;
}

}  // namespace

MigrationOutput& MigrationOutput::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("MigrationOutput");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& panel = root.Node().AddComponent<MigrationOutput>();
    panel.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder tray = root.Adopt(core::UITray::Create("Tray", "", {620, 680}));
    tray.Pos(0, 60);
    panel.uiTray_ = tray.Get<core::UITray>();
    // The lookup is dereferenced at once, so UITray must keep a child named "Content".
    UiBuilder content(*tray.Node().Find("Content"));
    const Color code = core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal);
    Line(content, "IdLabel", -50, 50, 32.0f, panel.idLabel_);
    Line(content, "IdCode", -115, 70, 46.0f, panel.idCodeLabel_, code);
    Line(content, "PwdLabel", -200, 50, 32.0f, panel.pwdLabel_);
    Line(content, "PwdCode", -265, 70, 46.0f, panel.pwdCodeLabel_, code);
    Line(content, "HowTo", -345, 130, 28.0f, panel.howToLabel_);
    // Copy sits inside the tray and appears with it; OK hangs from the root and therefore needs
    // its own Reset and Show.
    UiBuilder copy = content.Adopt(core::UIButton::Create("Copy", "", core::UIStyle::ColorIndexSub, {300, 90}));
    copy.Anchor(Anchor::Bottom).Pos(0, 80);
    panel.copyButton_ = copy.Get<core::UIButton>();
    UiBuilder ok = root.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexNormal, {360, 100}));
    ok.Anchor(Anchor::Bottom).Pos(0, 150);
    panel.okButton_ = ok.Get<core::UIButton>();
    return panel;
}

void MigrationOutput::Init(Migration& migration) {
    migration_ = &migration;
    uiTray_->SetLabelActive(false);
    copyButton_->AddListener([this] { Copy(); });
    okButton_->AddListener([this] { migration_->HideOutputMigration(); });
    // The panel starts switched off directly, without playing the Hide animation.
    GetNode().SetActive(false);
}

// Leaves the two code labels alone: their values come from Show and do not depend on the language.
void MigrationOutput::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText(Document, "Transition_Create_Title"));
    Util::SetText(*idLabel_, Util::GetLocalizeText(Document, "Transition_Create_ID"));
    Util::SetText(*pwdLabel_, Util::GetLocalizeText(Document, "Transition_Create_Password"));
    Util::SetText(*howToLabel_, Util::GetLocalizeText(Document, "Transition_Create_10"));
    copyButton_->SetLabel(Util::GetLocalizeText(Document, "Transition_Create_09"));
    okButton_->SetLabel(Util::GetLocalizeText(Document, "Transition_Create_11"));
}

// Opens in stages: the panel fades in, then heading and tray appear together, then the OK button.
// `action` is handed to that last stage, so it must not be expected when Show returns.
void MigrationOutput::Show(const std::string& identifier, const std::string& password, std::function<void()> action) {
    identifier_ = identifier;
    password_ = password;
    Util::SetText(*idCodeLabel_, identifier);
    Util::SetText(*pwdCodeLabel_, password);
    // The parts are reset before the fade starts, so a second Show does not begin with the state
    // left by the first.
    okButton_->Reset();
    uiHeading_->Reset();
    uiTray_->Reset();
    // `mutable` lets the captured action be moved on to the next stage; in a const lambda
    // std::move would only copy it.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, PartDuration);
        uiTray_->Show([this,
                       action = std::move(action)]() mutable { okButton_->Show(std::move(action), PartDuration); },
                      PartDuration);
    });
}

// The stored identifier and password stay in place until the next Show replaces them.
void MigrationOutput::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

// Uses the same two text keys as ResetLocalize, so the copied captions match those on the panel.
void MigrationOutput::Copy() {
    core::SoundManager::Play("Se_Ui_Click01");
    platform::device::Clipboard::SetText(
        MigrationCodes::CopyText(Util::GetLocalizeText(Document, "Transition_Create_ID"), identifier_,
                                 Util::GetLocalizeText(Document, "Transition_Create_Password"), password_));
    migration_->Host().ShowMessageDialog({.str = Util::GetLocalizeText(Document, "Transition_Create_Copied")});
}

}  // namespace players
