#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/PlayerData.h"
#include "core/UtilAssets.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

class UIButton;
class UIHeading;

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace core {
class Catalogue;
}

namespace players {

class Settings;

// One slot of the player list: the player's icon, birth date, age and caught count with the
// current player's marker and, in delete mode, a delete button; or the add-player button of an
// empty slot. Every button of the item reports the item.
class PlayerSelectorItem : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(PlayerSelectorItem&)>;

    static PlayerSelectorItem& Create(platform::scene::Node& parent, int slot);

    void Init(int slot, const core::PlayerData& record, const core::Catalogue& catalogue, ClickCallback callback);
    void ResetLocalize();
    // Keeps the record (or the one it has) and shows it, or the empty slot.
    void Reset(const core::PlayerData* record = nullptr);
    void ResetBirthLabel();
    void Select(bool on, bool soon);
    void SetDeleteActive(bool on, bool soon = false);
    // Pressable at full alpha, or faded and not pressable.
    void SetActive(bool on);
    void Show(std::function<void()> action, float duration, float delay);
    void Hide(std::function<void()> action, bool soon = false);

    bool IsExist() const { return _playerData.index >= 0; }
    int GetIndex() const { return _idx; }
    const core::PlayerData& GetPlayerData() const { return _playerData; }
    UIButton& Main() const { return *main_; }
    UIButton& EmptyButton() const { return *emptyButton_; }
    UIButton& DeleteButton() const { return *deleteButton_; }
    bool IsSelected() const;

private:
    UIButton* main_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* birthLabel_ = nullptr;
    platform::ui::Label* ageLabel_ = nullptr;
    platform::ui::Label* critterNumLabel_ = nullptr;
    platform::scene::Node* selected_ = nullptr;
    platform::ui::Label* selectedLabel_ = nullptr;
    UIButton* deleteButton_ = nullptr;
    UIButton* emptyButton_ = nullptr;
    const core::Catalogue* catalogue_ = nullptr;
    core::PlayerData _playerData;
    int _idx = 0;
    Util::SpriteHolder iconSprite_;
};

// The list of the three player slots. In select mode a tap on another player switches to it
// after a question and a tap on an empty slot adds a player there; in delete mode a tap asks
// before deleting that player.
class PlayerSelector : public platform::scene::Component {
public:
    static PlayerSelector& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action, bool reset);
    void Hide(std::function<void()> action, bool soon = false);

    void ItemClicked(PlayerSelectorItem& item);
    // Refreshes a slot's item; nothing before the items exist.
    void ResetItem(int slot, const core::PlayerData& record);
    // Marks only that slot as the current player (animated).
    void SelectItem(int slot);
    PlayerSelectorItem* GetExistFirstItem() const;
    int GetItemCount() const;
    void SelectMode();
    void DeleteMode();
    bool IsDeleteMode() const { return deleteMode_; }

    const std::vector<PlayerSelectorItem*>& Items() const { return playerSelectorItemList_; }
    UIButton& OkButton() const { return *okButton_; }
    UIButton& DeleteButton() const { return *deleteButton_; }
    UIButton& BackButton() const { return *backButton_; }

private:
    void ShowNote(const char* label);

    Settings* settings_ = nullptr;
    UIHeading* uiNote_ = nullptr;
    UIButton* okButton_ = nullptr;
    UIButton* deleteButton_ = nullptr;
    platform::ui::Image* deleteIcon_ = nullptr;
    UIButton* backButton_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    std::array<platform::render::SpriteRef, 2> deleteSpriteList_;
    std::vector<PlayerSelectorItem*> playerSelectorItemList_;
    bool deleteMode_ = false;
};

}  // namespace players
