/*
 * Builds one tappable row of the language list, fills it from a language record and shows whether
 * it is chosen. The highlight image's alpha is the only record of that state, written by Select
 * and read back by IsSelected.
 */
#include "players/LanguageSelectorItem.h"

#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/LanguageList.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

LanguageSelectorItem& LanguageSelectorItem::Create(platform::scene::Node& parent, const std::string& name) {
    UiBuilder row = UiBuilder(parent).Child(name);
    // The clear image gives the button its touch area. The highlight, line and label take no
    // raycasts, so a tap anywhere on the row reaches the button.
    row.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Size(Width, Height).Image(platform::Color::Clear()).Button();
    LanguageSelectorItem& item = row.Node().AddComponent<LanguageSelectorItem>();
    UiBuilder highlight = row.Child("Highlight");
    highlight.Anchor(Anchor::Stretch)
        .Inset(6, 6, 6, 6)
        .Image(core::UIStyle::ButtonSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
        .NoRaycast();
    item.highlight_ = highlight.Get<platform::ui::Image>();
    row.Child("Line")
        .Anchor(Anchor::StretchBottom)
        .Height(2)
        .Size(-40, 2)
        .Image(platform::Color::FromRgba255(215, 228, 234))
        .NoRaycast();
    UiBuilder label = row.Child("Label");
    label.Anchor(Anchor::Stretch).Size(-60, 0);
    core::UIStyle::Text(label, "", 38.0f).NoRaycast();
    item.label_ = label.Get<platform::ui::Label>();
    SettingsKit::FitText(*item.label_, 38.0f);
    return item;
}

void LanguageSelectorItem::SetData(const core::LanguageData& row, ClickCallback callback) {
    // The copy comes first because SetText below is given the address of this member, not of the
    // caller's row.
    languageData_ = row;
    Util::SetText(*label_, Util::GetLocalizeText("Language", LanguageList::ItemLabel(row)), &languageData_);
    // Listeners add up, so a second SetData on the same item would make one tap call back twice.
    if (auto* button = GetComponent<platform::ui::Button>())
        button->onClick.AddListener([this, callback = std::move(callback)] {
            if (callback) callback(*this);
        });
}

// The change is immediate; the duration is not used.
void LanguageSelectorItem::Select(bool on, float) { highlight_->color.a = on ? 1.0f : 0.0f; }

bool LanguageSelectorItem::IsSelected() const { return highlight_->color.a > 0.5f; }

}  // namespace players
