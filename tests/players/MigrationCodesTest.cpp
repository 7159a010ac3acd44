/*
 * Tests the text rules for typing a transfer code: which characters the id field takes, how it is
 * dashed again after each change, and when OK becomes active. The functions are static and keep no
 * state, so each check stands alone. The dashed text is for display, and GetCode turns it back
 * into the digits that are sent.
 */
#include "players/MigrationCodes.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using Field = MigrationCodes::Field;

// A refused character comes back as the null character, which EXPECT_FALSE sees as false.
TEST(MigrationCodes, OnlyDigitsAndDashAreTyped) {
    for (const char c : std::string("0123456789-")) EXPECT_EQ(MigrationCodes::ValidateInput("12", 2, c), c) << c;
    for (const char c : std::string("aZ _+.\n")) EXPECT_FALSE(MigrationCodes::ValidateInput("12", 2, c)) << c;
}

TEST(MigrationCodes, IdFieldIsRedashedAndTheCaretFollows) {
    // The old dashes are dropped and new ones set after every four characters, with letters put in
    // lower case. In the cases where the text grows by one, as from 12345 to 1234-5, the caret
    // moves on by one; the paste grows by three and its caret stays at 16.
    const struct {
        const char* text;
        size_t caret;
        Field field;
    } cases[] = {
        {"123", 3, {"123", 3}},
        {"1234", 4, {"1234", 4}},
        {"12345", 5, {"1234-5", 6}},  // the caret moves past the new dash
        {"1234-56785", 10, {"1234-5678-5", 11}},
        {"1234567812345678", 16, {"1234-5678-1234-5678", 16}},  // a paste: one longer is not the rule
        {"12-34", 2, {"1234", 2}},
        {"1234-5", 4, {"1234-5", 4}},  // a dash deleted before the caret: re-inserted
        {"ABCD1", 5, {"abcd-1", 6}},
        {"", 0, {"", 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(MigrationCodes::IdFieldChanged(c.text, c.caret), c.field) << c.text;
}

TEST(MigrationCodes, ValidityAndTheCodeSent) {
    // The four groups only have to occur in the text, so a longer id passes. The password likewise
    // needs six digits in a row somewhere: x1234567 has them, 123-456 does not.
    EXPECT_TRUE(MigrationCodes::IdValid("1234-5678-1234-5678"));
    EXPECT_TRUE(MigrationCodes::IdValid("1234-5678-1234-5678-9"));  // longer still matches
    EXPECT_FALSE(MigrationCodes::IdValid("1234-5678-1234-567"));
    EXPECT_FALSE(MigrationCodes::IdValid("1234567812345678"));
    EXPECT_TRUE(MigrationCodes::PwdValid("123456"));
    EXPECT_TRUE(MigrationCodes::PwdValid("x1234567"));
    EXPECT_FALSE(MigrationCodes::PwdValid("12345"));
    EXPECT_FALSE(MigrationCodes::PwdValid("123-456"));
    EXPECT_TRUE(MigrationCodes::OkButtonActive(true, true));
    EXPECT_FALSE(MigrationCodes::OkButtonActive(true, false));
    EXPECT_FALSE(MigrationCodes::OkButtonActive(false, true));
    // Dashing and GetCode undo each other for a full id.
    const auto typed = MigrationCodes::IdFieldChanged("1234567812345678", 16);
    EXPECT_EQ(MigrationCodes::GetCode(typed.text), "1234567812345678");
}

TEST(MigrationCodes, ClipboardText) {
    EXPECT_EQ(MigrationCodes::CopyText("ID", "1234-5678-1234-5678", "Password", "654321"),
              "ID\n1234-5678-1234-5678\n\nPassword\n654321");
}

}  // namespace
}  // namespace players
