/*
 * Runs one row of the reminder settings, tying a slot's stored hour and minute to a button label
 * and its on/off state to a switch. Create only builds the row; Init links the host and slot that
 * ResetTime and SetActive read, so it has to come first. Init sets neither label nor switch:
 * ResetLocalize and SetActive do that.
 */
#include "players/NotificationTimeItem.h"

#include <string>

#include "core/data/GlobalData.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UISwitchToggle.h"
#include "platform/scene/Node.h"
#include "players/BrushingOptions.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr const char* Document = "BrushYourTeeth";

}  // namespace

NotificationTimeItem& NotificationTimeItem::Create(platform::scene::Node& parent, int slot) {
    UiBuilder row = UiBuilder(parent).Child("Time" + std::to_string(slot));
    row.Size(600, Height);
    NotificationTimeItem& item = row.Node().AddComponent<NotificationTimeItem>();
    item.button_ = &SettingsKit::TextButton(row, "Button", core::UIStyle::ColorIndexWhite, {400, 72}, 34.0f);
    item.button_->GetNode().Rect().anchoredPosition = {-90, 0};
    item.uiSwitchToggle_ = &SettingsKit::Switch(row, "Switch");
    item.uiSwitchToggle_->GetNode().Rect().anchoredPosition = {215, 0};
    return item;
}

void NotificationTimeItem::Init(SettingsHost& host, ClickCallback callback, int slot) {
    host_ = &host;
    _index = slot;
    button_->SetColor(core::UIStyle::ColorIndexWhite);
    // An empty callback is allowed and makes the click do nothing; otherwise it receives the slot
    // number.
    button_->AddListener([this, callback = std::move(callback)] {
        if (callback) callback(_index);
    });
    uiSwitchToggle_->AddListener([this](bool on) { SetActive(on); });
}

void NotificationTimeItem::ResetLocalize() {
    uiSwitchToggle_->ResetLocalize();
    ResetTime();
}

// Rebuilds the label from the stored time, so it has to run again after the slot's hour or minute
// changes.
void NotificationTimeItem::ResetTime() {
    const core::GlobalData& global = host_->Global();
    // The slot indexes both time arrays unchecked, so it must be zero or more and within their
    // size.
    const auto i = static_cast<size_t>(_index);
    const BrushingOptions::TimeTexts texts =
        BrushingOptions::RowTexts(global.notificationHours[i], global.notificationMinutes[i]);
    std::string text = Util::GetLocalizeText(Document, BrushingOptions::RowLabel(_index));
    // Each replacement works on the result of the one before.
    text = Util::GetReplaceText(text, "NotificationTime_h", texts.h);
    text = Util::GetReplaceText(text, "NotificationTime_hh", texts.hh);
    text = Util::GetReplaceText(text, "NotificationTime_mm", texts.mm);
    button_->SetLabel(std::move(text));
}

// Switch, stored setting and button all take the same `on`, whether the call comes from the
// switch's listener or from outside.
void NotificationTimeItem::SetActive(bool on) {
    uiSwitchToggle_->setIsOn(on);
    BrushingOptions::SetActive(host_->Global(), _index, on);
    button_->SetActive(on);
}

}  // namespace players
