/*
 * Checks that routines started without an owner share one handler object, created under the scene
 * root on demand, and are refused when there is no scene.
 */
#include "platform/scene/RoutineHandler.h"

#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"
#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace {

// Runs until its handler drops it. The counter is held by reference and must stay alive while the
// routine can still be resumed.
Routine Count(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame{};
    }
}

}  // namespace

TEST(RoutineHandler, RunsStaticRoutinesOnOneSharedObject) {
    Engine engine;
    Scene& scene = engine.GetScene();
    int a = 0;
    int b = 0;
    EXPECT_TRUE(RoutineHandler::StartStaticRoutine(Count(a)));
    EXPECT_TRUE(RoutineHandler::StartStaticRoutine(Count(b)));
    Node* node = scene.Find("RoutineHandler");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), &scene.Root());
    EXPECT_EQ(scene.FindComponents<RoutineHandler>().size(), 1u);
    engine.Step(0.02f);
    // One count comes from the immediate run at the start and one from the step.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    // Disabling the handler removes its object; the next routine gets a new one.
    node->GetComponent<RoutineHandler>()->SetEnabled(false);
    // The handler's routines go with it, which is why b stays at 2 to the end.
    EXPECT_EQ(scene.Find("RoutineHandler"), nullptr);
    engine.Step(0.02f);
    EXPECT_EQ(a, 2);
    EXPECT_TRUE(RoutineHandler::StartStaticRoutine(Count(a)));
    EXPECT_EQ(a, 3);
    Node* fresh = scene.Find("RoutineHandler");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyed());
    engine.Step(0.02f);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
}

TEST(RoutineHandler, WithoutASceneNothingRuns) {
    platform::LogCapture capture;
    int n = 0;
    EXPECT_FALSE(RoutineHandler::StartStaticRoutine(Count(n)));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(capture.Contains("no scene"));
}
