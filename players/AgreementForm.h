#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/data/RegionData.h"

namespace players {

// The first-run agreement's rules: the region list (only before the first agreement), both
// consent toggles, and what going on stores. The region is stored only together with the
// agreement; a refusal stores nothing.
class AgreementForm {
public:
    enum class State { MAIN = 0, REGION = 1 };

    struct Layout {
        bool regionTray = true;
        float docsY = -30;
        float togglesY = -180;
    };

    explicit AgreementForm(std::vector<core::RegionData> regions) : regions_(std::move(regions)) {}

    const std::vector<core::RegionData>& Regions() const { return regions_; }

    // Showing with reset (not when coming back from a document): both toggles off, the region
    // marked from the record (kept when no row has its id). Returns the layout for the record.
    Layout Show(const core::GlobalData& global);
    static Layout LayoutFor(bool isDoneAgreement);

    void SetTermsAgree(bool on) { termsAgree_ = on; }
    void SetPrivacyAgree(bool on) { privacyAgree_ = on; }
    bool IsAgree() const { return termsAgree_ && privacyAgree_; }

    // The region list.
    void OpenRegions(const core::GlobalData& global);
    // A tap on another row marks it (true: play the change sound); the marked row does nothing.
    bool RegionClicked(int32_t regionId);
    // The list's OK: the marked region goes to the record and is shown on the button; nullptr
    // when none is marked.
    const core::RegionData* RegionSelected(core::GlobalData& global);
    const core::RegionData* Marked() const;
    // The Back key: true asks whether to quit; in the list it only closes the list.
    bool Escape();

    // OK with both toggles on: agreed to the given terms version. The caller saves and tells the
    // terms manager. False (nothing stored) asks for the refusal dialog.
    bool Accept(core::GlobalData& global, int32_t nextTouVersion) const;

    State status = State::MAIN;

private:
    std::vector<core::RegionData> regions_;
    int32_t markedId_ = 0;
    bool termsAgree_ = false;
    bool privacyAgree_ = false;
};

}  // namespace players
