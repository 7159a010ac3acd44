/*
 * Holds the settings screen's transitions as pure functions of the state, so they change nothing
 * themselves: the caller runs the returned action, and Close in the header stores the state that
 * follows.
 */
#include "players/SettingsNavigator.h"

namespace players {

SettingsNavigator::BackAction SettingsNavigator::Escape(State state, bool deleteMode) {
    switch (state) {
        case State::MAIN: return BackAction::HideSettings;
        case State::PLAYER_PROFILE: return BackAction::HidePlayerProfile;
        // In delete mode the first Back only leaves that mode; the next one closes the list.
        case State::PLAYER_SELECTOR: return deleteMode ? BackAction::SelectMode : BackAction::HidePlayerSelector;
        case State::LANGUAGE_SELECTOR: return BackAction::HideLanguageSelector;
        case State::DEVELOPER_SETTINGS: return BackAction::HideDeveloperSettings;
        case State::SOUND_SETTINGS: return BackAction::HideSoundSetting;
        case State::PLAYER_DELETE_CONFIRM: return BackAction::CancelPlayerDelete;
    }
    // Reached only by a value outside the enum, since each state returns above.
    return BackAction::HideSettings;
}

SettingsNavigator::Panel SettingsNavigator::PanelToShow(State state) {
    if (state == State::PLAYER_SELECTOR) return Panel::PlayerSelector;
    if (state == State::PLAYER_PROFILE) return Panel::PlayerProfile;
    return Panel::Menu;
}

SettingsNavigator::State SettingsNavigator::AfterClose(State state) {
    if (state == State::SOUND_SETTINGS) return State::DEVELOPER_SETTINGS;
    if (state == State::PLAYER_DELETE_CONFIRM) return State::PLAYER_SELECTOR;
    return State::MAIN;
}

}  // namespace players
