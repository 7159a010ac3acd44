/*
 * Checks that only http and https addresses naming a host are accepted, that an accepted address
 * goes into the command as one last argument, and that a refused one fails with an error that
 * mentions http. The command is shared static state, so the tests that replace it put xdg-open
 * back before they end.
 */
#include "platform/device/UrlOpener.h"

#include <gtest/gtest.h>

namespace platform::device {
namespace {

TEST(UrlOpener, AcceptsOnlyHttpAndHttpsAddressesWithAHost) {
    for (const char* url : {"https://example.com", "http://example.com/support?lang=ja#top", "HTTPS://Example.com/",
                            "https://user@example.com:8443/path", "http://127.0.0.1:8080"})
        EXPECT_TRUE(UrlOpener::Validate(url).ok()) << url;
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://example.com", "-https://example.com",
          "--help", "https:/example.com", "https://", "https:///path", "https://:80/", "https://example.com/a b",
          "https://example.com/\n--x", "https://example.com\t", "http", "", "  https://example.com"})
        EXPECT_FALSE(UrlOpener::Validate(url).ok()) << url;
}

TEST(UrlOpener, HandsTheAddressToTheOpenerAsOneArgument) {
    UrlOpener::SetCommand({"opener", "--new-window"});
    // The characters ; and $( ) must come through unchanged inside a single element, after the
    // configured words.
    EXPECT_EQ(UrlOpener::CommandFor("https://example.com/?a=1;b=$(x)"),
              (std::vector<std::string>{"opener", "--new-window", "https://example.com/?a=1;b=$(x)"}));
    UrlOpener::SetCommand({"xdg-open"});
}

TEST(UrlOpener, RefusedAddressStartsNothing) {
    // A program that does not exist would fail to start; a refusal comes before that.
    UrlOpener::SetCommand({"/nonexistent/opener"});
    Status refused = UrlOpener::Open("file:///etc/passwd");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("http"), std::string::npos);
    // A valid address gets past the check, so this failure comes from starting the program.
    EXPECT_FALSE(UrlOpener::Open("https://example.com").ok()) << "a missing opener is reported";
    UrlOpener::SetCommand({"xdg-open"});
}

}  // namespace
}  // namespace platform::device
