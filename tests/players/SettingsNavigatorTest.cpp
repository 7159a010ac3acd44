/*
 * Checks how a settings state maps to a back-key action and to the panel shown on reopening, and
 * how an instance moves between states. The table tests pass the state in explicitly; the others
 * drive one navigator through Open and Close and read status. Escape names the action without
 * moving the state, so the step back happens at Close.
 */
#include "players/SettingsNavigator.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using State = SettingsNavigator::State;
using Back = SettingsNavigator::BackAction;
using Panel = SettingsNavigator::Panel;

// PLAYER_SELECTOR is listed twice because delete mode changes its answer: false leaves the list,
// true drops back to select mode.
TEST(SettingsNavigator, BackKeyTable) {
    const struct {
        State state;
        bool deleteMode;
        Back back;
    } cases[] = {
        {State::MAIN, false, Back::HideSettings},
        {State::PLAYER_PROFILE, false, Back::HidePlayerProfile},
        {State::PLAYER_SELECTOR, false, Back::HidePlayerSelector},
        {State::PLAYER_SELECTOR, true, Back::SelectMode},
        {State::LANGUAGE_SELECTOR, false, Back::HideLanguageSelector},
        {State::DEVELOPER_SETTINGS, false, Back::HideDeveloperSettings},
        {State::SOUND_SETTINGS, false, Back::HideSoundSetting},
        {State::PLAYER_DELETE_CONFIRM, true, Back::CancelPlayerDelete},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsNavigator::Escape(c.state, c.deleteMode), c.back)
            << static_cast<int>(c.state) << ' ' << c.deleteMode;
    }
}

// The language list and the delete question are not reopened: both fall back to the menu.
TEST(SettingsNavigator, ReopensTheListOrTheProfileAsLeft) {
    const struct {
        State state;
        Panel panel;
    } cases[] = {
        {State::MAIN, Panel::Menu},
        {State::PLAYER_PROFILE, Panel::PlayerProfile},
        {State::PLAYER_SELECTOR, Panel::PlayerSelector},
        {State::LANGUAGE_SELECTOR, Panel::Menu},
        {State::PLAYER_DELETE_CONFIRM, Panel::Menu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsNavigator::PanelToShow(c.state), c.panel) << static_cast<int>(c.state);
}

TEST(SettingsNavigator, DeleteModeBackThenBackAgainReachesTheMenu) {
    SettingsNavigator nav;
    nav.Open(State::PLAYER_SELECTOR);
    EXPECT_EQ(nav.Escape(true), Back::SelectMode);
    EXPECT_EQ(nav.status, State::PLAYER_SELECTOR);
    EXPECT_EQ(nav.Escape(false), Back::HidePlayerSelector);
    nav.Close();
    EXPECT_EQ(nav.status, State::MAIN);
}

TEST(SettingsNavigator, ClosingNestedPanelsStepsBackOneLevel) {
    SettingsNavigator nav;
    // Opened straight from MAIN, yet Close lands on DEVELOPER_SETTINGS: the parent follows from
    // the state itself, not from the path taken to it.
    nav.Open(State::SOUND_SETTINGS);
    nav.Close();
    EXPECT_EQ(nav.status, State::DEVELOPER_SETTINGS);
    nav.Close();
    EXPECT_EQ(nav.status, State::MAIN);
    nav.Open(State::PLAYER_DELETE_CONFIRM);
    nav.Close();
    EXPECT_EQ(nav.status, State::PLAYER_SELECTOR);
}

}  // namespace
}  // namespace players
