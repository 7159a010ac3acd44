/*
 * Tests delayed calls that belong to a node or a component and must not run once that owner is
 * gone. The manager is installed in the engine, so each engine.Step runs component updates and
 * then moves the tweens. Callbacks add to a shared counter, which shows whether, and which, calls
 * ran. The tests cover normal expiry, destroyed owners, killing by handle or by owner, and
 * arguments that make no call at all.
 */
#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

using scene::Node;

class Owner : public scene::Component {};

// A component that destroys a node from its Update, before the frame's tweens step.
class Destroyer : public scene::Component {
public:
    Node* victim = nullptr;

protected:
    void Update() override {
        if (victim != nullptr) GetScene()->Destroy(*victim);
        // Cleared so that the node is destroyed in one frame only and the pointer is not used
        // after the node is freed.
        victim = nullptr;
    }
};

class OwnedDelayedCallTest : public ::testing::Test {
protected:
    OwnedDelayedCallTest() { manager.InstallInto(engine); }
    // Puts back the static time scale that a test may have set to 0.
    ~OwnedDelayedCallTest() override { scene::Time::Reset(); }

    void Steps(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }

    TweenManager manager;
    ScopedTweenManager scope{manager};
    scene::Engine engine;
    Node& node = engine.GetScene().Root().CreateChild("owner");
    int calls = 0;
};

TEST_F(OwnedDelayedCallTest, RunsOnceWhileTheOwnerLives) {
    TweenHandle h = Tweens::DelayedCall(node, 0.5f, [this] { ++calls; });
    // One frame is 0.25 seconds, half the delay. The four further frames pass the due time and
    // would show a second run.
    Steps(1);
    EXPECT_EQ(calls, 0);
    Steps(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(OwnedDelayedCallTest, InactiveOwnersStillGetTheirCall) {
    // Being inactive is not being destroyed, so the call stays due.
    node.SetActive(false);
    Tweens::DelayedCall(node, 0.25f, [this] { ++calls; });
    Steps(2);
    EXPECT_EQ(calls, 1);
}

// The owner goes before the delay ends: in an earlier frame, or in the very frame the call is due
// (destroyed in Update, so it is still in memory when the tweens step).
TEST_F(OwnedDelayedCallTest, NothingRunsOnceTheOwnerIsDestroyed) {
    for (int dueFrame : {1, 3}) {
        SCOPED_TRACE(dueFrame);
        calls = 0;
        Node& owner = engine.GetScene().Root().CreateChild("doomed");
        auto& destroyer = engine.GetScene().Root().CreateChild("destroyer").AddComponent<Destroyer>();
        // Round 1 is due after 0.25 seconds, in the frame that destroys the owner; round 3 is due
        // after 0.75, when the owner is long gone.
        TweenHandle h = Tweens::DelayedCall(owner, 0.25f * static_cast<float>(dueFrame), [this] { ++calls; });
        destroyer.victim = &owner;
        Steps(dueFrame + 2);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(h.IsActive());
        // Completing an ended handle by hand must not run the callback either.
        h.Complete();
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(OwnedDelayedCallTest, AComponentOwnerDestroyedAloneEndsItsCall) {
    Owner& owner = node.AddComponent<Owner>();
    TweenHandle h = Tweens::DelayedCall(owner, 0.5f, [this] { ++calls; });
    Steps(1);
    // Destroys only the component. Its node stays alive, so the call must follow the component and
    // not the node.
    engine.GetScene().Destroy(owner);
    Steps(4);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.IsActive());

    Owner& kept = node.AddComponent<Owner>();
    Tweens::DelayedCall(
        kept, 0.5f, [this] { ++calls; }, /*unscaled=*/true);
    scene::Time::timeScale = 0.0f;
    // Two frames give 0.5 seconds of unscaled time although the time scale is 0.
    Steps(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(OwnedDelayedCallTest, KilledByHandleOrByOwnerNothingRuns) {
    Owner& component = node.AddComponent<Owner>();
    // The amounts 1, 10 and 100 tell the calls apart in the sum if one runs by mistake.
    TweenHandle byHandle = Tweens::DelayedCall(node, 0.5f, [this] { calls += 1; });
    Tweens::DelayedCall(node, 0.5f, [this] { calls += 10; });
    Tweens::DelayedCall(component, 0.5f, [this] { calls += 100; });
    Steps(1);
    byHandle.Kill();
    // Killing by node also reaches the call owned by its component. The count is 2 because the
    // first call has already been killed by its handle.
    EXPECT_EQ(Tweens::Kill(node), 2);
    Steps(4);
    EXPECT_EQ(calls, 0);
}

TEST_F(OwnedDelayedCallTest, TheOwnerCannotBeSwapped) {
    Node& other = engine.GetScene().Root().CreateChild("other");
    LogCapture log;
    TweenHandle h = Tweens::DelayedCall(node, 0.5f, [this] { ++calls; }).SetTarget(other);
    EXPECT_TRUE(log.Contains("cannot change"));
    // The call still belongs to the first node, so destroying the refused target does not stop it.
    engine.GetScene().Destroy(other);
    Steps(4);
    EXPECT_EQ(calls, 1);
}

TEST_F(OwnedDelayedCallTest, MisuseMakesNothing) {
    LogCapture log;
    // A negative delay and an empty callback each give an inactive handle and leave nothing in the
    // manager.
    EXPECT_FALSE(Tweens::DelayedCall(node, -1.0f, [this] { ++calls; }).IsActive());
    EXPECT_FALSE(Tweens::DelayedCall(node, 0.5f, nullptr).IsActive());
    EXPECT_TRUE(log.Contains("DelayedCall needs a callback"));
    Steps(4);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
}  // namespace platform::tween
