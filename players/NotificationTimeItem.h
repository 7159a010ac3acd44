/*
 * Declares a row whose button and switch both act on the slot given to Init, which must follow
 * Create before the time or the state is set.
 */
#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace core {
class UIButton;
}
namespace core {
class UISwitchToggle;
}

namespace players {

class SettingsHost;

// One reminder time: the button that shows the time and opens the picker, and its switch.
class NotificationTimeItem : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(int slot)>;
    static constexpr float Height = 84.0f;

    static NotificationTimeItem& Create(platform::scene::Node& parent, int slot);

    void Init(SettingsHost& host, ClickCallback callback, int slot);
    void ResetLocalize();
    void ResetTime();
    void SetActive(bool on);

    core::UIButton& Button() const { return *button_; }
    core::UISwitchToggle& Switch() const { return *uiSwitchToggle_; }
    int Index() const { return _index; }

private:
    // Both are set by Create and dereferenced unchecked by the accessors.
    core::UIButton* button_ = nullptr;
    core::UISwitchToggle* uiSwitchToggle_ = nullptr;
    // Null until Init; ResetTime and SetActive reach the stored settings through it.
    SettingsHost* host_ = nullptr;
    int _index = 0;
};

}  // namespace players
