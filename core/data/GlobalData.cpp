/*
 * Repairs a device record after reading, taking replacement values from a default-constructed
 * GlobalData.
 */
#include "core/data/GlobalData.h"

#include <algorithm>

namespace core {
namespace {

template <class T>
void FitToThree(std::vector<T>& values, const std::vector<T>& defaults) {
    if (values.size() > GlobalData::SlotCount) values.resize(GlobalData::SlotCount);
    // Two stored hours {7, 9} become {7, 9, 19}: the third comes from the same position in
    // defaults, which must hold SlotCount entries.
    for (size_t i = values.size(); i < GlobalData::SlotCount; ++i) values.push_back(defaults[i]);
}

}  // namespace

void GlobalData::Normalize() {
    const GlobalData defaults;
    // The arrays are fitted before the loop below, which indexes hours and minutes up to SlotCount
    // without looking at their size.
    FitToThree(notificationHours, defaults.notificationHours);
    FitToThree(notificationMinutes, defaults.notificationMinutes);
    FitToThree(notificationActives, defaults.notificationActives);
    FitToThree(isRollbackables, defaults.isRollbackables);
    for (size_t i = 0; i < SlotCount; ++i) {
        if (notificationHours[i] < 0 || notificationHours[i] > 23) notificationHours[i] = defaults.notificationHours[i];
        if (notificationMinutes[i] < 0 || notificationMinutes[i] > 59)
            notificationMinutes[i] = defaults.notificationMinutes[i];
    }
    bgm = std::clamp(bgm, 0, MaxSoundLevel);
    se = std::clamp(se, 0, MaxSoundLevel);
    migrationCount = std::max(migrationCount, 0);
    rollbackAppLaunchCount = std::max(rollbackAppLaunchCount, 0);
}

}  // namespace core
