// The Back key in every screen state of the whole app.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

// A message by its document and label.
struct Message {
    const char* document = nullptr;
    const char* label = nullptr;
};

constexpr Message QuitQuestion{"End", "End_01"};

// What Back did, as the household sees it once the app has settled.
struct Answer {
    // The state in front afterwards; none: some state other than the one Back was pressed in
    // (the award and result dialogs go on with the queue, whose end depends on the player's
    // progress).
    std::optional<State> after;
    // The message then open, if any.
    Message message;
    bool quits = false;
};

// The answers of the table.
Answer GoesTo(State state) {
    Answer answer;
    answer.after = state;
    return answer;
}
// Some state other than the one Back was pressed in.
Answer Leaves() { return {}; }
// A question, and the state stays until it is answered.
Answer Asks(Message message) {
    Answer answer;
    answer.message = message;
    return answer;
}
Answer Quits() {
    Answer answer = GoesTo(State::DISKSPACE);
    answer.quits = true;
    return answer;
}

struct Case {
    State state;
    Answer answer;
    // The state that the screens opening over others return to.
    State prev = State::HOME;
    bool withPlayer = true;
    // Opens the state the way the app does, for screens whose Back depends on what they show;
    // the others are put in front as a chain leaves them.
    void (*open)(shell::MainController&) = nullptr;
};

}  // namespace

class BackKey : public AppFixture {
protected:
    void ReachHome() {
        WriteHousehold({});
        ASSERT_EQ(Play(app_scripts::EnterHome), 0);
    }

    // Runs until the app takes input again (a screen change has ended), at most `seconds`.
    void Settle(float seconds = 4.0f) {
        constexpr float Step = 0.1f;
        for (float t = 0; t < seconds; t += Step) {
            host->Step(Step);
            if (Controller().Enabled()) return;
        }
    }

    // Closes whatever message is open the way Back would, until none is.
    void CloseMessages() {
        for (int i = 0; i < 5 && Controller().messageDialog->IsOpen(); ++i) {
            Controller().messageDialog->Escape();
            Settle();
        }
        platform::device::Application::ResetQuit();
    }

    std::string OpenMessage() {
        shell::MainController& app = Controller();
        if (!app.messageDialog->IsOpen()) return {};
        return app.messageDialog->messageLabel()->GetText();
    }

    // Puts the app in the case's state and presses Back; what is open afterwards.
    struct Seen {
        State after;
        std::string message;
        bool quits;
        // Messages that took the open one's place: a key that acts twice opens a second.
        int replaced;
    };
    Seen PressBack(const Case& c) {
        shell::MainController& app = Controller();
        const int player = app.globalData.currentPlayerIndex;
        if (!c.withPlayer) app.globalData.currentPlayerIndex = -1;
        app.prevStatus = c.prev;
        if (c.open != nullptr) {
            app.status = c.prev;
            c.open(app);
            Settle();
        } else {
            app.status = c.state;
        }
        app.SetEnabled(true);
        host->Events().BackKey();
        Settle();
        const Seen seen{app.status, OpenMessage(), Quitting(), app.messageDialog->ReplacedCount()};
        app.globalData.currentPlayerIndex = player;
        return seen;
    }
};

