/*
 * Checks how errors travel through Result and Status. The helpers form a chain, Twice calling
 * Boxed and Boxed calling Parse and Check, with each able to fail for its own reason. TRY unwraps
 * a success or returns the error from the enclosing function, even where that function returns
 * another type.
 */
#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

Result<int> Parse(const std::string& text) {
    if (text.empty()) return Error{"nothing to read"};
    return std::stoi(text);
}

Status Check(int value) {
    if (value < 0) return Error{"below zero"};
    return Status::Ok();
}

Result<std::unique_ptr<int>> Boxed(const std::string& text) {
    int value = TRY(Parse(text));
    TRY(Check(value));
    // A unique_ptr cannot be copied, so this also proves that TRY and Result move their value.
    return std::make_unique<int>(value * 2);
}

Status Twice(const std::string& text) {
    std::unique_ptr<int> boxed = TRY(Boxed(text));
    // Zero passes Check, doubles to zero and fails here, which gives an error raised after both
    // TRY steps succeeded.
    return *boxed == 0 ? Status{Error{"zero"}} : Status::Ok();
}

}  // namespace

TEST(Result, TryGivesTheValueOrPassesTheErrorUpAsItStands) {
    struct Case {
        std::string text;
        std::string error;  // empty: success
    };
    for (const Case& c : {Case{"21", ""}, Case{"", "nothing to read"}, Case{"-3", "below zero"}, Case{"0", "zero"}}) {
        Status status = Twice(c.text);
        EXPECT_EQ(status.ok(), c.error.empty()) << c.text;
        if (!status.ok()) EXPECT_EQ(status.error(), c.error) << c.text;
    }
    Result<std::unique_ptr<int>> boxed = Boxed("21");
    ASSERT_TRUE(boxed.ok());
    // The first star opens the Result, the second the pointer: 21 * 2 = 42.
    EXPECT_EQ(**boxed, 42);
}

TEST(Result, AFailedResultOfAnotherKindConvertsWithItsMessage) {
    Result<int> failed = Error{"no file"};
    Result<std::string> asText = failed;
    Status asStatus = failed;
    Result<double> fromStatus = Status{Error{"locked"}};
    EXPECT_EQ(asText.error(), "no file");
    EXPECT_EQ(asStatus.error(), "no file");
    EXPECT_EQ(fromStatus.error(), "locked");
}
