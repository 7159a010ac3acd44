/*
 * Answers the session's spawning, level and healing questions from the arguments alone, keeping no
 * state between calls. The row pickers return pointers into the caller's table, so that table must
 * outlive the results and not be reallocated meanwhile. TakeHealingThrow is the one rule that
 * writes to an argument, the caller's counter.
 */
#include "game/EnemyRules.h"

#include <algorithm>

#include "core/data/PlayerData.h"
#include "core/data/TableCheck.h"
#include "core/data/Util.h"

namespace game {

platform::Status EnemyRules::CheckTable(const std::vector<core::DarkData>& rows) {
    return core::TableCheck::DarkTable(rows, StageCount);
}

std::vector<const core::DarkData*> EnemyRules::EligibleRows(const std::vector<core::DarkData>& rows, int32_t level,
                                                            const std::vector<int32_t>& shownIds) {
    std::vector<const core::DarkData*> eligible;
    for (const core::DarkData& row : rows) {
        // Level 0 marks the boss row, so it is kept out of the ordinary enemies here.
        if (row.level <= 0 || row.level > level) continue;
        if (std::find(shownIds.begin(), shownIds.end(), row.id) != shownIds.end()) continue;
        eligible.push_back(&row);
    }
    return eligible;
}

std::vector<const core::DarkData*> EnemyRules::PickRandomRows(const std::vector<core::DarkData>& rows, int32_t level,
                                                              const std::vector<int32_t>& shownIds, int32_t n) {
    std::vector<const core::DarkData*> eligible = EligibleRows(rows, level, shownIds);
    Util::Shuffle(eligible);
    // A negative n becomes 0 before the cast, which would otherwise turn it into a huge size. The
    // min stops resize from padding the list with null pointers: five eligible rows and n of 8
    // give five.
    eligible.resize(std::min(eligible.size(), static_cast<size_t>(std::max(n, 0))));
    return eligible;
}

const core::DarkData* EnemyRules::BossRow(const std::vector<core::DarkData>& rows) {
    const auto it = std::find_if(rows.begin(), rows.end(), [](const core::DarkData& row) { return row.level == 0; });
    return it != rows.end() ? &*it : nullptr;
}

std::vector<const core::DarkData*> EnemyRules::TutorialRows(const std::vector<core::DarkData>& rows, int32_t limit) {
    std::vector<const core::DarkData*> picked;
    for (const core::DarkData& row : rows) {
        // Testing before adding makes a limit of 0 or less return an empty list.
        if (static_cast<int32_t>(picked.size()) >= limit) break;
        if (row.tutorial) picked.push_back(&row);
    }
    return picked;
}

bool EnemyRules::EnemyDue(float darkTimer, int32_t aliveEnemies, int32_t level) {
    return darkTimer <= 0 && aliveEnemies < level;
}

int32_t EnemyRules::LevelAfterBeat(int32_t level, int32_t beatNum, const std::array<int32_t, 4>& quota) {
    // The range check guards the quota index. With quotas 3, 6, 16, 31, level 2 rises at 6 beats,
    // and level 5 rises no further. One call raises the level by one step at most.
    if (level >= 1 && level <= static_cast<int32_t>(quota.size()) && beatNum >= quota[static_cast<size_t>(level - 1)])
        return level + 1;
    return level;
}

bool EnemyRules::QuickRespawn(int32_t aliveEnemies, int32_t level, float cleanRatio, int32_t bossAppearCleanRatio) {
    return aliveEnemies == 0 || (aliveEnemies <= level && cleanRatio > static_cast<float>(bossAppearCleanRatio));
}

float EnemyRules::PlaySeconds(int32_t playMin) {
    const int32_t minutes = playMin >= 1 && playMin <= 3 ? playMin : core::PlayerData::DefaultPlayMin;
    return static_cast<float>(minutes * 60);
}

bool EnemyRules::BossDue(const GameBalance& gb, int32_t playMin, float timeLeft, float cleanRatio, bool bossAppeared) {
    if (bossAppeared) return false;
    // Elapsed time is the full length less the time left: 120 - 70 = 50 seconds for two minutes.
    // The thresholds are read by gb.index, so it must match `playMin`.
    return PlaySeconds(playMin) - timeLeft >= static_cast<float>(gb.Get(gb.BossAppearSec)) &&
           cleanRatio >= static_cast<float>(gb.Get(gb.BossAppearCleanRatio));
}

bool EnemyRules::TutorialRefill(int32_t beatNum, int32_t aliveEnemies, int32_t tutorialDarkNum) {
    return beatNum < tutorialDarkNum && aliveEnemies + beatNum < tutorialDarkNum;
}

bool EnemyRules::TakeHealingThrow(int32_t& stainCount, int32_t bossStainTempo) {
    // With a tempo of 5, five throws count up and return false, then the sixth returns true and
    // restarts the count.
    if (stainCount >= bossStainTempo) {
        stainCount = 0;
        return true;
    }
    ++stainCount;
    return false;
}

}  // namespace game
