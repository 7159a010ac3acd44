/*
 * Draws one row of the player list from its own copy of the slot's record. Create builds two
 * alternatives under one root, a filled card and an add button, and Reset picks between them by
 * the sign of the record's index. Init gives the row its slot number and joins its three buttons
 * to one callback that receives the row, so what a tap means is decided elsewhere. Select, Show
 * and Hide drive the scale of the same root node, so each first kills the tweens on it.
 */
#include "players/PlayerSelectorItem.h"

#include <string>

#include "core/data/Catalogue.h"
#include "core/data/Util.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/SettingsKit.h"

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

platform::ui::Label& ItemText(UiBuilder& parent, std::string name, platform::Vec2 pos, platform::Vec2 size,
                              float fontSize) {
    UiBuilder label = parent.Child(std::move(name));
    label.Anchor(Anchor::Left).Pivot(0, 0.5f).Pos(pos.x, pos.y).Size(size.x, size.y);
    core::UIStyle::Text(label, "", fontSize, core::UIStyle::Ink(), platform::ui::TextAnchor::MiddleLeft).NoRaycast();
    auto& made = *label.Get<platform::ui::Label>();
    SettingsKit::FitText(made, fontSize);
    return made;
}

}  // namespace

PlayerSelectorItem& PlayerSelectorItem::Create(Node& parent, int slot) {
    UiBuilder root = UiBuilder(parent).Child("Item" + std::to_string(slot));
    root.Size(Width, Height);
    PlayerSelectorItem& item = root.Node().AddComponent<PlayerSelectorItem>();

    UiBuilder main = root.Adopt(core::UIButton::Create("Main", "", core::UIStyle::ColorIndexWhite, {Width, Height}));
    main.CanvasGroup();
    item.main_ = main.Get<core::UIButton>();
    UiBuilder icon = main.Child("Icon");
    icon.Anchor(Anchor::Left).Pos(24, 0).Size(150, 150).Image(platform::Color::White()).PreserveAspect().NoRaycast();
    item.icon_ = icon.Get<platform::ui::Image>();
    item.birthLabel_ = &ItemText(main, "Birth", {190, 30}, {250, 50}, 32.0f);
    item.ageLabel_ = &ItemText(main, "Age", {190, -12}, {250, 46}, 30.0f);
    item.critterNumLabel_ = &ItemText(main, "Count", {190, -58}, {300, 44}, 28.0f);
    UiBuilder selected = main.Child("Selected");
    selected.Anchor(Anchor::TopRight)
        .Pos(-20, -18)
        .Size(170, 52)
        .Image(core::UIStyle::ButtonSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
        .NoRaycast();
    // The node is kept because its active flag is the selection state that IsSelected reads.
    item.selected_ = &selected.Node();
    UiBuilder selectedText = selected.Child("Label");
    selectedText.Anchor(Anchor::Stretch).Size(-20, 0);
    core::UIStyle::Text(selectedText, "", 26.0f, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite))
        .NoRaycast();
    item.selectedLabel_ = selectedText.Get<platform::ui::Label>();
    SettingsKit::FitText(*item.selectedLabel_, 26.0f);

    // A child of the card, so it vanishes with the card when the slot is empty, while the add
    // button sits on the root and stays.
    UiBuilder remove = main.Adopt(core::UIButton::Create("Delete", "", core::UIStyle::ColorIndexCaution, {96, 96}));
    remove.Anchor(Anchor::Right).Pos(-70, -20);
    remove.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Inset(18, 18, 18, 18)
        .Image("Photo/Remove.png")
        .PreserveAspect()
        .NoRaycast();
    item.deleteButton_ = remove.Get<core::UIButton>();

    core::UIButton& empty =
        SettingsKit::TextButton(root, "Empty", core::UIStyle::ColorIndexNormal, {Width - 120, Height - 50});
    item.emptyButton_ = &empty;
    return item;
}

void PlayerSelectorItem::Init(int slot, const core::PlayerData& record, const core::Catalogue& catalogue,
                              ClickCallback callback) {
    // Set before the Reset at the end, which writes it into the record.
    _idx = slot;
    // Kept by address, so the catalogue must outlive the item.
    catalogue_ = &catalogue;
    auto tapped = [this, callback] {
        if (callback) callback(*this);
    };
    main_->AddListener(tapped);
    deleteButton_->AddListener(tapped);
    emptyButton_->AddListener(tapped);
    main_->clickAnimation = false;
    Reset(&record);
}

