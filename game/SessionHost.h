#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/data/Catalogue.h"
#include "core/data/CostumeData.h"
#include "core/data/PlayerData.h"

namespace BrushDetection {
class PermissionHost;
}
namespace platform::scene {
class Node;
}

namespace game {

class Critter;
struct RatioTracker;

// The developer switches a session reads. The shipped values: the boss on, every other switch
// off, no forced ratio or target.
struct SessionSwitches {
    bool boss = true;
    // Sessions last 3 s and the boss appears when play starts.
    bool soon = false;
    bool showRatio = false;
    // A full-screen button turns taps into strokes.
    bool tapBrushing = false;
    // A face counts as present without tracking.
    bool noFaceTracking = false;
    // The capture ratio when 0 or more.
    int32_t forceRatio = -1;
    // The target's roster number when above 0.
    int32_t forceCritterId = -1;
};

// What a brushing session asks of the app around it: the player and the catalogue, the input
// lock, message dialogs, and the hand-offs at the end of play. The app answers through
// shell::SessionFlow (shell/SessionFlow.cpp); tests give their own.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    virtual const core::Catalogue& GetCatalogue() const = 0;
    // The current player's record; the session changes the sure-ball count and costumes in it.
    virtual core::PlayerData& CurrentPlayer() = 0;
    // Stores the current player's record and writes the save file.
    virtual void SavePlayer() = 0;

    virtual void SetEnabled(bool enabled) = 0;
    virtual void ShowMessage(std::string_view document, std::string_view label, int buttonMode,
                             std::function<void()> okAction, std::function<void()> cancelAction) = 0;
    // A message whose text is already made (a localised text with its placeholders filled).
    virtual void ShowMessageText(std::string text, int buttonMode, std::string thumb,
                                 std::function<void()> okAction) = 0;
    virtual std::string GetLocalizeText(std::string_view document, std::string_view label) = 0;

    // 0.7 s after time-up: the app closes the capture-ball cover and calls GameOver back.
    virtual void GameOver() = 0;
    virtual void ShowResultSuccess(Critter* boss, platform::scene::Node* ball) = 0;
    virtual void ShowResultFailed(Critter* boss) = 0;
    // The way home after escaping a session; the app resets the session on the way.
    virtual void BackToHome() = 0;
    // The costume preview's prize dropped in: record it, announce it and refresh the list.
    virtual void GoodBrushCostumeAcquired(const core::CostumeData& costume) = 0;
    // The camera-permission dialogs; null where the camera needs no permission.
    virtual BrushDetection::PermissionHost* CameraPermissions() = 0;
    // The app's own files are damaged (the recognition's networks did not load): the household
    // is told so, and `then` runs on its OK.
    virtual void ShowFilesDamaged(std::function<void()> then) = 0;

    // Read at every stand-by and where the session acts on a switch.
    virtual SessionSwitches Switches() const { return {}; }

    // Analytics: the screen in front, the play length at the countdown, an escaped session, and
    // the three ratios (value, lowest, highest) at the end of play.
    virtual void SetScreenName(std::string_view /*name*/) {}
    virtual void ReportPlayMin(int32_t /*minutes*/) {}
    virtual void ReportGameEscaped() {}
    virtual void ReportGameOver(const RatioTracker& /*clean*/, const RatioTracker& /*bossBeat*/,
                                const RatioTracker& /*snag*/) {}
};

// How the app makes the host GameController::Init() answers to. The app controller sets it
// while it builds its screens (it cannot be named from here: the controller sits above the game).
using SessionHostFactory = std::function<std::unique_ptr<SessionHost>()>;

}  // namespace game
