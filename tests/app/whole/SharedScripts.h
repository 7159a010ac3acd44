// Script pieces the whole-app tests share: the way in from the launch screen, answering the
// messages on the way, and the settings' player list.
#pragma once

#include <string>

#include "shell/MainController.h"

namespace app_scripts {

// From the launch screen through the title's enter button.
inline constexpr const char* Enter = R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
tap Home/Enter
)";

// From the launch screen through the title's transfer button to the transfer menu.
inline constexpr const char* ToTheTransferScreen = R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
wait 1
tap Home/Migration
wait-state MIGRATION 40
wait 1.5
)";

// The way in for a household past its first steps, up to home.
inline const std::string EnterHome = std::string(Enter) + "wait-state HOME 40\n";

// Taps OK on `messages` messages, then waits until `state` takes input with none open.
inline std::string AnswerMessagesUntil(shell::MainController::State state, int messages) {
    std::string script;
    for (int i = 0; i < messages; ++i)
        script += "wait-until MessageDialog/Dialog/Ok active 5\nwait 1\ntap MessageDialog/Dialog/Ok\n";
    return script + "wait-state " + std::string(shell::MainController::StateName(state)) +
           " 20\nexpect MessageDialog inactive\n";
}

// Home's settings button held until its gauge fills, then the player list.
inline constexpr const char* OpenPlayerList = R"(
wait-state HOME 10
press Home/Footer/Settings
wait 1.5
release Home/Footer/Settings
wait-state SETTINGS 10
tap Settings/Menu/Tray/Content/PlayerSelector
wait-until Settings/PlayerSelector active 5
wait-state SETTINGS 5
)";

}  // namespace app_scripts
