/*
 * Checks which addresses UrlPolicy lets through: https to a public host, plain http to loopback
 * hosts only, and no other scheme. A check gives either a target with a normalised scheme and port
 * or an error text with the reason.
 */
#include "platform/net/UrlPolicy.h"

#include <gtest/gtest.h>

using platform::net::UrlPolicy;

TEST(UrlPolicy, AllowsHttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/bxp/version.json", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.10.20.30/", true},
        {"http://localhost:1234/", true},
        {"HTTP://LOCALHOST/", true},
        {"http://[::1]:9000/", true},
        {"http://example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://[::ffff:8.8.8.8]/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/file", false},
        {"file:///etc/passwd", false},
        {"gopher://localhost/", false},
        {"localhost:80/", false},
        {"", false},
        {"http://", false},
        {"http://exa mple.com/", false},
    };
    for (const Case& c : cases) {
        platform::Result<UrlPolicy::Target> target = UrlPolicy::Check(c.url);
        EXPECT_EQ(target.ok(), c.allowed) << c.url << (target ? "" : " -> " + target.error());
    }
}

TEST(UrlPolicy, ReportsTheNormalisedTargetAndWhyAUrlIsRefused) {
    auto target = UrlPolicy::Check("HTTPS://Example.COM/a");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->scheme, "https");
    // The address names no port, so the https default is filled in.
    EXPECT_EQ(target->port, "443");

    auto plain = UrlPolicy::Check("http://example.com/");
    ASSERT_FALSE(plain);
    EXPECT_NE(plain.error().find("https"), std::string::npos);
    auto ftp = UrlPolicy::Check("ftp://127.0.0.1/");
    ASSERT_FALSE(ftp);
    // The error quotes the refused scheme.
    EXPECT_NE(ftp.error().find("\"ftp\""), std::string::npos);
}
