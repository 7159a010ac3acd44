/*
 * Runs the panel that lists the player slots and turns a tap into switching, adding or deleting a
 * player. Create builds the nodes, Init wires the buttons and hides the panel, and the first Show
 * makes one item per slot, so until then the loops over the items do nothing. Taps arrive in
 * ItemClicked, where PlayerSlots::Tapped picks the outcome from the occupied slots, the current
 * player and deleteMode_. DeleteMode and SelectMode flip that flag, disable the host at once and
 * enable it again when their last button has shown.
 */
#include "players/PlayerSelector.h"

#include "core/data/Catalogue.h"
#include "core/data/Util.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/WhenAll.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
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

constexpr float ShowDuration = PlayerSelectorItem::ShowDuration;
// Rows sit at y = 250 - 225 * slot, so 250, 25 and -200; with rows 190 high that leaves a gap of
// 35 between them.
constexpr float ItemTop = 250.0f;
constexpr float ItemStep = 225.0f;
constexpr const char* DeleteSprites[] = {"Photo/Remove.png", "Photo/Close.png"};

}  // namespace

PlayerSelector& PlayerSelector::Create(Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "PlayerSelector");
    PlayerSelector& list = root.Node().AddComponent<PlayerSelector>();
    list.uiNote_ = root.Adopt(core::UIHeading::Create("Note", "")).Get<core::UIHeading>();
    list.content_ = &root.Child("Content").Size(PlayerSelectorItem::Width, ItemStep * 3).Node();
    list.okButton_ = &SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {360, 104});
    list.okButton_->GetNode().Rect().anchoredPosition = {0, -470};
    UiBuilder remove =
        root.Adopt(core::UIButton::Create("DeleteMode", "", core::UIStyle::ColorIndexCaution, {104, 104}));
    remove.Anchor(Anchor::BottomRight).Pos(-30, 60);
    remove.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Inset(20, 20, 20, 20)
        .Image(DeleteSprites[0])
        .PreserveAspect()
        .NoRaycast();
    list.deleteButton_ = remove.Get<core::UIButton>();
    list.deleteIcon_ = remove.Node().Find("Icon")->GetComponent<platform::ui::Image>();
    list.backButton_ = &SettingsKit::BackButton(root, {30, 60});
    return list;
}

void PlayerSelector::Init(Settings& settings) {
    settings_ = &settings;
    for (size_t i = 0; i < deleteSpriteList_.size(); ++i)
        if (auto sprite = platform::render::SpriteCache::Shared().Load(DeleteSprites[i]))
            deleteSpriteList_[i] = *sprite;
    okButton_->AddListener([this] { settings_->HidePlayerSelector(); });
    deleteButton_->AddListener([this] { DeleteMode(); });
    backButton_->AddListener([this] {
        core::SoundManager::Play("Se_Ui_Cancel");
        SelectMode();
    });
    backButton_->Reset();
    Hide({}, true);
}

// The note's key follows deleteMode_, so a language change in delete mode keeps the delete prompt.
void PlayerSelector::ResetLocalize() {
    uiNote_->SetLabel(Util::GetLocalizeText("SaveData", deleteMode_ ? "SaveData_Delete_01" : "SaveData_01"));
    okButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_06"));
    for (PlayerSelectorItem* item : playerSelectorItemList_) item->ResetLocalize();
}

// Builds the items on the first call and rereads their records on later ones. Without reset,
// action runs when the panel's own animation ends; with reset it is handed along a chain of panel,
// note, rows and OK button, and runs at the end of the last.
void PlayerSelector::Show(std::function<void()> action, bool reset) {
    SettingsHost& host = settings_->Host();
    if (playerSelectorItemList_.empty()) {
        for (int slot = 0; slot < PlayerSlots::SlotCount; ++slot) {
            PlayerSelectorItem& item = PlayerSelectorItem::Create(*content_, slot);
            item.GetNode().Rect().anchoredPosition = {0, ItemTop - ItemStep * static_cast<float>(slot)};
            item.Init(slot, host.GetPlayerData(slot), host.GetCatalogue(),
                      [this](PlayerSelectorItem& tapped) { ItemClicked(tapped); });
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
            uiNote_->Show(
                [this, action = std::move(action)]() mutable {
                    // Each row reports to popped when it has grown, and the inner callback waits
                    // for as many reports as there are rows, so the count must match the Show
                    // calls in the loop below.
                    auto popped = platform::WhenAll(static_cast<int>(playerSelectorItemList_.size()),
                                                    [this, action = std::move(action)]() mutable {
                                                        if (deleteSpriteList_[0])
                                                            deleteIcon_->SetSprite(deleteSpriteList_[0]);
                                                        deleteButton_->Show({}, ShowDuration);
                                                        okButton_->Show(std::move(action), ShowDuration);
                                                    });
                    // Starts are staggered by slot at 0, 0.1 and 0.2 seconds, each row taking 0.2,
                    // so the last is done after 0.4.
                    for (PlayerSelectorItem* item : playerSelectorItemList_)
                        item->Show(popped, 0.2f, 0.1f * static_cast<float>(item->GetIndex()));
                },
                ShowDuration);
        };
    }
    core::AnalyticsEventManager::SetScreenName("PlayerSelector");
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(done));
}

