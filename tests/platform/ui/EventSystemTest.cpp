/*
 * Feeds pointer, Back key and SDL input to the event system and checks which nodes hear about it,
 * and in what order. Recorder components on the boxes append entries such as "button.down" to one
 * shared log, so the order can be compared across nodes as well as within one. Input is queued up
 * by calls on the event system, and a frame is run before its effects are read. The cases cover
 * hit testing, the life of a press, the change from press to drag, and failing or vanishing
 * handlers.
 */
#include "platform/ui/EventSystem.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>

#include <stdexcept>

#include "UiTestScene.h"
#include "platform/base/LogCapture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using testing::PointerRecorder;

class EventSystemTest : public testing::UiTestScene {
protected:
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TapSendsDownUpClickExitInThatOrder) {
    scene::Node& button = AddBox("button", {200, 200}, {100, 100});
    button.AddComponent<PointerRecorder>(&log, testing::PressEvents);
    Tap({200, 200});
    EXPECT_THAT(log, ElementsAre("button.enter", "button.down", "button.up", "button.click", "button.exit"));
}

TEST_F(EventSystemTest, EventsGoToTheDeepestHandlerUnderThePointer) {
    scene::Node& outer = AddBox("outer", {300, 300}, {400, 400});
    // The outer box spans 100..500 both ways and the inner one 250..350, so a tap at 300 hits both
    // and a tap at 150 only the outer. The outer box also handles these events, yet must stay
    // silent when the inner one is hit.
    outer.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    // The inner box covers the outer one's centre; it is a child at the outer box's centre.
    scene::Node& inner = testing::UiTestScene::AddBox(outer, "inner", {200, 200}, {100, 100});
    inner.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    Tap({300, 300});
    Tap({150, 150});
    EXPECT_THAT(log, ElementsAre("inner.down", "inner.click", "outer.down", "outer.click"));
}

TEST_F(EventSystemTest, PressBubblesToTheNearestAncestorHandler) {
    scene::Node& button = AddBox("button", {300, 300}, {200, 200});
    button.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    // A picture on the button without handlers of its own.
    testing::UiTestScene::AddBox(button, "icon", {100, 100}, {50, 50});
    // The icon lies at the button's centre, right under the tap, so the press has to climb from it
    // to its parent.
    Tap({300, 300});
    EXPECT_THAT(log, ElementsAre("button.down", "button.click"));
}

TEST_F(EventSystemTest, SkipsInactiveNonTargetsClippedAndNonBlockingGroups) {
    // The boxes that follow cover the same square and come later in the scene, so if one of them
    // were wrongly counted it would take the click from this one.
    scene::Node& below = AddBox("below", {300, 300}, {200, 200});
    below.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    scene::Node& inactive = AddBox("inactive", {300, 300}, {200, 200});
    inactive.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    inactive.SetActive(false);
    scene::Node& noTarget = AddBox("noTarget", {300, 300}, {200, 200});
    noTarget.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    noTarget.GetComponent<Image>()->raycastTarget = false;
    scene::Node& ghost = AddBox("ghost", {300, 300}, {200, 200});
    ghost.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    ghost.AddComponent<CanvasGroup>().blocksRaycasts = false;
    // A big child of a small mask only counts inside the mask.
    scene::Node& mask = AddBox("mask", {600, 600}, {20, 20});
    mask.AddComponent<Mask>();
    // With the mask's own image out of the hit test, the second tap can only land on the clipped
    // child.
    mask.GetComponent<Image>()->raycastTarget = false;
    // The child is centred at 600 and 1000 wide, so it reaches from 100 to 1100 and also lies over
    // the first tap at 300. Only the mask, which spans 590..610, keeps it from taking that tap.
    scene::Node& clipped = testing::UiTestScene::AddBox(mask, "clipped", {10, 10}, {1000, 1000});
    clipped.AddComponent<PointerRecorder>(&log, PointerEvent::Click);

    Tap({300, 300});
    Tap({600, 600});
    EXPECT_THAT(log, ElementsAre("below.click", "clipped.click"));
}

