/*
 * Carries the yes or no on usage information between the stored data and the screen, and keeps
 * analytics collection in step with it.
 */
#include "players/UsageConsent.h"

#include "core/services/AnalyticsEventManager.h"

namespace players {

std::optional<bool> UsageConsent::Highlighted(const core::GlobalData& global, bool firstRun) {
    if (firstRun) return std::nullopt;
    return global.useInformation;
}

void UsageConsent::Show(const core::GlobalData& global, bool firstRun) {
    if (!firstRun) isAgree_ = global.useInformation;
}

void UsageConsent::Answer(core::GlobalData& global) const {
    global.isDoneInformationSetting = true;
    global.useInformation = isAgree_;
    // Must follow the two assignments, because it reads both flags back from global.
    ApplyCollection(global);
}

void UsageConsent::ApplyCollection(const core::GlobalData& global) {
    core::AnalyticsEventManager::SetAnalyticsCollectionEnabled(global.isDoneInformationSetting &&
                                                               global.useInformation);
}

}  // namespace players
