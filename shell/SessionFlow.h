#pragma once

#include <functional>
#include <memory>

#include "core/ui/ApplauseEffects.h"

namespace core {
struct CostumeData;
struct CritterData;
struct StampData;
struct TitleData;
}  // namespace core
namespace game {
class Critter;
class SessionHost;
}  // namespace game
namespace platform::scene {
class Node;
}

namespace shell {

class MainController;

// A brushing session and what follows it: the break between sessions, the start through the
// transition and the camera, time-up, the result with its one record, the award queue with its
// fanfares and applause, and the advice before the first-time prompts and the photo steps.
class SessionFlow {
public:
    explicit SessionFlow(MainController& controller);
    ~SessionFlow();
    SessionFlow(const SessionFlow&) = delete;
    SessionFlow& operator=(const SessionFlow&) = delete;

    // The session's link to the app; the session takes it through the factory the controller
    // registers with the game.
    std::unique_ptr<game::SessionHost> MakeHost();
    // Gives the result, award and advice dialogs their OK and the advice its partner.
    void Wire();

    // What remains of the break after the last recorded session, in seconds; zero or less when a
    // session may start.
    double GetIntervalTimeSpan();
    void GameStart();
    void GameOver();
    void ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball);
    void ShowResultFailed(game::Critter* critter);
    void HideResultSuccess();
    // The next award of the queue, or the advice when none is left.
    void CheckAcquired();
    void HideTitleAcquired();
    void HideStampAcquired();
    // `then` runs when a special award closes (in place of only turning input on).
    void ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                             std::function<void()> then = {});
    void HideCostumeAcquired();
    void Applause(bool withCracker);
    void HideAdvice();

private:
    // The steps of GameStart and GameOver.
    void StartSessionCamera();
    void StartSession(bool granted);
    void BeginSession();
    void TurnGameOverCover();
    // Records the session's end: once per session, false for any later result of the same one.
    bool RecordResult(const core::CritterData* critter, bool snag);
    void ShowTitleAcquired(const core::TitleData& title);
    void ShowStampAcquired(const core::StampData& stamp);
    int GetAdviceIndex(bool birthHide, int playNum, int age);
    void ShowAdvice();
    void FirstAdvice();

    MainController& c_;
    // The applause and party crackers of the awards, made on first use.
    std::unique_ptr<core::ApplauseEffects> applause_;
    // What the open special award goes on with when it closes (none: input on).
    std::function<void()> afterSpecialCostume_;
};

}  // namespace shell