TEST_F(EventSystemTest, SortingOverrideDrawsAndHitsAsItsOwnLayer) {
    scene::Node& front = AddBox("front", {300, 300}, {200, 200});
    front.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    // Without the override the later sibling would lie on top and get the click.
    front.sortingOverride = 1;
    scene::Node& later = AddBox("later", {300, 300}, {200, 200});
    later.AddComponent<PointerRecorder>(&log, PointerEvent::Click);
    Tap({300, 300});
    EXPECT_THAT(log, ElementsAre("front.click"));
}

TEST_F(EventSystemTest, UpAndClickFollowThePressWhenABlockerAppearsAbove) {
    scene::Node& button = AddBox("button", {200, 200}, {100, 100});
    button.AddComponent<PointerRecorder>(&log, testing::PressEvents);
    scene::Node& blocker = AddBox("blocker", {360, 640}, {720, 1280});
    blocker.AddComponent<PointerRecorder>(&log, testing::PressEvents);
    blocker.SetActive(false);

    events->PointerDown(Screen({200, 200}));
    Frame();
    // The blocker fills the canvas and is on top when the pointer lifts, yet it must log nothing:
    // the release belongs to the node that took the press.
    blocker.SetActive(true);
    Frame();
    events->PointerUp(Screen({200, 200}));
    Frame();
    EXPECT_THAT(log, ElementsAre("button.enter", "button.down", "button.up", "button.click", "button.exit"));
}

TEST_F(EventSystemTest, LiftingAwayFromThePressedNodeGivesNoClick) {
    scene::Node& button = AddBox("button", {200, 200}, {100, 100});
    button.AddComponent<PointerRecorder>(&log, testing::PressEvents);
    // The drag covers about 424 units, so this threshold keeps it a press throughout and the
    // missing click is due only to where the pointer lifts.
    events->dragThreshold = 1000.0f;
    Drag({200, 200}, {500, 500});
    EXPECT_THAT(log, ElementsAre("button.enter", "button.down", "button.exit", "button.up"));
}

TEST_F(EventSystemTest, DragBeginsOnlyPastTheThresholdAndTakesThePressAway) {
    scene::Node& list = AddBox("list", {360, 640}, {600, 1000});
    list.AddComponent<PointerRecorder>(&log, testing::DragEvents);
    scene::Node& cell = testing::UiTestScene::AddBox(list, "cell", {300, 500}, {200, 200});
    // The cell sits at the list's centre and does not handle drags, so the drag has to go to the
    // list behind it.
    cell.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Up | PointerEvent::Click);

    events->PointerDown(Screen({360, 640}));
    events->PointerMove(Screen({360, 649}));  // 9 px: still a press
    Frame();
    EXPECT_THAT(log, ElementsAre("cell.down"));
    events->PointerMove(Screen({360, 650}));  // 10 px: the drag takes over
    events->PointerMove(Screen({360, 700}));
    events->PointerUp(Screen({360, 700}));
    Frame();
    // The cell gets its up when the drag begins, and no click. The move that crosses the threshold
    // counts as a drag too, hence two drags for the moves to 650 and 700.
    EXPECT_THAT(log, ElementsAre("cell.down", "list.begindrag", "cell.up", "list.drag", "list.drag", "list.enddrag"));
}

TEST_F(EventSystemTest, DragDeliversPointerInLocalSpace) {
    struct LocalDrag : scene::Component, PointerHandler {
        std::vector<Vec2> points;
        uint32_t HandledPointerEvents() const override { return testing::DragEvents; }
        void OnDrag(PointerEventData& data) override {
            Vec2 local;
            if (data.ToLocal(GetNode(), local)) points.push_back(local);
        }
    };
    scene::Node& area = AddBox("area", {360, 640}, {400, 400});
    area.Rect().localScale = {2.0f, 2.0f, 1.0f};
    auto& drag = area.AddComponent<LocalDrag>();
    Drag({360, 640}, {460, 640}, 2);
    ASSERT_EQ(drag.points.size(), 2u);
    EXPECT_NEAR(drag.points[1].x, 50.0f, 1e-3f);  // 100 canvas units at scale 2
    EXPECT_NEAR(drag.points[1].y, 0.0f, 1e-3f);
}

