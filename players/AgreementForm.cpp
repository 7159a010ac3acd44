/*
 * Keeps the choices of an agreement screen, the marked region and the two consents, apart from the
 * record they end up in. Show clears the consents and marks the record's region, and taps change
 * only the mark. The record is written at two points: RegionSelected stores the region id, Accept
 * the agreement flag and version.
 */
#include "players/AgreementForm.h"

#include <algorithm>

namespace players {

AgreementForm::Layout AgreementForm::LayoutFor(bool isDoneAgreement) {
    // With the region tray gone the rest moves up by 30: the documents from -30 to 0, the toggles
    // from -180 to -150.
    if (isDoneAgreement) return {.regionTray = false, .docsY = 0, .togglesY = -150};
    return {};
}

AgreementForm::Layout AgreementForm::Show(const core::GlobalData& global) {
    status = State::MAIN;
    termsAgree_ = false;
    privacyAgree_ = false;
    OpenRegions(global);
    return LayoutFor(global.isDoneAgreement);
}

void AgreementForm::OpenRegions(const core::GlobalData& global) {
    const auto row = std::find_if(regions_.begin(), regions_.end(),
                                  [&](const core::RegionData& r) { return r.id == global.regionId; });
    if (row != regions_.end()) markedId_ = row->id;
}

bool AgreementForm::RegionClicked(int32_t regionId) {
    if (regionId == markedId_) return false;
    markedId_ = regionId;
    return true;
}

const core::RegionData* AgreementForm::Marked() const {
    const auto row =
        std::find_if(regions_.begin(), regions_.end(), [this](const core::RegionData& r) { return r.id == markedId_; });
    // Points into regions_, so it is valid only as long as this form.
    return row == regions_.end() ? nullptr : &*row;
}

const core::RegionData* AgreementForm::RegionSelected(core::GlobalData& global) {
    status = State::MAIN;
    const core::RegionData* row = Marked();
    if (row) global.regionId = row->id;
    return row;
}

bool AgreementForm::Escape() {
    if (status == State::REGION) {
        status = State::MAIN;
        return false;
    }
    return true;
}

bool AgreementForm::Accept(core::GlobalData& global, int32_t nextTouVersion) const {
    if (!IsAgree()) return false;
    global.isDoneAgreement = true;
    global.agreementVersion = nextTouVersion;
    return true;
}

}  // namespace players
