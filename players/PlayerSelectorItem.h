#pragma once

#include <functional>

#include "core/data/PlayerData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}

namespace core {
class Catalogue;
}
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace players {

// One slot of the player list: the player's icon, birth date, age and caught count with the
// current player's marker and, in delete mode, a delete button; or the add-player button of an
// empty slot. Every button of the item reports the item.
class PlayerSelectorItem : public platform::scene::Component {
public:
    // How long the list's buttons, its rows' among them, take to show.
    static constexpr float ShowDuration = 0.3f;

    using ClickCallback = std::function<void(PlayerSelectorItem&)>;
    static constexpr float Width = 640.0f;
    static constexpr float Height = 190.0f;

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
    core::UIButton& Main() const { return *main_; }
    core::UIButton& EmptyButton() const { return *emptyButton_; }
    core::UIButton& DeleteButton() const { return *deleteButton_; }
    bool IsSelected() const;

private:
    core::UIButton* main_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* birthLabel_ = nullptr;
    platform::ui::Label* ageLabel_ = nullptr;
    platform::ui::Label* critterNumLabel_ = nullptr;
    platform::scene::Node* selected_ = nullptr;
    platform::ui::Label* selectedLabel_ = nullptr;
    core::UIButton* deleteButton_ = nullptr;
    core::UIButton* emptyButton_ = nullptr;
    const core::Catalogue* catalogue_ = nullptr;
    core::PlayerData _playerData;
    int _idx = 0;
    Util::SpriteHolder iconSprite_;
};

}  // namespace players
