/*
 * Pure decisions of the entry chain, each computed from its arguments alone, so the order of the
 * tests inside a function sets which outcome wins.
 */
#include "shell/EntryRules.h"

namespace shell {

EntryRules::Next EntryRules::AfterTerms(bool forTransfer, bool isDoneAgreement, bool termsChanged) {
    // Tested before the transfer case, so changed terms hold back a transfer too.
    const bool askAgain = isDoneAgreement && termsChanged;
    if (askAgain) return Next::AGREEMENT_AGAIN;
    if (forTransfer) return Next::MIGRATION;
    return isDoneAgreement ? Next::CONSENT : Next::AGREEMENT;
}

bool EntryRules::ShowsMovedNotice(bool forTransfer, bool movedToOtherDevice) {
    return !forTransfer && movedToOtherDevice;
}

std::string EntryRules::FetchFailedLabel(std::string_view label, bool offline) {
    return std::string(label) + (offline ? "2" : "");
}

EntryRules::SupportLink EntryRules::Support(const core::LanguageData& current, int32_t regionId) {
    const std::vector<int32_t>* pair = &current.support5;
    switch (regionId) {
        case 1: pair = &current.support1; break;
        case 2: pair = &current.support2; break;
        case 3: pair = &current.support3; break;
        case 4: pair = &current.support4; break;
        default: break;
    }
    SupportLink link{.label = "SupportURL", .languageId = current.id};
    // A pair of {2, 7} gives SupportURL2 in language 7, {2} gives SupportURL2 in the current
    // language, and an empty pair gives SupportURL there.
    if (!pair->empty() && (*pair)[0] == 2) link.label = "SupportURL2";
    if (pair->size() > 1) link.languageId = (*pair)[1];
    return link;
}

}  // namespace shell
