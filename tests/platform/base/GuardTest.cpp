/*
 * Checks that guarded calls turn whatever is thrown into text or a logged error, so that the
 * caller goes on.
 */
#include "platform/base/Guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/LogCapture.h"

namespace platform {
namespace {

TEST(GuardTest, CatchesAnythingAndSaysWhatWasThrown) {
    EXPECT_EQ(Catch([] {}), std::nullopt);
    EXPECT_EQ(Catch([] { throw std::runtime_error("boom"); }), "boom");
    // An int carries no message, so a fixed text takes its place.
    EXPECT_EQ(Catch([] { throw 7; }), "an unknown exception");

    LogCapture capture;
    int ran = 0;
    EXPECT_TRUE(RunGuarded("the step", [&] { ++ran; }));
    EXPECT_FALSE(RunGuarded("the step", [] { throw std::logic_error("bad state"); }));
    EXPECT_EQ(ran, 1);
    // The step that succeeded logs nothing; the one line comes from the throw.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, "the step threw: bad state");
}

}  // namespace
}  // namespace platform
