/*
 * Checks that a NodeRef reads as null from the moment its target is destroyed, and still does once
 * the target is freed. Destroy only marks and Step does the freeing, so the references are read on
 * both sides of each step.
 */
#include "platform/scene/NodeRef.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace {

struct Part : Component {};

TEST(NodeRef, EmptiesWhenItsTargetIsDestroyedAndStaysSafeOnceFreed) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& node = scene.Root().CreateChild("node");
    Part& part = node.AddComponent<Part>();
    Part& other = node.AddComponent<Part>();
    NodeRef<Node> nodeRef = &node;
    NodeRef<Part> partRef = &part;
    NodeRef<Component> otherRef = &other;
    EXPECT_EQ(partRef.Get(), &part);

    // A component destroyed alone is freed while its node lives on.
    scene.Destroy(part);
    EXPECT_EQ(partRef.Get(), nullptr);
    engine.Step(0.0f);
    EXPECT_EQ(partRef.Get(), nullptr);
    EXPECT_EQ(nodeRef.Get(), &node);
    EXPECT_EQ(otherRef.Get(), &other);

    // Destroying the node also empties the reference to the component it carries.
    scene.Destroy(node);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(otherRef);
    engine.Step(0.0f);
    EXPECT_EQ(nodeRef.Get(), nullptr);
    EXPECT_EQ(otherRef.Get(), nullptr);
}

}  // namespace
