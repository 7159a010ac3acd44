/*
 * Shows one legal text at a time. Show fetches a downloaded text from the host where the type has
 * one, lets DocumentChoice::Choose settle text, language and font, then fills the heading and text
 * area and starts the animations. Init must run first, because it stores the host that Show and
 * the back button use.
 */
#include "players/Document.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITextarea.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float TextTop = -110.0f;

}  // namespace

Document& Document::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "Document");
    Document& document = root.Node().AddComponent<Document>();
    document.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    document.uiTextarea_ = &SettingsKit::Textarea(root, "Textarea", {660, 900});
    document.uiTextarea_->SetAnchoredPosition({0, TextTop});
    document.backButton_ = &SettingsKit::BackButton(root, {90, 20});
    return document;
}

void Document::Init(SettingsHost& host) {
    host_ = &host;
    backButton_->AddListener([this] { host_->HideDocument(); });
    // Read once, so the canvas size must be known before Init. A canvas 1280 high gives a text
    // height of 1040.
    uiTextarea_->height = static_cast<int>(Util::canvasSizeDelta.y - 240.0f);
    Hide({}, true);
}

void Document::Show(int docType, std::function<void()> action) {
    uiHeading_->Reset();
    uiTextarea_->Reset();
    backButton_->Reset();
    const core::LanguageData& current = Util::defaultLanguageData;
    const core::RegionData* region = host_->GetRegionData();
    // Stays empty for the rights notice, which is never fetched; Choose then takes its built-in
    // text.
    std::optional<std::string> downloaded;
    if (docType == DocTypeTerms) downloaded = host_->GetTerms(DocumentChoice::GetTermsLocale(current, region));
    if (docType == DocTypePrivacy)
        downloaded = host_->GetPrivacyPolicy(DocumentChoice::GetPrivacyLocale(current, region));
    shown_ =
        DocumentChoice::Choose(docType, current, region, Util::languageDataList, host_->NextTouVersion(), downloaded);
    core::AnalyticsEventManager::SetScreenName(shown_.screenName);
    uiHeading_->SetLabel(Util::GetLocalizeText("Other", shown_.heading));
    if (shown_.downloaded) {
        if (shown_.font == DocumentChoice::Font::System) uiTextarea_->SetSystemText(shown_.text, shown_.language);
        else uiTextarea_->SetRichText(shown_.text, shown_.language);
    } else {
        // A null language stands for the current one, so a table is loaded only for a forced
        // language, and before the lookup below needs it.
        if (shown_.language != nullptr) Util::LoadTFLocalizeData(*shown_.language, shown_.document);
        uiTextarea_->SetRichText(Util::GetLocalizeText(shown_.document, shown_.label, shown_.language),
                                 shown_.language);
    }
    SettingsKit::FitTextarea(*uiTextarea_);
    // The steps are chained: panel, heading, text area, back button, then the caller's action. The
    // back button therefore comes in only after the text has been shown.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show(
            [this, action = std::move(action)]() mutable {
                uiTextarea_->Show([this, action = std::move(
                                             action)]() mutable { backButton_->Show(std::move(action), ShowDuration); },
                                  0.2f);
            },
            ShowDuration);
    });
}

void Document::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

}  // namespace players
