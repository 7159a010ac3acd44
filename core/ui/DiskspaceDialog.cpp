/*
 * Builds and shows a one-button notice that ends the application, with texts looked up by the
 * system language's name. Create assembles the nodes, keeps references to the parts and leaves the
 * dialog inactive; Show then loads the texts, fits the panel to the message and starts the opening
 * animation. A dialog must come from Create, because Show writes through the kept references
 * without checking them.
 */
#include "core/ui/DiskspaceDialog.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/device/Application.h"
#include "platform/device/Locale.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace core {

namespace {

constexpr float DialogWidth = 600.0f;
constexpr float LabelWidth = 520.0f;

}  // namespace

DiskspaceDialog& DiskspaceDialog::Create(platform::scene::Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(UIStyle::DialogFrame("DiskspaceDialog", DialogWidth, 315.0f));
    DiskspaceDialog& dialog = frame.Node().AddComponent<DiskspaceDialog>();
    UiBuilder panel(*frame.Node().Find("Dialog"));
    dialog.dialog_ = &panel.Node();
    UIStyle::Text(panel.Child("Message").Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Pos(0, -40).Size(LabelWidth, 60), "",
                  34.0f)
        .NoRaycast()
        .Keep(dialog.messageLabel_);
    UiBuilder ok = panel.Adopt(UIButton::Create("Ok", "", UIStyle::ColorIndexNormal, {220, 74}));
    ok.Anchor(Anchor::Bottom).Pos(0, 60);
    dialog.okButton_ = ok.Get<UIButton>();
    // Stays inactive until Show has put the texts and sizes in place.
    frame.Node().SetActive(false);
    return dialog;
}

void DiskspaceDialog::Show(std::function<void()> action) {
    const LanguageData* language =
        Util::InitLocalize() ? Util::ResolveLanguageData(0, platform::device::Locale::SystemLanguageName(), {})
                             : nullptr;
    if (language == nullptr) {
        // Without message files there is nothing to say but to quit.
        platform::device::Application::Quit();
        // On this path action is never called and the dialog is left as it was.
        return;
    }
    Util::LoadTFLocalizeData(*language, "Start");
    Util::SetText(*messageLabel_.Get(), Util::GetLocalizeText("Start", "Strage_Empty_Error", language), language);
    okButton_->SetLabel(Util::GetLocalizeText("Start", "Strage_Empty_Error_OK", language), language);
    okButton_->AddListener([] { platform::device::Application::Quit(); });

    // The label must hold its final text before it is measured. A preferred height of 85 gives 90
    // with the margin, so the panel becomes max(90 + 135, 165) + 150 = 375 high; the 165 floor
    // takes over for labels lower than 30.
    const float labelHeight = messageLabel_->PreferredHeight() + 5.0f;
    messageLabel_->GetNode().Rect().sizeDelta.y = labelHeight;
    dialog_->Rect().sizeDelta.y = std::max(labelHeight + 135.0f, 165.0f) + 150.0f;

    GetNode().SetActive(true);
    SoundManager::Play("Se_Ui_Notice");
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(action));
}

}  // namespace core
