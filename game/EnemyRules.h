#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/data/DarkData.h"
#include "game/GameBalance.h"
#include "platform/base/Random.h"
#include "platform/base/Result.h"

namespace game {

// The numbers and decisions behind the session's enemies and boss: who may appear, when, how
// the level rises and when an enemy's throw heals a weak boss. The controller owns the actors
// and asks these rules.
class EnemyRules {
public:
    // Stage layers the session has; every dark row must name one of them.
    static constexpr int StageCount = 3;

    // Checks the dark table once at load (a boss row of level 0, stages that exist).
    static platform::Status CheckTable(const std::vector<core::DarkData>& rows);

    // Rows an enemy may be added for: 0 < level <= the enemy level, not already on screen.
    static std::vector<const core::DarkData*> EligibleRows(const std::vector<core::DarkData>& rows, int32_t level,
                                                           const std::vector<int32_t>& shownIds);
    // Up to n of the eligible rows, shuffled with the logic stream's draw.
    static std::vector<const core::DarkData*> PickRandomRows(const std::vector<core::DarkData>& rows, int32_t level,
                                                             const std::vector<int32_t>& shownIds, int32_t n);
    // The first row of level 0; nullptr when the table has none (CheckTable refuses that).
    static const core::DarkData* BossRow(const std::vector<core::DarkData>& rows);
    // Tutorial rows in table order, at most TutorialDarkNum.
    static std::vector<const core::DarkData*> TutorialRows(const std::vector<core::DarkData>& rows, int32_t limit);

    // Timed spawning: one enemy is due once the appear timer has run out and fewer than `level`
    // enemies are alive.
    static bool EnemyDue(float darkTimer, int32_t aliveEnemies, int32_t level);
    // The level after a beat: up one when `beatNum` reaches the quota of the current level.
    static int32_t LevelAfterBeat(int32_t level, int32_t beatNum, const std::array<int32_t, 4>& quota);
    // After a beat in play with time left and no live boss: the next enemy comes at once when
    // none is alive, or when at most `level` are alive and the teeth are cleaner than the boss
    // threshold.
    static bool QuickRespawn(int32_t aliveEnemies, int32_t level, float cleanRatio, int32_t bossAppearCleanRatio);
    // The boss may appear once per session, after BossAppearSec of play and from
    // BossAppearCleanRatio of clean teeth.
    static bool BossDue(const GameBalance& gb, int32_t playMin, float timeLeft, float cleanRatio, bool bossAppeared);
    // Play seconds of a session; minutes outside 1 to 3 read as the default length.
    static float PlaySeconds(int32_t playMin);

    // Whether a tutorial beat adds a new enemy for the same row.
    static bool TutorialRefill(int32_t beatNum, int32_t aliveEnemies, int32_t tutorialDarkNum);

    // An enemy's throw while the boss is weak: counts towards a heal and answers true when this
    // throw heals the boss instead of soiling the teeth (the count then restarts).
    static bool TakeHealingThrow(int32_t& stainCount, int32_t bossStainTempo);
};

}  // namespace game
