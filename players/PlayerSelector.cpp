#include "players/PlayerSelector.h"

#include <memory>

#include "core/Catalogue.h"
#include "core/SoundManager.h"
#include "core/UIButton.h"
#include "core/UIHeading.h"
#include "core/UIStyle.h"
#include "core/Util.h"
#include "core/UtilScreen.h"
#include "core/UtilText.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/AnalyticsEventManager.h"
#include "players/PlayerSlots.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = 0.3f;
constexpr float ItemWidth = 640.0f;
constexpr float ItemHeight = 190.0f;
constexpr float ItemTop = 250.0f;
constexpr float ItemStep = 225.0f;
constexpr const char* DeleteSprites[] = {"Photo/Remove.png", "Photo/Close.png"};

// Runs `action` once `count` steps have each called the returned function.
std::function<void()> WhenAll(int count, std::function<void()> action) {
    auto left = std::make_shared<int>(count);
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return [left, shared] {
        if (--*left == 0 && *shared) (*shared)();
    };
}

platform::ui::Label& ItemText(UiBuilder& parent, std::string name, platform::Vec2 pos, platform::Vec2 size, float fontSize) {
    UiBuilder label = parent.Child(std::move(name));
    label.Anchor(Anchor::Left).Pivot(0, 0.5f).Pos(pos.x, pos.y).Size(size.x, size.y);
    UIStyle::Text(label, "", fontSize, UIStyle::Ink(), platform::ui::TextAnchor::MiddleLeft).NoRaycast();
    auto& made = *label.Get<platform::ui::Label>();
    SettingsKit::FitText(made, fontSize);
    return made;
}

}  // namespace

// ---- Item ----

PlayerSelectorItem& PlayerSelectorItem::Create(Node& parent, int slot) {
    UiBuilder root = UiBuilder(parent).Child("Item" + std::to_string(slot));
    root.Size(ItemWidth, ItemHeight);
    PlayerSelectorItem& item = root.Node().AddComponent<PlayerSelectorItem>();

    UiBuilder main = root.Adopt(UIButton::Create("Main", "", UIStyle::ColorIndexWhite, {ItemWidth, ItemHeight}));
    main.CanvasGroup();
    item.main_ = main.Get<UIButton>();
    UiBuilder icon = main.Child("Icon");
    icon.Anchor(Anchor::Left).Pos(24, 0).Size(150, 150).Image(platform::Color::White()).PreserveAspect().NoRaycast();
    item.icon_ = icon.Get<platform::ui::Image>();
    item.birthLabel_ = &ItemText(main, "Birth", {190, 30}, {250, 50}, 32.0f);
    item.ageLabel_ = &ItemText(main, "Age", {190, -12}, {250, 46}, 30.0f);
    item.critterNumLabel_ = &ItemText(main, "Count", {190, -58}, {300, 44}, 28.0f);
    UiBuilder selected = main.Child("Selected");
    selected.Anchor(Anchor::TopRight).Pos(-20, -18).Size(170, 52)
        .Image(UIStyle::ButtonSprite, UIStyle::ButtonColor(UIStyle::ColorIndexSub)).NoRaycast();
    item.selected_ = &selected.Node();
    UiBuilder selectedText = selected.Child("Label");
    selectedText.Anchor(Anchor::Stretch).Size(-20, 0);
    UIStyle::Text(selectedText, "", 26.0f, UIStyle::ButtonColor(UIStyle::ColorIndexWhite)).NoRaycast();
    item.selectedLabel_ = selectedText.Get<platform::ui::Label>();
    SettingsKit::FitText(*item.selectedLabel_, 26.0f);

    UiBuilder remove = main.Adopt(UIButton::Create("Delete", "", UIStyle::ColorIndexCaution, {96, 96}));
    remove.Anchor(Anchor::Right).Pos(-70, -20);
    remove.Child("Icon").Anchor(Anchor::Stretch).Inset(18, 18, 18, 18).Image("Photo/Remove.png").PreserveAspect()
        .NoRaycast();
    item.deleteButton_ = remove.Get<UIButton>();

    UIButton& empty = SettingsKit::TextButton(root, "Empty", UIStyle::ColorIndexNormal, {ItemWidth - 120, ItemHeight - 50});
    item.emptyButton_ = &empty;
    return item;
}

void PlayerSelectorItem::Init(int slot, const core::PlayerData& record, const core::Catalogue& catalogue,
                              ClickCallback callback) {
    _idx = slot;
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

void PlayerSelectorItem::ResetLocalize() {
    Util::SetText(*selectedLabel_, Util::GetLocalizeText("SaveData", "SaveData_07"));
    emptyButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_05"));
    if (IsExist()) Reset();
}

void PlayerSelectorItem::Reset(const core::PlayerData* record) {
    if (record != nullptr) _playerData = *record;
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
                                       std::to_string(core::Catalogue::GetCritterCollectionNumById(&_playerData, 0, 0))));
    if (catalogue_ && iconSprite_.Set(Util::GetPlayerIconSprite(catalogue_->GetRosterNumber(_playerData.critterId))))
        icon_->SetSprite(iconSprite_.Get());
}

