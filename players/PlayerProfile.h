#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "players/ProfileEdit.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace game {
class Critter;
class ScreenCritterHost;
}  // namespace game
namespace platform::ui {
class CanvasGroup;
class Label;
class Toggle;
}  // namespace platform::ui

namespace players {

class Settings;

// The current player's profile: the partner (with the button that changes it), the birth date
// with the option to hide it, and the gender. It edits the current record in place; the gender
// is written when the profile closes (OK or Back) or when it leaves for the partner selector.
class PlayerProfile : public platform::scene::Component {
public:
    static PlayerProfile& Create(platform::scene::Node& parent);
    ~PlayerProfile() override;

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action, bool reset);
    void Hide(std::function<void()> action, bool soon = false);

    void UpdateBirthButtonLabel();
    void PlayerBirthUpdated(platform::DateTime date);
    // 1 male, 2 female, 3 other, 0 no answer, by the toggles.
    int32_t GetGender() const;

    // The controls' steps.
    void BirthClicked();
    void ChangeClicked();
    void BirthHideChanged(bool on);

    core::UIButton& OkButton() const { return *okButton_; }
    core::UIButton& BirthButton() const { return *birthButton_; }
    core::UIButton& ChangeButton() const { return *changeButton_; }
    platform::ui::Toggle& BirthHideToggle() const { return *birthHideToggle_; }
    // Male, female, other, no answer.
    platform::ui::Toggle& GenderToggle(int index) const { return *genderToggles_[static_cast<size_t>(index)]; }
    game::Critter* CritterActor() const { return critter_; }
    const ProfileEdit& Edit() const { return edit_; }

private:
    void ListenToToggles();
    void RemoveToggleListeners();

    Settings* settings_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    platform::ui::CanvasGroup* critterBox_ = nullptr;
    core::UIButton* changeButton_ = nullptr;
    core::UITray* birthTray_ = nullptr;
    core::UIButton* birthButton_ = nullptr;
    platform::ui::Toggle* birthHideToggle_ = nullptr;
    platform::ui::Label* birthHideLabel_ = nullptr;
    core::UITray* genderTray_ = nullptr;
    std::vector<platform::ui::Toggle*> genderToggles_;
    std::vector<platform::ui::Label*> genderLabels_;
    core::UIButton* okButton_ = nullptr;
    std::unique_ptr<game::ScreenCritterHost> critterHost_;
    game::Critter* critter_ = nullptr;
    std::vector<platform::render::SpriteRef> critterSprites_;
    ProfileEdit edit_;
};

}  // namespace players
