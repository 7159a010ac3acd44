#pragma once

#include <cstdint>

namespace players {

// The settings screen's inner state: which panel is in front, what the Back key does there, and
// which panel comes back when the screen is shown again after a trip elsewhere (adding a player,
// changing the partner). The state outlives the screen being hidden.
class SettingsNavigator {
public:
    enum class State : int32_t {
        MAIN = 0,
        PLAYER_PROFILE = 1,
        PLAYER_SELECTOR = 2,
        LANGUAGE_SELECTOR = 3,
        DEVELOPER_SETTINGS = 4,
        SOUND_SETTINGS = 5,
        PLAYER_DELETE_CONFIRM = 6,
    };

    // What the Back key runs. Panels that edit a value commit on Back exactly as on OK.
    enum class BackAction {
        HideSettings,
        HidePlayerProfile,
        HidePlayerSelector,
        SelectMode,
        HideLanguageSelector,
        HideDeveloperSettings,
        HideSoundSetting,
        CancelPlayerDelete,
    };

    // The panel shown by the screen's Show.
    enum class Panel { Menu, PlayerProfile, PlayerSelector };

    State status = State::MAIN;

    static BackAction Escape(State state, bool deleteMode);
    BackAction Escape(bool deleteMode) const { return Escape(status, deleteMode); }

    // The player list and the profile are reopened as they were left; anything else opens the menu.
    static Panel PanelToShow(State state);
    Panel PanelToShow() const { return PanelToShow(status); }

    // The state a panel's close leads to: the sound panel goes back to the developer panel, the
    // delete confirmation to the player list, every other panel to the menu.
    static State AfterClose(State state);

    // Sub-panels opened from the menu.
    void Open(State panel) { status = panel; }
    void Close() { status = AfterClose(status); }
};

}  // namespace players