// An occupied row runs Reset on the record it holds because its count and age texts come from
// localized templates; an empty one shows only the button label set here.
void PlayerSelectorItem::ResetLocalize() {
    Util::SetText(*selectedLabel_, Util::GetLocalizeText("SaveData", "SaveData_07"));
    emptyButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_05"));
    if (IsExist()) Reset();
}

// With a null record the kept copy is shown again. A negative index marks an empty slot and is
// left alone; any other becomes the slot number, so a record saying 0 in slot 2 is kept as 2.
void PlayerSelectorItem::Reset(const core::PlayerData* record) {
    if (record != nullptr) _playerData = *record;
    // A record belongs to the slot it was read from, whatever index a damaged file gave it.
    if (_playerData.index >= 0) _playerData.index = _idx;
    // Plays the add button's entrance when a filled slot has just been emptied. If the slot is
    // still filled, the button is woken only to be switched off again by the next step.
    if (!emptyButton_->GetNode().ActiveSelf()) {
        emptyButton_->GetNode().SetActive(true);
        emptyButton_->Reset();
        emptyButton_->Show({}, ShowDuration);
    }
    emptyButton_->GetNode().SetActive(!IsExist());
    main_->GetNode().SetActive(IsExist());
    if (!IsExist()) return;
    ResetBirthLabel();
    Util::SetText(*critterNumLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_04"), "CollectionCritterCount",
                                       std::to_string(
                                           core::Catalogue::GetCritterCollectionNumById(&_playerData, 0, 0))));
    if (catalogue_ && iconSprite_.Set(Util::GetPlayerIconSprite(catalogue_->GetRosterNumber(_playerData.critterId))))
        icon_->SetSprite(iconSprite_.Get());
}

// With the birth date hidden, the age reads as unknown and its line moves from y -12 to 0, since
// the date line above it is gone.
void PlayerSelectorItem::ResetBirthLabel() {
    const std::string age = _playerData.birthHide ? Util::GetLocalizeText("ReferenceSelect", "Age_Unknown")
                                                  : std::to_string(Util::GetAge(_playerData));
    birthLabel_->GetNode().SetActive(!_playerData.birthHide);
    ageLabel_->GetNode().Rect().anchoredPosition.y = _playerData.birthHide ? 0.0f : -12.0f;
    if (!_playerData.birthHide) Util::SetText(*birthLabel_, Util::GetBirthString(_playerData, true));
    Util::SetText(*ageLabel_, Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_03"), "Age", age));
}

bool PlayerSelectorItem::IsSelected() const { return selected_->ActiveSelf(); }

// The scale goes back to 1 because a killed tween can leave the row at a size in between. The
// punch of -0.2 then pulls it towards 0.8 and lets it return.
void PlayerSelectorItem::Select(bool on, bool soon) {
    selected_->SetActive(on);
    platform::tween::Tweens::Kill(GetNode());
    GetNode().Rect().localScale = {1, 1, 1};
    if (on && !soon) NodeTweens::DOPunchScale(GetNode(), {-0.2f, -0.2f, 0}, 0.2f, 1, 1.0f);
}

void PlayerSelectorItem::SetDeleteActive(bool on, bool soon) {
    deleteButton_->Reset();
    deleteButton_->GetNode().SetActive(on);
    if (on) deleteButton_->Show({}, soon ? 0.0f : ShowDuration);
}

// Sets both buttons, whichever one is showing; which of their nodes is visible stays up to Reset.
void PlayerSelectorItem::SetActive(bool on) {
    main_->SetActive(on);
    emptyButton_->SetActive(on);
}

// Grows from whatever scale the row has, which is 0 after Hide, so during the delay the row is
// active but not visible.
void PlayerSelectorItem::Show(std::function<void()> action, float duration, float delay) {
    GetNode().SetActive(true);
    platform::tween::Tweens::Kill(GetNode());
    NodeTweens::DOScale(GetNode(), 1.0f, duration).SetEase(Ease::OutBack).SetDelay(delay).OnComplete(std::move(action));
}

void PlayerSelectorItem::Hide(std::function<void()> action, bool soon) {
    platform::tween::Tweens::Kill(GetNode());
    if (soon) {
        GetNode().Rect().localScale = {0, 0, 0};
        GetNode().SetActive(false);
        if (action) action();
        return;
    }
    // The node stays active until it has shrunk, and action runs after it is switched off; with
    // soon, both happen before Hide returns.
    NodeTweens::DOScale(GetNode(), 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete([this, action = std::move(action)] {
        GetNode().SetActive(false);
        if (action) action();
    });
}

}  // namespace players
