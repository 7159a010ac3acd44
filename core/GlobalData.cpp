/*
 * Brings the per-slot lists of the device record to exactly SlotCount entries, cutting long ones
 * and filling short ones from a default record.
 */
#include "core/GlobalData.h"

namespace core {
namespace {

template <class T>
void FitToThree(std::vector<T>& values, const std::vector<T>& defaults) {
    if (values.size() > GlobalData::SlotCount) values.resize(GlobalData::SlotCount);
    // Stored entries keep their places; `defaults` must hold SlotCount entries itself, as the
    // index is unchecked.
    for (size_t i = values.size(); i < GlobalData::SlotCount; ++i) values.push_back(defaults[i]);
}

}  // namespace

void GlobalData::Normalize() {
    const GlobalData defaults;
    FitToThree(notificationHours, defaults.notificationHours);
    FitToThree(notificationMinutes, defaults.notificationMinutes);
    FitToThree(notificationActives, defaults.notificationActives);
    FitToThree(isRollbackables, defaults.isRollbackables);
}

}  // namespace core
