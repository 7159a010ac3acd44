/*
 * Draws the language list and keeps its rows in step with a LanguageList, which holds the
 * highlighted id. Init copies the language table into that list, and the first Show creates one
 * item per row; later shows reuse them. Each Show starts again from the current language,
 * highlights its row and scrolls to it. A tap only moves the highlight, and the OK button leaves
 * closing to Settings.
 */
#include "players/LanguageSelector.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;

}  // namespace

LanguageSelector& LanguageSelector::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "LanguageSelector");
    LanguageSelector& list = root.Node().AddComponent<LanguageSelector>();
    list.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder box = root.Child("Box");
    box.Pos(0, 50)
        .Size(LanguageSelectorItem::Width + 40, ViewHeight + 40)
        .Image(core::UIStyle::PanelSprite)
        .CanvasGroup(0.0f);
    list.box_ = box.Get<platform::ui::CanvasGroup>();
    UiBuilder view = box.Child("Scroll");
    // The clear image gives the view an area without drawing anything, and the mask cuts off rows
    // that lie outside it.
    view.Size(LanguageSelectorItem::Width, ViewHeight).Image(platform::Color::Clear()).Mask();
    auto& scroll = view.Node().AddComponent<platform::ui::ScrollView>();
    scroll.horizontal = false;
    UiBuilder content = view.Child("Content");
    content.Anchor(Anchor::StretchTop).Height(ViewHeight);
    scroll.SetContent(&content.Node());
    list.scrollRect_ = &scroll;
    list.content_ = &content.Node();
    list.okButton_ = &SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {360, 104});
    list.okButton_->GetNode().Rect().anchoredPosition = {0, -470};
    return list;
}

// Must run before Show, which uses list_ without a check. Settings is kept as a plain pointer and
// has to outlive this screen.
void LanguageSelector::Init(Settings& settings) {
    settings_ = &settings;
    list_ = std::make_unique<LanguageList>(Util::languageDataList);
    okButton_->AddListener([this] { settings_->HideLanguageSelector(); });
    Hide({}, true);
    for (const core::LanguageData& row : list_->Rows()) Util::LoadTFLocalizeData(row, "Language");
}

void LanguageSelector::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Language", "Language_Setting"));
    okButton_->SetLabel(Util::GetLocalizeText("Language", "Language_OK"));
}

void LanguageSelector::Show(std::function<void()> action) {
    // The box, heading and button are put back to their starting state here, so that a repeated
    // Show plays the whole entrance again.
    box_->alpha = 0;
    uiHeading_->GetNode().SetActive(false);
    uiHeading_->Reset();
    okButton_->Reset();
    list_->Show(Util::defaultLanguageData.id);
    // Rows are built only once. Building them on each Show would stack a second set over the
    // first, and every item would appear twice in the list.
    if (languageSelectorItemList_.empty()) {
        float total = 0;
        for (const core::LanguageData& row : list_->Rows()) {
            LanguageSelectorItem& item = LanguageSelectorItem::Create(*content_, "Row" + std::to_string(row.id));
            // Rows hang down from the top edge by the height used so far: 0, -92, -184 and so on.
            item.GetNode().Rect().anchoredPosition = {0, -total};
            item.SetData(row, [this](LanguageSelectorItem& tapped) { LanguageClicked(tapped); });
            languageSelectorItemList_.push_back(&item);
            total += LanguageSelectorItem::Height;
        }
        content_->Rect().sizeDelta.y = total;
        // How far the content exceeds the view: 12 rows give 12 * 92 - 820 = 284. With 8 rows it
        // is -84, which ScrollPosition answers with 0.
        overflowHeight_ = total - ViewHeight;
    }
    const float offset = UpdateSelectedItem();
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        platform::tween::NodeTweens::DOFade(box_->GetNode(), 1.0f, 0.2f, platform::tween::AlphaKind::CanvasGroup);
        uiHeading_->GetNode().SetActive(true);
        uiHeading_->Show({}, ShowDuration);
        okButton_->Show(std::move(action), ShowDuration);
    });
    // Movement left from an earlier scroll is stopped first, so that it does not carry the list
    // away from the new position. The box is still transparent here, and the jump is not seen.
    scrollRect_->StopMovement();
    scrollRect_->SetVerticalNormalizedPosition(LanguageList::ScrollPosition(offset, ViewHeight, overflowHeight_));
}

void LanguageSelector::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void LanguageSelector::LanguageClicked(LanguageSelectorItem& item) {
    if (!list_->Clicked(item.GetLanguageData().id)) return;
    core::SoundManager::Play("Se_Ui_CheckOn");
    UpdateSelectedItem();
}

float LanguageSelector::UpdateSelectedItem() {
    // Every item is set, which also clears the row highlighted before. An id that matches no row
    // leaves all of them plain and gives offset 0.
    for (LanguageSelectorItem* item : languageSelectorItemList_)
        item->Select(item->GetLanguageData().id == list_->SelectedId());
    return list_->SelectedOffset(LanguageSelectorItem::Height);
}

}  // namespace players
