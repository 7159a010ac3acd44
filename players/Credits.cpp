/*
 * Builds and runs the credits panel of the settings: a scroll view with one tray per credits
 * section, a footer line and, for a player with the completed collection, a picture at each end.
 * Create makes the fixed parts, Init must follow to connect the host, and Show then rebuilds the
 * sections from scratch. The new items report their heights, CreditsLayout::Place turns these into
 * positions, and the items are revealed once the panel's own show animation has ended. The item
 * pointers are borrowed from the scene nodes, so Clear drops both together.
 */
#include "players/Credits.h"

#include <string>

#include "core/data/Catalogue.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "players/CreditsLayout.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::tween::Ease;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float ScrollTop = 110.0f;
constexpr float ScrollBottom = 150.0f;
constexpr float FooterHeight = 70.0f;
// Sections ask for their corner pictures by index + 1, so no section uses id 0. Id 8 stays clear
// of them while there are at most seven sections.
constexpr int TopPictureId = 0;
constexpr int BottomPictureId = 8;

}  // namespace

Credits& Credits::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "Credits");
    Credits& credits = root.Node().AddComponent<Credits>();
    credits.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder view = root.Child("Scroll");
    view.Anchor(Anchor::Stretch).Inset(0, ScrollBottom, 0, ScrollTop).Image(platform::Color::Clear()).Mask();
    auto& scroll = view.Node().AddComponent<platform::ui::ScrollView>();
    scroll.horizontal = false;
    // The height of 100 is a placeholder; Show replaces it with the layout's contentHeight.
    UiBuilder content = view.Child("Content");
    content.Anchor(Anchor::StretchTop).Height(100);
    scroll.SetContent(&content.Node());
    credits.scrollView_ = &scroll;
    credits.content_ = &content.Node();
    UiBuilder footer = content.Child("Footer");
    footer.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Size(CreditsItem::Width, FooterHeight);
    core::UIStyle::Text(footer, "", 28.0f).NoRaycast();
    credits.footer_ = &footer.Node();
    credits.footerLabel_ = footer.Get<platform::ui::Label>();
    credits.backButton_ = &SettingsKit::BackButton(root, {90, 75});
    return credits;
}

// Must run before Show, which reads the player and the balance through host_.
void Credits::Init(SettingsHost& host) {
    host_ = &host;
    backButton_->AddListener([this] { host_->HideCredits(); });
    Hide({}, true);
}

void Credits::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Credit", "CreditTitle"));
    // This is the key TitleLabel would give to section index 7, so an eighth entry in CreditNum
    // would share its text with the footer.
    Util::SetText(*footerLabel_, Util::GetLocalizeText("Credit", "CreditType8"));
}

// Also works when nothing has been shown yet. Nulling the picture pointers matters: Show tests
// them later, and a completed player may be followed by one who is not. The footer is made once in
// Create, so it is switched off here and not destroyed.
void Credits::Clear() {
    footer_->SetActive(false);
    const auto destroy = [](platform::scene::Node& node) {
        if (auto* scene = node.GetScene()) scene->Destroy(node);
    };
    for (CreditsItem* item : creditsItemList_) destroy(item->GetNode());
    creditsItemList_.clear();
    if (topItem_) destroy(topItem_->GetNode());
    if (bottomItem_) destroy(bottomItem_->GetNode());
    topItem_ = bottomItem_ = nullptr;
}

void Credits::Show(std::function<void()> action) {
    Clear();
    ResetLocalize();
    const core::PlayerData* player = host_->CurrentPlayer();
    const bool complete = core::Catalogue::IsCompleteCritterCollection155(player);
    uiHeading_->Reset();
    backButton_->Reset();

    CreditsLayout::Input input;
    input.complete = complete;
    if (complete) {
        topItem_ = &CreditsImageItem::Create(*content_, "Top");
        input.topPictureHeight = topItem_->Init(TopPictureId, true);
        topItem_->Reset();
        bottomItem_ = &CreditsImageItem::Create(*content_, "Bottom");
        input.bottomPictureHeight = bottomItem_->Init(BottomPictureId, false);
        bottomItem_->Reset();
    }
    const auto& counts = host_->Balance().CreditNum;
    for (size_t i = 0; i < counts.size(); ++i) {
        CreditsItem& item = CreditsItem::Create(*content_, static_cast<int>(i));
        input.sectionHeights.push_back(item.Init(static_cast<int>(i), counts[i]));
        creditsItemList_.push_back(&item);
    }
    footerLabel_->GetNode().Rect().sizeDelta.y = FooterHeight;
    input.footerHeight = FooterHeight;
    input.visibleHeight = Util::canvasSizeDelta.y - ScrollBottom - ScrollTop;
    // Example without pictures: sections of 200 and 300 go to y -20 and -310, the 70 high footer
    // to -700, and the content is 790 high. A canvas 1136 high leaves 876 visible, so everything
    // fits and the scroll view is clamped.
    const CreditsLayout::Layout layout = CreditsLayout::Place(input);
    for (size_t i = 0; i < creditsItemList_.size(); ++i) {
        creditsItemList_[i]->SetAnchoredPosition(0, layout.sectionY[i]);
        creditsItemList_[i]->Reset();
    }
    footer_->Rect().anchoredPosition = {0, layout.footerY};
    if (topItem_ && layout.topY) topItem_->SetAnchoredPosition(0, *layout.topY);
    if (bottomItem_ && layout.bottomY) bottomItem_->SetAnchoredPosition(0, *layout.bottomY);
    content_->Rect().sizeDelta.y = layout.contentHeight;
    scrollView_->movementType = layout.clamped ? platform::ui::ScrollView::MovementType::Clamped
                                               : platform::ui::ScrollView::MovementType::Elastic;

    // The action travels inwards by move, hence the mutable lambdas. It ends at the back button,
    // which starts after the heading has been shown, while sections and pictures start together
    // with the heading.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        scrollView_->StopMovement();
        scrollView_->SetVerticalNormalizedPosition(1.0f);
        for (CreditsItem* item : creditsItemList_) item->Show();
        uiHeading_->Show([this,
                          action = std::move(action)]() mutable { backButton_->Show(std::move(action), ShowDuration); },
                         ShowDuration);
        if (topItem_) topItem_->Show({}, ShowDuration);
        if (bottomItem_) bottomItem_->Show({}, ShowDuration);
        footer_->SetActive(true);
    });
}

// The items stay in place here, so they remain visible during the animation; the next Show clears
// them.
void Credits::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

}  // namespace players