void PlayerSelectorItem::ResetBirthLabel() {
    const std::string age = _playerData.birthHide ? Util::GetLocalizeText("ReferenceSelect", "Age_Unknown")
                                                  : std::to_string(Util::GetAge(_playerData));
    birthLabel_->GetNode().SetActive(!_playerData.birthHide);
    ageLabel_->GetNode().Rect().anchoredPosition.y = _playerData.birthHide ? 18.0f : -12.0f;
    if (!_playerData.birthHide) Util::SetText(*birthLabel_, Util::GetBirthString(_playerData, true));
    Util::SetText(*ageLabel_, Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_03"), "Age", age));
}

bool PlayerSelectorItem::IsSelected() const { return selected_->ActiveSelf(); }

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

void PlayerSelectorItem::SetActive(bool on) {
    main_->SetActive(on);
    emptyButton_->SetActive(on);
}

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
    NodeTweens::DOScale(GetNode(), 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete([this, action = std::move(action)] {
        GetNode().SetActive(false);
        if (action) action();
    });
}

// ---- List ----

PlayerSelector& PlayerSelector::Create(Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "PlayerSelector");
    PlayerSelector& list = root.Node().AddComponent<PlayerSelector>();
    list.uiNote_ = root.Adopt(UIHeading::Create("Note", "")).Get<UIHeading>();
    list.content_ = &root.Child("Content").Size(ItemWidth, ItemStep * 3).Node();
    list.okButton_ = &SettingsKit::TextButton(root, "Ok", UIStyle::ColorIndexNormal, {360, 104});
    list.okButton_->GetNode().Rect().anchoredPosition = {0, -470};
    UiBuilder remove = root.Adopt(UIButton::Create("DeleteMode", "", UIStyle::ColorIndexCaution, {104, 104}));
    remove.Anchor(Anchor::BottomRight).Pos(-30, 60);
    remove.Child("Icon").Anchor(Anchor::Stretch).Inset(20, 20, 20, 20).Image(DeleteSprites[0]).PreserveAspect().NoRaycast();
    list.deleteButton_ = remove.Get<UIButton>();
    list.deleteIcon_ = remove.Node().Find("Icon")->GetComponent<platform::ui::Image>();
    list.backButton_ = &SettingsKit::BackButton(root, {30, 60});
    return list;
}

void PlayerSelector::Init(Settings& settings) {
    settings_ = &settings;
    for (size_t i = 0; i < deleteSpriteList_.size(); ++i)
        if (auto sprite = platform::render::SpriteCache::Shared().Load(DeleteSprites[i])) deleteSpriteList_[i] = *sprite;
    okButton_->AddListener([this] { settings_->HidePlayerSelector(); });
    deleteButton_->AddListener([this] { DeleteMode(); });
    backButton_->AddListener([this] {
        SoundManager::Play("Se_Ui_Cancel");
        SelectMode();
    });
    backButton_->Reset();
    Hide({}, true);
}

void PlayerSelector::ResetLocalize() {
    uiNote_->SetLabel(Util::GetLocalizeText("SaveData", deleteMode_ ? "SaveData_Delete_01" : "SaveData_01"));
    okButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_06"));
    for (PlayerSelectorItem* item : playerSelectorItemList_) item->ResetLocalize();
}

void PlayerSelector::Show(std::function<void()> action, bool reset) {
    SettingsHost& host = settings_->Host();
    if (playerSelectorItemList_.empty()) {
        for (int slot = 0; slot < PlayerSlots::SlotCount; ++slot) {
            PlayerSelectorItem& item = PlayerSelectorItem::Create(*content_, slot);
            item.GetNode().Rect().anchoredPosition = {0, ItemTop - ItemStep * static_cast<float>(slot)};
            item.Init(slot, host.GetPlayerData(slot), host.GetCatalogue(), [this](PlayerSelectorItem& tapped) { ItemClicked(tapped); });
            item.Select(slot == host.Global().currentPlayerIndex, true);
            item.SetDeleteActive(false);
            item.ResetLocalize();
            playerSelectorItemList_.push_back(&item);
        }
    } else {
        for (PlayerSelectorItem* item : playerSelectorItemList_) {
            const core::PlayerData record = host.GetPlayerData(item->GetIndex());
            item->Reset(&record);
        }
    }
    std::function<void()> done = std::move(action);
    if (reset) {
        uiNote_->Reset();
        okButton_->Reset();
        deleteButton_->Reset();
        backButton_->Reset();
        for (PlayerSelectorItem* item : playerSelectorItemList_) item->Hide({}, true);
        done = [this, action = std::move(done)]() mutable {
            uiNote_->Show([this, action = std::move(action)]() mutable {
                auto popped = WhenAll(static_cast<int>(playerSelectorItemList_.size()), [this, action = std::move(action)]() mutable {
                    if (deleteSpriteList_[0]) deleteIcon_->SetSprite(deleteSpriteList_[0]);
                    deleteButton_->Show({}, ShowDuration);
                    okButton_->Show(std::move(action), ShowDuration);
                });
                for (PlayerSelectorItem* item : playerSelectorItemList_)
                    item->Show(popped, 0.2f, 0.1f * static_cast<float>(item->GetIndex()));
            }, ShowDuration);
        };
    }
    AnalyticsEventManager::SetScreenName("PlayerSelector");
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(done));
}

