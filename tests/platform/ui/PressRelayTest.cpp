/*
 * Presses, moves and lifts a pointer over a button and checks the order in which its PressRelay
 * calls back. Each callback appends a word to a shared log, and the tests compare the whole log,
 * so an extra or misplaced call fails as well. The button lies in a panel whose CanvasGroup can
 * lock input for everything inside it.
 */
#include "platform/ui/PressRelay.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PressRelayTest : public testing::UiTestScene {
protected:
    PressRelayTest() {
        group = &panel.AddComponent<CanvasGroup>();
        relay = &button.AddComponent<PressRelay>();
        relay->onDown = [this] { log.push_back("down"); };
        relay->onUp = [this] { log.push_back("up"); };
        relay->onExit = [this] { log.push_back("exit"); };
        relay->onClick = [this] { log.push_back("click"); };
    }

    // Press, then `between` (a lock taken while held), then lift over the button.
    template <typename Between>
    void PressAndLift(Between between) {
        // The frame after the press lets the relay handle it before the lock is taken. Without it
        // the lock could silence the press as well.
        events->PointerDown(Screen({300, 300}));
        Frame();
        between();
        events->PointerUp(Screen({300, 300}));
        Frame();
    }

    // Must stay declared before button, whose initialiser uses it. Both are built before the
    // constructor body adds components to them.
    scene::Node& panel = AddBox("panel", {300, 300}, {400, 400});
    scene::Node& button = testing::UiTestScene::AddBox(panel, "button", {200, 200}, {100, 100});
    CanvasGroup* group = nullptr;
    PressRelay* relay = nullptr;
    std::vector<std::string> log;
};

TEST_F(PressRelayTest, ATapRaisesDownUpClickExit) {
    Tap({300, 300});
    EXPECT_THAT(log, ElementsAre("down", "up", "click", "exit"));
}

TEST_F(PressRelayTest, ALiftAwayFromTheControlIsNoClick) {
    events->PointerDown(Screen({300, 300}));
    Frame();
    events->PointerMove(Screen({480, 480}));
    Frame();
    events->PointerUp(Screen({480, 480}));
    Frame();
    // Leaving the button raises exit during the move, before up. The button still hears the lift
    // because the press began on it.
    EXPECT_THAT(log, ElementsAre("down", "exit", "up"));
}

// A lock taken while the control is held silences the rest of the press, unless the relay must
// hear it out.
TEST_F(PressRelayTest, TheInputLockSilencesItUnlessTheRelayIgnoresIt) {
    // The lock sits on the panel's group, not on the button, and silences exit along with up and
    // click.
    PressAndLift([this] { group->interactable = false; });
    EXPECT_THAT(log, ElementsAre("down"));

    log.clear();
    // Unlocked again, or the second press would not raise down under the same conditions as the
    // first.
    group->interactable = true;
    relay->respectsInputLock = false;
    PressAndLift([this] { group->interactable = false; });
    EXPECT_THAT(log, ElementsAre("down", "up", "click", "exit"));
}

TEST_F(PressRelayTest, EventsWithoutCallbacksAreTakenQuietly) {
    // An empty callback is skipped, and the others still run in order.
    relay->onUp = nullptr;
    relay->onClick = nullptr;
    Tap({300, 300});
    EXPECT_THAT(log, ElementsAre("down", "exit"));
    relay->SetEnabled(false);
    log.clear();
    Tap({300, 300});
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace platform::ui
