/*
 * Follows copied text through both stores: memory while SDL video is down, SDL's clipboard once it
 * is up.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::device {
namespace {

TEST(Clipboard, KeepsTextInMemoryWithoutVideoAndUsesSdlWithIt) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(Clipboard::SetText("1234567890123456"), Clipboard::Store::MEMORY);
    EXPECT_EQ(Clipboard::Text(), "1234567890123456");

    // Must precede the video start, when SDL picks its driver; offscreen needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(Clipboard::SetText("copied"), Clipboard::Store::SYSTEM);
    EXPECT_EQ(Clipboard::Text(), "copied");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace platform::device
