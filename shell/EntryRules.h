#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data/LanguageData.h"

namespace shell {

// The entry chain's decisions, from the title's enter or transfer button to home: what follows
// the terms check, whether the moved-data notice shows, which failure text a download gets, and
// where the support page is.
class EntryRules {
public:
    enum class Next {
        AGREEMENT,        // the agreement screen
        AGREEMENT_AGAIN,  // "the terms changed" first, then the agreement
        CONSENT,          // on to the usage consent
        MIGRATION,        // on to the transfer screen
    };

    // After the terms check. Entering normally asks for the agreement when it was never given or
    // the terms changed since; entering for a transfer asks only for an agreement given before
    // whose terms have changed.
    static Next AfterTerms(bool forTransfer, bool isDoneAgreement, bool termsChanged);
    // The notice that this device's data went to another device: only on a normal entry.
    static bool ShowsMovedNotice(bool forTransfer, bool movedToOtherDevice);
    // A failed download's message label: the offline form ends in "2".
    static std::string FetchFailedLabel(std::string_view label, bool offline);

    struct SupportLink {
        // "SupportURL" or "SupportURL2" of the document "Other".
        std::string label;
        // The language whose message data holds the address.
        int32_t languageId = 0;
    };
    // Region ids 1 to 4 take the language's pair of that number, any other id the fifth. A pair
    // is [address variant, language id]; a short pair falls back to the plain address in the
    // current language.
    static SupportLink Support(const core::LanguageData& current, int32_t regionId);
};

}  // namespace shell
