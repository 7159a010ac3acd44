#pragma once

#include "core/data/GlobalData.h"
#include "platform/base/DateTime.h"

namespace players {

// The per-device limit on transfer attempts: at most OneDayMigrationLimit counted attempts in a
// window of 24 hours that starts at the window's first counted attempt. The window lives in the
// device record (`migrationDate`, `migrationCount`) and so persists across runs.
class MigrationLimit {
public:
    // Inside the window: less than one day since its start. A start up to a day in the future
    // (the clock was set back since) counts as inside, so setting the clock back does not lift
    // the limit; the window then ends a day after its start as the clock reads it. A start
    // further ahead (stored under a wrong clock) and a damaged date count as outside, and the
    // next counted attempt starts a fresh window.
    static bool LastMigrationIsToday(const core::GlobalData& global, platform::DateTime utcNow);
    // Counts one attempt: inside the window the count grows, otherwise a new window starts now
    // with a count of 1. The caller saves.
    static void RecordMigrationCount(core::GlobalData& global, platform::DateTime utcNow);
    // True when the next attempt must be refused.
    static bool IsOverMigrationLimit(const core::GlobalData& global, platform::DateTime utcNow);
};

}  // namespace players
