#pragma once

#include <functional>

#include "core/data/PlayerData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace players {

class Settings;

// The question before a player is deleted, over the player list: the player's icon, birth date,
// age and caught count, with a caution-coloured OK and a cancel.
class PlayerDeleteConfirm : public platform::scene::Component {
public:
    static PlayerDeleteConfirm& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(const core::PlayerData& player, std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    const core::PlayerData& GetPlayerData() const { return _playerData; }
    core::UIButton& OkButton() const { return *okButton_; }
    core::UIButton& CancelButton() const { return *cancelButton_; }

private:
    Settings* settings_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* birthLabel_ = nullptr;
    platform::ui::Label* ageLabel_ = nullptr;
    platform::ui::Label* critterNumLabel_ = nullptr;
    platform::ui::Label* messageLabel_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    core::UIButton* cancelButton_ = nullptr;
    core::PlayerData _playerData;
    Util::SpriteHolder iconSprite_;
};

}  // namespace players