// Every one of the 33 states, as the Back table gives it, on an app that has reached home with
// a player.
TEST_F(BackKey, EveryStateAnswersBackByTheTable) {
    ReachHome();
    const Answer quitQuestion = Asks(QuitQuestion);
    const Answer leaveEditor = Asks({"Decoration", "BackCheck"});
    const Case cases[] = {
        {State::DISKSPACE, Quits()},
        {State::LAUNCH, quitQuestion},
        {State::TITLE, quitQuestion},
        {State::ENTER, quitQuestion},
        {State::ENTER_MIGRATION, quitQuestion},
        {State::AGREEMENT, quitQuestion},
        {State::HOME, GoesTo(State::TITLE)},
        // No session is running: there is nothing to pause.
        {State::GAME, GoesTo(State::GAME)},
        {State::RESULT_SUCCESS, Leaves()},
        {State::COSTUME_ACQUIRED, Leaves()},
        {State::COSTUME_ACQUIRED_SPECIAL, GoesTo(State::HOME)},
        {State::STAMP_ACQUIRED, Leaves()},
        {State::TITLE_ACQUIRED, Leaves()},
        {State::ADVICE, Leaves()},
        {State::PHOTO_SELECTOR, Asks({"Play", "PhotoSelect_Quit"})},
        {State::PHOTO_EDITOR, leaveEditor},
        {State::COSTUME_PHOTO_EDITOR, leaveEditor},
        {State::SETTINGS, GoesTo(State::HOME)},
        {State::FIRST_BRUSHING_SETTING, Leaves()},
        {State::BRUSHING_SETTING, GoesTo(State::SETTINGS)},
        {State::OTHERS, GoesTo(State::SETTINGS)},
        // From the others menu the tips have a back button, which Back presses; the first
        // visit from home has none, and Back turns to the next page.
        {State::BRUSHING_TIPS, GoesTo(State::OTHERS), State::OTHERS, true,
         [](shell::MainController& app) { app.ShowBrushingTips(); }},
        {State::BRUSHING_TIPS, GoesTo(State::BRUSHING_TIPS), State::HOME, true,
         [](shell::MainController& app) { app.ShowBrushingTips(); }},
        {State::DOCUMENT, GoesTo(State::OTHERS), State::OTHERS},
        {State::CREDITS, GoesTo(State::OTHERS)},
        {State::FIRST_INFORMATION_SETTING, quitQuestion},
        {State::INFORMATION_SETTING, GoesTo(State::OTHERS)},
        {State::ADDPLAYER_CRITTER, GoesTo(State::SETTINGS)},
        {State::ADDPLAYER_CRITTER, quitQuestion, State::HOME, false},
        {State::ADDPLAYER_CRITTER_FROM_SETTING, GoesTo(State::SETTINGS)},
        {State::ADDPLAYER_BIRTH, GoesTo(State::ADDPLAYER_CRITTER)},
        {State::ADDPLAYER_GENDER, GoesTo(State::ADDPLAYER_BIRTH)},
        {State::COLLECTION_CRITTERS, GoesTo(State::HOME)},
        {State::COLLECTION_COSTUMES, GoesTo(State::HOME)},
        {State::MIGRATION, GoesTo(State::TITLE)},
    };
    bool seen[shell::MainController::StateCount] = {};
    for (const Case& c : cases) {
        const std::string name(shell::MainController::StateName(c.state));
        SCOPED_TRACE(name + (c.withPlayer ? "" : " without a player"));
        seen[static_cast<int>(c.state)] = true;
        const Seen got = PressBack(c);
        EXPECT_EQ(got.quits, c.answer.quits);
        EXPECT_EQ(got.replaced, 0);
        const std::string wanted = c.answer.message.label != nullptr
                                       ? Util::GetLocalizeText(c.answer.message.document, c.answer.message.label)
                                       : "";
        EXPECT_EQ(got.message, wanted);
        const std::string after(shell::MainController::StateName(got.after));
        if (c.answer.after) {
            EXPECT_EQ(after, shell::MainController::StateName(*c.answer.after));
        } else if (c.answer.message.label != nullptr) {
            EXPECT_EQ(after, name) << "a question changes nothing until it is answered";
        } else {
            EXPECT_NE(after, name) << "Back left the dialog open";
        }
        CloseMessages();
        EXPECT_FALSE(Quitting());
    }
    for (int state = 0; state < shell::MainController::StateCount; ++state)
        EXPECT_TRUE(seen[state]) << shell::MainController::StateName(static_cast<State>(state)) << " has no case";
}

// An open message takes the key itself, whatever the screen behind it; a locked app ignores it.
TEST_F(BackKey, AnOpenMessageOrALockedAppTakesTheKeyFirst) {
    ReachHome();
    shell::MainController& app = Controller();
    bool cancelled = false;
    app.ShowMessage(QuitQuestion.document, QuitQuestion.label, core::MessageDialog::ButtonModeOkCancel, {}, {},
                    [&] { cancelled = true; });
    ASSERT_EQ(Continue("wait-until MessageDialog/Dialog/Cancel active 2\nwait-state HOME 3\nkey escape\nwait 1.5\n"),
              0);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(app.messageDialog->IsOpen());
    EXPECT_EQ(Status(), State::HOME) << "Back on home would have gone to the title";

    app.SetEnabled(false);
    host->Events().BackKey();
    RunFor(1.0f, 0.1f);
    EXPECT_EQ(Status(), State::HOME);
    EXPECT_FALSE(app.messageDialog->IsOpen());
    app.SetEnabled(true);
}