void PlayerSelector::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

// Occupancy is read from the items' own records, so a changed slot counts here only after Show or
// ResetItem has refreshed its item.
void PlayerSelector::ItemClicked(PlayerSelectorItem& item) {
    PlayerSlots::Occupancy exists{};
    for (PlayerSelectorItem* each : playerSelectorItemList_)
        exists[static_cast<size_t>(each->GetIndex())] = each->IsExist();
    SettingsHost& host = settings_->Host();
    switch (PlayerSlots::Tapped(exists, item.GetIndex(), host.Global().currentPlayerIndex, deleteMode_)) {
        case PlayerSlots::Tap::ConfirmDelete: settings_->ShowPlayerDeleteConfirm(item.GetPlayerData()); return;
        case PlayerSlots::Tap::AddPlayer: {
            // The host stays disabled while the panel hides, and AddPlayer starts only once that
            // has finished.
            host.SetEnabled(false);
            core::SoundManager::Play("Se_Ui_Click01");
            const int slot = item.GetIndex();
            Hide([this, slot] { settings_->Host().AddPlayer(slot); });
            return;
        }
        case PlayerSlots::Tap::Nothing: return;
        case PlayerSlots::Tap::ConfirmSwitch: {
            // The dialog's callback holds its own copy of the record, so it switches to the player
            // that was tapped even if the item is refreshed while the question is open.
            const core::PlayerData record = item.GetPlayerData();
            host.ShowMessageDialog({.str = Util::GetLocalizeText("SaveData", "SaveDataChange"),
                                    .okAction =
                                        [this, record] {
                                            for (PlayerSelectorItem* each : playerSelectorItemList_)
                                                if (each->IsSelected()) each->Select(false, false);
                                            settings_->PlayerChanged(record);
                                        },
                                    .buttonMode = core::MessageDialog::ButtonModeOkCancel});
            return;
        }
    }
}

void PlayerSelector::ResetItem(int slot, const core::PlayerData& record) {
    for (PlayerSelectorItem* item : playerSelectorItemList_)
        if (item->GetIndex() == slot) item->Reset(&record);
}

// The two arguments are opposites: for slot 1, item 1 gets Select(true, false) and punches, while
// items 0 and 2 get Select(false, true) and just lose the marker. Naming the slot already selected
// plays the punch again.
void PlayerSelector::SelectItem(int slot) {
    for (PlayerSelectorItem* item : playerSelectorItemList_)
        item->Select(item->GetIndex() == slot, item->GetIndex() != slot);
}

// Items are stored in slot order, so this is the lowest occupied slot; null when every slot is
// empty or before the first Show.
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

// Takes the old note away for 0.15 seconds before changing its text. The delayed call keeps only
// the pointer, so label must stay valid until then; the callers here pass string literals.
void PlayerSelector::ShowNote(const char* label) {
    uiNote_->Reset({}, 0.15f);
    platform::tween::Tweens::DelayedCall(*this, 0.15f, [this, label] {
        uiNote_->SetLabel(Util::GetLocalizeText("SaveData", label));
        uiNote_->Show({}, ShowDuration);
    });
}

void PlayerSelector::DeleteMode() {
    SettingsHost& host = settings_->Host();
    host.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    deleteMode_ = true;
    okButton_->Hide({}, 0.2f);
    ShowNote("SaveData_Delete_01");
    if (deleteSpriteList_[1]) deleteIcon_->SetSprite(deleteSpriteList_[1]);
    deleteButton_->SetInteractable(false);
    NodeTweens::DOScale(deleteButton_->GetNode(), 0.0f, 0.2f).SetEase(Ease::InQuad).SetDelay(0.4f).OnComplete([this] {
        backButton_->Show([this] { settings_->Host().SetEnabled(true); }, ShowDuration);
        // Occupied rows stay pressable and gain a delete button; empty ones are faded, as they
        // hold nothing to delete.
        for (PlayerSelectorItem* item : playerSelectorItemList_) {
            item->SetActive(item->IsExist());
            if (item->IsExist()) item->SetDeleteActive(true);
        }
    });
}

// Undoes DeleteMode in less time: 0.15 seconds of waiting and 0.3 for the buttons, so the host is
// enabled again after about 0.45.
void PlayerSelector::SelectMode() {
    settings_->Host().SetEnabled(false);
    deleteMode_ = false;
    backButton_->Reset();
    for (PlayerSelectorItem* item : playerSelectorItemList_) {
        item->SetDeleteActive(false);
        item->SetActive(true);
    }
    ShowNote("SaveData_01");
    // The delay equals the one in ShowNote, so the buttons return together with the new note.
    platform::tween::Tweens::DelayedCall(*this, 0.15f, [this] {
        if (deleteSpriteList_[0]) deleteIcon_->SetSprite(deleteSpriteList_[0]);
        // DeleteMode left this button at scale 0 and not interactable, so it is Reset before it
        // shows.
        deleteButton_->Reset();
        deleteButton_->Show({}, ShowDuration);
        okButton_->Show([this] { settings_->Host().SetEnabled(true); }, ShowDuration);
    });
}

}  // namespace players