void PlayerSelector::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void PlayerSelector::ItemClicked(PlayerSelectorItem& item) {
    PlayerSlots::Occupancy exists{};
    for (PlayerSelectorItem* each : playerSelectorItemList_) exists[static_cast<size_t>(each->GetIndex())] = each->IsExist();
    SettingsHost& host = settings_->Host();
    switch (PlayerSlots::Tapped(exists, item.GetIndex(), host.Global().currentPlayerIndex, deleteMode_)) {
        case PlayerSlots::Tap::ConfirmDelete:
            settings_->ShowPlayerDeleteConfirm(item.GetPlayerData());
            return;
        case PlayerSlots::Tap::AddPlayer: {
            host.SetEnabled(false);
            SoundManager::Play("Se_Ui_Click01");
            const int slot = item.GetIndex();
            Hide([this, slot] { settings_->Host().AddPlayer(slot); });
            return;
        }
        case PlayerSlots::Tap::Nothing:
            return;
        case PlayerSlots::Tap::ConfirmSwitch: {
            const core::PlayerData record = item.GetPlayerData();
            host.ShowMessageDialog({.str = Util::GetLocalizeText("SaveData", "SaveDataChange"),
                                    .okAction =
                                        [this, record] {
                                            for (PlayerSelectorItem* each : playerSelectorItemList_)
                                                if (each->IsSelected()) each->Select(false, false);
                                            settings_->PlayerChanged(record);
                                        },
                                    .buttonMode = MessageDialog::ButtonModeOkCancel});
            return;
        }
    }
}

void PlayerSelector::ResetItem(int slot, const core::PlayerData& record) {
    for (PlayerSelectorItem* item : playerSelectorItemList_)
        if (item->GetIndex() == slot) item->Reset(&record);
}

void PlayerSelector::SelectItem(int slot) {
    for (PlayerSelectorItem* item : playerSelectorItemList_) item->Select(item->GetIndex() == slot, item->GetIndex() != slot);
}

PlayerSelectorItem* PlayerSelector::GetExistFirstItem() const {
    for (PlayerSelectorItem* item : playerSelectorItemList_)
        if (item->IsExist()) return item;
    return nullptr;
}

int PlayerSelector::GetItemCount() const {
    int count = 0;
    for (PlayerSelectorItem* item : playerSelectorItemList_) count += item->IsExist() ? 1 : 0;
    return count;
}

void PlayerSelector::ShowNote(const char* label) {
    uiNote_->Reset({}, 0.15f);
    platform::tween::Tweens::DelayedCall(0.15f, [this, label] {
        uiNote_->SetLabel(Util::GetLocalizeText("SaveData", label));
        uiNote_->Show({}, ShowDuration);
    });
}

void PlayerSelector::DeleteMode() {
    SettingsHost& host = settings_->Host();
    host.SetEnabled(false);
    SoundManager::Play("Se_Ui_Click01");
    deleteMode_ = true;
    okButton_->Hide({}, 0.2f);
    ShowNote("SaveData_Delete_01");
    if (deleteSpriteList_[1]) deleteIcon_->SetSprite(deleteSpriteList_[1]);
    deleteButton_->SetInteractable(false);
    NodeTweens::DOScale(deleteButton_->GetNode(), 0.0f, 0.2f).SetEase(Ease::InQuad).SetDelay(0.4f).OnComplete([this] {
        backButton_->Show([this] { settings_->Host().SetEnabled(true); }, ShowDuration);
        for (PlayerSelectorItem* item : playerSelectorItemList_) {
            item->SetActive(item->IsExist());
            if (item->IsExist()) item->SetDeleteActive(true);
        }
    });
}

void PlayerSelector::SelectMode() {
    settings_->Host().SetEnabled(false);
    deleteMode_ = false;
    backButton_->Reset();
    for (PlayerSelectorItem* item : playerSelectorItemList_) {
        item->SetDeleteActive(false);
        item->SetActive(true);
    }
    ShowNote("SaveData_01");
    platform::tween::Tweens::DelayedCall(0.15f, [this] {
        if (deleteSpriteList_[0]) deleteIcon_->SetSprite(deleteSpriteList_[0]);
        deleteButton_->Reset();
        deleteButton_->Show({}, ShowDuration);
        okButton_->Show([this] { settings_->Host().SetEnabled(true); }, ShowDuration);
    });
}

}  // namespace players
