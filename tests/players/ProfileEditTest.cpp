/*
 * Checks the editing of a player's profile apart from its screen. Open ties the edit to a record,
 * which must stay alive because the edit writes into it: a picked birth date lands there at once,
 * while a chosen gender waits for Commit or a partner change.
 */
#include "players/ProfileEdit.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using Toggle = ProfileEdit::GenderToggle;

TEST(ProfileEdit, GenderToggleRoundTrip) {
    // An unknown gender such as 9 shows as Hide and comes back as 0, so the round trip does not
    // keep it.
    const struct {
        int32_t gender;
        Toggle toggle;
        int32_t back;
    } cases[] = {{1, Toggle::Male, 1},
                 {2, Toggle::Female, 2},
                 {3, Toggle::Other, 3},
                 {0, Toggle::Hide, 0},
                 {9, Toggle::Hide, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileEdit::ToggleFor(c.gender), c.toggle) << c.gender;
        EXPECT_EQ(ProfileEdit::GenderOf(ProfileEdit::ToggleFor(c.gender)), c.back) << c.gender;
    }
}

TEST(ProfileEdit, BirthButtonTable) {
    // OK is refused in one case: the birth date was hidden at opening and is now shown, so no date
    // has been given.
    const struct {
        bool hiddenAtOpen;
        bool hideNow;
        float alpha;
        bool notGiven;
        bool ok;
    } cases[] = {
        {true, true, 0.0f, false, true},
        {false, true, 0.3f, false, true},
        {true, false, 0.3f, true, false},
        {false, false, 1.0f, false, true},
    };
    for (const auto& c : cases) {
        core::PlayerData record;
        record.birthHide = c.hiddenAtOpen;
        ProfileEdit edit;
        edit.Open(record);
        edit.SetBirthHide(c.hideNow);
        const auto button = edit.GetBirthButton();
        EXPECT_FLOAT_EQ(button.alpha, c.alpha) << c.hiddenAtOpen << c.hideNow;
        EXPECT_EQ(button.notGiven, c.notGiven) << c.hiddenAtOpen << c.hideNow;
        EXPECT_EQ(button.okActive, c.ok) << c.hiddenAtOpen << c.hideNow;
        EXPECT_EQ(edit.BirthButtonActive(), !c.hideNow);
    }
}

TEST(ProfileEdit, HiddenBirthShownAgainNeedsADateBeforeOk) {
    core::PlayerData record;
    record.birthHide = true;
    ProfileEdit edit;
    edit.Open(record);
    edit.SetBirthHide(false);
    EXPECT_FALSE(edit.OkActive());
    edit.SetBirthHide(true);
    EXPECT_TRUE(edit.OkActive());
    // Hiding the date had made OK available again without a date, so it is shown once more before
    // picking one.
    edit.SetBirthHide(false);
    edit.BirthPicked(2019, 4, 12);
    EXPECT_TRUE(edit.OkActive());
    EXPECT_EQ(record.birthYear, 2019);
    EXPECT_EQ(record.birthMonth, 4);
    EXPECT_EQ(record.birthDay, 12);
    EXPECT_FALSE(record.birthHide);
}

TEST(ProfileEdit, PartnerChangeKeepsTheChosenGender) {
    core::PlayerData record;
    record.gender = core::PlayerData::GenderMale;
    ProfileEdit edit;
    edit.Open(record);
    edit.SetGender(Toggle::Female);
    // SetGender alone leaves the record as it was, so Female has to be carried over the second
    // Open from here.
    edit.StartPartnerChange();
    record.critterId = 42;  // chosen in the partner selector
    edit.Open(record);      // the profile is rebuilt with the new partner
    EXPECT_EQ(edit.Gender(), Toggle::Female);
    EXPECT_EQ(record.gender, core::PlayerData::GenderFemale);
}

TEST(ProfileEdit, CommitWritesTheToggledGender) {
    core::PlayerData record;
    ProfileEdit edit;
    edit.Open(record);
    edit.SetGender(Toggle::Other);
    // Still the gender of a fresh record, which shows that the toggle has not been written yet.
    EXPECT_EQ(record.gender, core::PlayerData::GenderMale);
    edit.Commit();
    EXPECT_EQ(record.gender, core::PlayerData::GenderOther);
}

}  // namespace
}  // namespace players
