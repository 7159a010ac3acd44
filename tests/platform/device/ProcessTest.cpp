#include "platform/device/Process.h"

#include <gtest/gtest.h>

namespace platform::device {
namespace {

TEST(Process, PassesArgumentsVerbatimWithoutAShell) {
    // The script compares its first argument with the text it was meant to receive; a shell in
    // between would have expanded or split it.
    const std::string tricky = "a;b $(touch /tmp/x) `id` | c";
    Result<int> code = Process::Run({"/bin/sh", "-c", "[ \"$1\" = \"$2\" ] && [ $# -eq 2 ]", "sh", tricky, tricky});
    ASSERT_TRUE(code.ok()) << code.error();
    EXPECT_EQ(*code, 0);
}

TEST(Process, ReportsExitCodesAndMissingPrograms) {
    Result<int> code = Process::Run({"sh", "-c", "exit 3"});
    ASSERT_TRUE(code.ok()) << code.error();
    EXPECT_EQ(*code, 3);
    EXPECT_FALSE(Process::Run({"no-such-program-anywhere"}).ok());
    EXPECT_FALSE(Process::Run({}).ok());
    EXPECT_TRUE(Process::FindOnPath("sh").has_value());
    EXPECT_FALSE(Process::FindOnPath("no-such-program-anywhere").has_value());
}

}  // namespace
}  // namespace platform::device
