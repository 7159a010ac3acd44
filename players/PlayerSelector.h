#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/data/PlayerData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "players/PlayerSelectorItem.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace core {
class Catalogue;
}

namespace players {

class Settings;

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
    core::UIButton& OkButton() const { return *okButton_; }
    core::UIButton& DeleteButton() const { return *deleteButton_; }
    core::UIButton& BackButton() const { return *backButton_; }

private:
    void ShowNote(const char* label);

    Settings* settings_ = nullptr;
    core::UIHeading* uiNote_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    core::UIButton* deleteButton_ = nullptr;
    platform::ui::Image* deleteIcon_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    std::array<platform::render::SpriteRef, 2> deleteSpriteList_;
    std::vector<PlayerSelectorItem*> playerSelectorItemList_;
    bool deleteMode_ = false;
};

}  // namespace players
