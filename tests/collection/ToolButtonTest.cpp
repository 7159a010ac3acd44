/*
 * Steps a tool button through pointer sequences to show that a click counts once per press and is
 * dropped if the pointer left first.
 */
#include "collection/ToolButton.h"

#include <gtest/gtest.h>

namespace collection {
namespace {

TEST(ToolButtonTest, ClickActsOnlyWhileTheButtonIsDown) {
    ToolButton press;
    EXPECT_EQ(press.OnPointerDown(), ToolButton::PressedY);
    // Down, up, click, exit: the click comes while the button is still down.
    EXPECT_TRUE(press.OnPointerClick());
    EXPECT_EQ(press.OnPointerExit(), ToolButton::RestY);
    EXPECT_EQ(press.state(), ToolButton::PointerState::UP);

    ToolButton slidOff;
    slidOff.OnPointerDown();
    slidOff.OnPointerExit();
    EXPECT_FALSE(slidOff.OnPointerClick());

    ToolButton twice;
    twice.OnPointerDown();
    EXPECT_TRUE(twice.OnPointerClick());
    EXPECT_FALSE(twice.OnPointerClick());

    ToolButton paused;
    paused.OnPointerDown();
    // Resuming puts the button back at rest, so a press begun before the pause can no longer turn
    // into a click.
    EXPECT_EQ(paused.OnResume(), ToolButton::RestY);
    EXPECT_FALSE(paused.OnPointerClick());
}

}  // namespace
}  // namespace collection
