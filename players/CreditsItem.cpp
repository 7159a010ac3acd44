/*
 * Makes the two kinds of block that fill the credits scroll view: a tray with a list of names and
 * small corner pictures, and a single large picture. Both are used in the same order: Create
 * builds the nodes with placeholder sizes, Init fills them and returns the final height, the
 * caller sets the position, and Reset prepares the reveal that Show plays. The height has to come
 * first because the positions of all blocks are computed from it.
 */
#include "players/CreditsItem.h"

#include <string>
#include <vector>

#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/CreditsLayout.h"
#include "players/SettingsKit.h"

using platform::tween::Ease;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;

}  // namespace

// The pivot is the middle of the top edge, so a position gives the section's top and the height
// set in Init extends downwards from there.
CreditsItem& CreditsItem::Create(platform::scene::Node& parent, int index) {
    UiBuilder section = UiBuilder(parent).Child("Section" + std::to_string(index + 1));
    section.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Size(Width, 200);
    CreditsItem& item = section.Node().AddComponent<CreditsItem>();
    item.uiTray_ = &SettingsKit::Tray(section, "Tray", {Width, 200});
    UiBuilder tray(item.uiTray_->GetNode());
    tray.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Pos(0, 0);
    UiBuilder names = SettingsKit::TrayContent(*item.uiTray_).Child("Names");
    names.Anchor(Anchor::StretchTop).Pos(0, -12).Height(100);
    core::UIStyle::Text(names, "", 30.0f, core::UIStyle::Ink(), platform::ui::TextAnchor::UpperCenter).NoRaycast();
    item.nameLabel_ = names.Get<platform::ui::Label>();
    // The corner pictures hang on the tray itself and not on its content, anchored to its corners.
    // The bottom one therefore follows when Init changes the tray's height.
    item.top_ = &tray.Child("Top")
                     .Anchor(Anchor::TopLeft)
                     .Pos(70, -14)
                     .Size(120, 30)
                     .Image(platform::Color::White())
                     .NoRaycast()
                     .Made<platform::ui::Image>();
    item.bottom_ = &tray.Child("Bottom")
                        .Anchor(Anchor::BottomRight)
                        .Pos(-70, 14)
                        .Size(120, 22)
                        .Image(platform::Color::White())
                        .NoRaycast()
                        .Made<platform::ui::Image>();
    return item;
}

// Section index 2 with two names uses the title CreditType3, the names CreditType3_01 and
// CreditType3_02, and picture number 3.
float CreditsItem::Init(int index, int nameCount) {
    const int n = index + 1;
    uiTray_->SetLabel(Util::GetLocalizeText("Credit", CreditsLayout::TitleLabel(index)));
    std::vector<std::string> names;
    for (const std::string& label : CreditsLayout::NameLabels(index, nameCount))
        names.push_back(Util::GetLocalizeText("Credit", label));
    Util::SetText(*nameLabel_, CreditsLayout::JoinNames(names));
    // The result of Set switches the picture's node on or off, so a section without such a sprite
    // shows no picture in that corner.
    top_->GetNode().SetActive(topSprite_.Set(Util::GetCreditTopSprite(n)));
    if (topSprite_.Get()) top_->SetSprite(topSprite_.Get());
    bottom_->GetNode().SetActive(bottomSprite_.Set(Util::GetCreditBottomSprite(n)));
    if (bottomSprite_.Get()) bottom_->SetSprite(bottomSprite_.Get());
    // Measured after the text is set, since the height depends on it. A preferred height of 200
    // gives a label of 225 and a tray of 278.
    const float preferred = nameLabel_->GetPreferredHeight(Width);
    nameLabel_->GetNode().Rect().sizeDelta.y = preferred + 25;
    const float height = preferred + 50 + 28;
    uiTray_->GetNode().Rect().sizeDelta.y = height;
    GetNode().Rect().sizeDelta = {Width, height};
    return height;
}

void CreditsItem::SetAnchoredPosition(float x, float y) { GetNode().Rect().anchoredPosition = {x, y}; }

void CreditsItem::Reset() { uiTray_->Reset(); }

void CreditsItem::Show(std::function<void()> action) { uiTray_->Show(std::move(action), ShowDuration); }

CreditsImageItem& CreditsImageItem::Create(platform::scene::Node& parent, const char* name) {
    UiBuilder node = UiBuilder(parent).Child(name);
    node.Anchor(Anchor::Top)
        .Pivot(0.5f, 1.0f)
        .Size(CreditsItem::Width, 160)
        .Image(platform::Color::White())
        .NoRaycast();
    CreditsImageItem& item = node.Node().AddComponent<CreditsImageItem>();
    item.image_ = node.Get<platform::ui::Image>();
    return item;
}

// The height depends on the position alone, so the layout reserves 160 or 120 even when no sprite
// could be set.
float CreditsImageItem::Init(int id, bool isTop) {
    if (sprite_.Set(isTop ? Util::GetCreditTopSprite(id) : Util::GetCreditBottomSprite(id)))
        image_->SetSprite(sprite_.Get());
    const float height = isTop ? 160.0f : 120.0f;
    GetNode().Rect().sizeDelta = {CreditsItem::Width, height};
    return height;
}

void CreditsImageItem::SetAnchoredPosition(float x, float y) { GetNode().Rect().anchoredPosition = {x, y}; }

// Scaling to nothing leaves the rect's size and position alone, so the layout holds while the
// picture waits for Show to grow it back to 1.
void CreditsImageItem::Reset() { GetNode().Rect().localScale = {0, 0, 0}; }

void CreditsImageItem::Show(std::function<void()> action, float duration) {
    platform::tween::NodeTweens::DOScale(GetNode(), 1.0f, duration)
        .SetEase(Ease::OutExpo)
        .OnComplete(std::move(action));
}

}  // namespace players
