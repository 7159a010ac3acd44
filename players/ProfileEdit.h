#pragma once

#include <cstdint>

#include "core/data/PlayerData.h"

namespace players {

// The player profile's rules. It edits the current player's record in place: birth date, the
// hide-birth flag and the partner land in the record at once, the gender lives on the toggles
// until the profile closes (or a trip to the partner selector, so the choice survives it).
class ProfileEdit {
public:
    // The gender toggle group: one of the four is on.
    enum class GenderToggle { Male, Female, Other, Hide };

    struct BirthButton {
        // The label shows the "not given" text ("SaveData_Create_14") instead of the record's date;
        // `keepText` leaves whatever the label shows.
        bool keepText = false;
        bool notGiven = false;
        float alpha = 1.0f;
        bool okActive = true;
    };

    static GenderToggle ToggleFor(int32_t gender);
    static int32_t GenderOf(GenderToggle toggle);
    // The birth button of a record whose birthday is hidden or not, and whose date counts as
    // chosen or not (the profile and the new player's birth step share it).
    static BirthButton BirthButtonFor(bool birthHide, bool unsetBirth);

    // Opening with reset: takes the record (not owned) and sets the toggles from it.
    void Open(core::PlayerData& record);

    void SetGender(GenderToggle toggle) { gender_ = toggle; }
    GenderToggle Gender() const { return gender_; }
    int32_t GetGender() const { return GenderOf(gender_); }

    void SetBirthHide(bool on);
    void BirthPicked(int32_t year, int32_t month, int32_t day);
    BirthButton GetBirthButton() const;
    bool OkActive() const { return GetBirthButton().okActive; }
    bool BirthButtonActive() const { return record_ && !record_->birthHide; }

    // Leaving for the partner selector: the chosen gender goes into the record, so rebuilding the
    // profile with the new partner shows it again instead of the gender stored before.
    void StartPartnerChange();
    // OK or Back: the record's gender from the toggles; the caller stores and saves the record.
    void Commit();

    core::PlayerData* Record() const { return record_; }
    bool UnsetBirth() const { return unsetBirth_; }

private:
    core::PlayerData* record_ = nullptr;
    GenderToggle gender_ = GenderToggle::Hide;
    // The birth date counts as not given: it was hidden when the profile opened and no date has
    // been picked since.
    bool unsetBirth_ = false;
};

}  // namespace players
