/*
 * Holds a profile's edits between Open and Commit. Open copies the gender to the toggles and notes
 * whether the birth date was hidden; birth changes go straight to the record, while Commit writes
 * the gender back. Before Open there is no record, and Commit and the birth setters do nothing.
 */
#include "players/ProfileEdit.h"

namespace players {

ProfileEdit::GenderToggle ProfileEdit::ToggleFor(int32_t gender) {
    switch (gender) {
        case core::PlayerData::GenderMale: return GenderToggle::Male;
        case core::PlayerData::GenderFemale: return GenderToggle::Female;
        case core::PlayerData::GenderOther: return GenderToggle::Other;
        // An unknown value counts as Hide, so with the toggles untouched Commit stores GenderHide
        // in its place.
        default: return GenderToggle::Hide;
    }
}

int32_t ProfileEdit::GenderOf(GenderToggle toggle) {
    switch (toggle) {
        case GenderToggle::Male: return core::PlayerData::GenderMale;
        case GenderToggle::Female: return core::PlayerData::GenderFemale;
        case GenderToggle::Other: return core::PlayerData::GenderOther;
        case GenderToggle::Hide: break;
    }
    return core::PlayerData::GenderHide;
}

void ProfileEdit::Open(core::PlayerData& record) {
    record_ = &record;
    gender_ = ToggleFor(record.gender);
    unsetBirth_ = record.birthHide;
}

void ProfileEdit::SetBirthHide(bool on) {
    // unsetBirth_ stays as it was: showing a birthday that was hidden at Open still needs a picked
    // date before OK becomes active.
    if (record_) record_->birthHide = on;
}

void ProfileEdit::BirthPicked(int32_t year, int32_t month, int32_t day) {
    if (!record_) return;
    record_->birthYear = year;
    record_->birthMonth = month;
    record_->birthDay = day;
    unsetBirth_ = false;
}

ProfileEdit::BirthButton ProfileEdit::BirthButtonFor(bool birthHide, bool unsetBirth) {
    // Hidden is tested first, so OK stays active even with no date chosen.
    if (birthHide) return {.keepText = true, .notGiven = false, .alpha = unsetBirth ? 0.0f : 0.3f, .okActive = true};
    if (unsetBirth) return {.keepText = false, .notGiven = true, .alpha = 0.3f, .okActive = false};
    return {.keepText = false, .notGiven = false, .alpha = 1.0f, .okActive = true};
}

ProfileEdit::BirthButton ProfileEdit::GetBirthButton() const {
    return BirthButtonFor(record_ && record_->birthHide, unsetBirth_);
}

void ProfileEdit::StartPartnerChange() { Commit(); }

void ProfileEdit::Commit() {
    if (record_) record_->gender = GetGender();
}

}  // namespace players