TEST_F(EventSystemTest, HandlerDestroyedDuringPressGetsNoFurtherEvents) {
    scene::Node& button = AddBox("button", {200, 200}, {100, 100});
    button.AddComponent<PointerRecorder>(&log, testing::PressEvents);
    events->PointerDown(Screen({200, 200}));
    Frame();
    // The node goes away between press and release, so neither up, click nor exit may reach its
    // recorder.
    engine.GetScene().Destroy(button);
    Frame();
    events->PointerUp(Screen({200, 200}));
    Frame();
    EXPECT_THAT(log, ElementsAre("button.enter", "button.down"));
}

TEST_F(EventSystemTest, ThrowingHandlerDoesNotLeaveThePointerPressed) {
    // Must exist before the tap, since it has to catch the message logged when the listener
    // throws.
    LogCapture logged;
    scene::Node& faulty = AddBox("faulty", {200, 200}, {100, 100});
    Button& button = faulty.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] {
        ++clicks;
        throw std::runtime_error("listener broke");
    });
    scene::Node& other = AddBox("other", {500, 500}, {100, 100});
    other.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    Tap({200, 200});
    EXPECT_FALSE(events->IsPointerDown());
    EXPECT_TRUE(logged.Contains("listener broke"));
    // A second tap elsewhere shows that the pointer works again after the exception, and that the
    // faulty listener is not called a second time.
    Tap({500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(log, ElementsAre("other.down", "other.click"));
}

TEST_F(EventSystemTest, SecondPressWhilePressedIsIgnored) {
    scene::Node& a = AddBox("a", {200, 200}, {100, 100});
    a.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    scene::Node& b = AddBox("b", {500, 500}, {100, 100});
    b.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    events->PointerDown(Screen({200, 200}));
    events->PointerDown(Screen({500, 500}));
    // The release is over the first box and completes its press. The second box logs nothing, as
    // its press came while the pointer was already down.
    events->PointerUp(Screen({200, 200}));
    Frame();
    EXPECT_THAT(log, ElementsAre("a.down", "a.click"));
}

TEST_F(EventSystemTest, BackKeyIsReportedForOneFrameUnlessCaptured) {
    events->BackKey();
    Frame();
    EXPECT_TRUE(events->BackKeyReleased());
    Frame();
    EXPECT_FALSE(events->BackKeyReleased());

    int captured = 0;
    // While a capture is held, Back goes to its callback instead of being reported. The returned
    // id is needed to give the capture up again.
    const auto id = events->CaptureBackKey([&] { ++captured; });
    events->BackKey();
    Frame();
    EXPECT_FALSE(events->BackKeyReleased());
    EXPECT_EQ(captured, 1);
    events->ReleaseBackKey(id);
    events->BackKey();
    Frame();
    EXPECT_TRUE(events->BackKeyReleased());
}

TEST_F(EventSystemTest, SdlMouseAndEscapeBecomePointerAndBack) {
    scene::Node& button = AddBox("button", {200, 200}, {100, 100});
    button.AddComponent<PointerRecorder>(&log, PointerEvent::Down | PointerEvent::Click);
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 200;
    // SDL counts y from the top of the window and the canvas from the bottom, so canvas y 200 is
    // window y 1080.
    event.button.y = 1280 - 200;
    EXPECT_TRUE(events->HandleSdlEvent(event));
    // The same event is reused, so the release has the position of the press and gives a click.
    event.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(events->HandleSdlEvent(event));
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(events->HandleSdlEvent(key));
    Frame();
    EXPECT_THAT(log, ElementsAre("button.down", "button.click"));
    EXPECT_TRUE(events->BackKeyReleased());
}

// The mouse's back button is Back on its release; its press is nothing, and no pointer moves.
TEST_F(EventSystemTest, TheMouseBackButtonIsBackOnRelease) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_X1;
    EXPECT_FALSE(events->HandleSdlEvent(event));
    Frame();
    EXPECT_FALSE(events->BackKeyReleased());
    event.type = SDL_MOUSEBUTTONUP;
    // The return value tells whether the event was used: false for the press above, true for this
    // release.
    EXPECT_TRUE(events->HandleSdlEvent(event));
    Frame();
    EXPECT_TRUE(events->BackKeyReleased());
    Frame();
    EXPECT_FALSE(events->BackKeyReleased());
}

}  // namespace
}  // namespace platform::ui
