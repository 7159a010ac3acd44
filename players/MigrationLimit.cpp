#include "players/MigrationLimit.h"

#include "core/data/Util.h"
#include "game/GameBalance.h"

namespace players {

bool MigrationLimit::LastMigrationIsToday(const core::GlobalData& global, platform::DateTime utcNow) {
    if (global.migrationDate.empty()) return false;
    const auto start = Util::BinaryToDateTime(global.migrationDate);
    if (!start) return false;
    const int64_t elapsed = utcNow.Ticks() - start.value().Ticks();
    // A start up to a day ahead means the clock was set back since: still inside the window, or
    // a clock change would lift the limit. One further ahead was stored under a clock that was
    // wrong then, and would refuse every transfer for as long: it is no window.
    return elapsed >= -platform::DateTime::TicksPerDay && elapsed < platform::DateTime::TicksPerDay;
}

void MigrationLimit::RecordMigrationCount(core::GlobalData& global, platform::DateTime utcNow) {
    if (LastMigrationIsToday(global, utcNow)) {
        global.migrationCount += 1;
        return;
    }
    global.migrationDate = Util::DateTimeToBinary(utcNow.WithKind(platform::DateKind::Utc));
    global.migrationCount = 1;
}

bool MigrationLimit::IsOverMigrationLimit(const core::GlobalData& global, platform::DateTime utcNow) {
    return LastMigrationIsToday(global, utcNow) && global.migrationCount >= game::GameBalance::OneDayMigrationLimit;
}

}  // namespace players
