/*
 * Chooses a session's creature from the catalogue and the player's catches. A player with no
 * collection and no plays gets a configured first creature. Otherwise Choose prefers unlocked
 * creatures not yet caught, then draws among caught ones with rarer catches favoured, and falls
 * back to the first creatures. A forced roster number overrides the outcome.
 */
#include "game/TargetChoice.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// An id outside the player's list gives -1, which both callers treat like 0: not caught.
int32_t CaughtCount(const core::PlayerData& player, int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= player.critterNumList.size()) return -1;
    return player.critterNumList[static_cast<size_t>(id)];
}

// The list must not be empty, as there would be no element to refer to.
template <class T>
const T& PickOne(const std::vector<T>& list, platform::Random& random) {
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

}  // namespace

const core::CritterData* TargetChoice::FirstTarget(const core::Catalogue& catalogue, const GameBalance& gb,
                                                   platform::Random& random) {
    const std::vector<int32_t> ids(gb.FirstCritterIds.begin(), gb.FirstCritterIds.end());
    if (const core::CritterData* row = catalogue.GetCritterData(PickOne(ids, random))) return row;
    // A configured first creature the table lacks: any creature keeps the session playable.
    const auto& table = catalogue.GetTables().critterDataList;
    // Null comes from an empty table, and Choose can pass it on to its caller.
    return table.empty() ? nullptr : &table.front();
}

bool TargetChoice::Unlocked(const core::Catalogue& catalogue, const core::PlayerData& player,
                            const core::CritterData& row) {
    // A count condition takes precedence, and `critterIds` is then ignored. Values 2, 7, 5 unlock
    // the row once the count looked up for 2 and 7 reaches 5; an incomplete condition stays
    // locked.
    if (!row.critterNums.empty()) {
        if (row.critterNums.size() < 3) return false;
        return catalogue.GetCritterCollectionNumByRosterNumber(&player, row.critterNums[0], row.critterNums[1]) >=
               row.critterNums[2];
    }
    // A row without any condition is unlocked, since all_of is true for an empty list.
    return std::all_of(row.critterIds.begin(), row.critterIds.end(),
                       [&player](int32_t id) { return CaughtCount(player, id) > 0; });
}

const core::CritterData* TargetChoice::Choose(const core::Catalogue& catalogue, const core::PlayerData& player,
                                              const GameBalance& gb, int32_t forceRosterNumber,
                                              platform::Random& random) {
    const core::CritterData* target = nullptr;
    if (core::Catalogue::GetCritterCollectionNumById(&player, 0, 0) == 0 && player.playNum <= 0) {
        target = FirstTarget(catalogue, gb, random);
    } else {
        std::vector<const core::CritterData*> candidates;
        std::vector<int32_t> weighted;
        for (const core::CritterData& row : catalogue.GetTargetCritterDataList(&player)) {
            const int32_t count = CaughtCount(player, row.id);
            if (count <= 0) {
                if (Unlocked(catalogue, player, row)) candidates.push_back(&row);
            } else if (candidates.empty()) {
                // Each id is entered 100 - count times: 10 catches give 90 entries, 60 give 40,
                // and 100 or more give none. Once there is a candidate the weights go unused, so
                // filling stops.
                weighted.insert(weighted.end(), static_cast<size_t>(std::max(100 - count, 0)), row.id);
            }
        }
        // Until it is caught, this creature joins the candidates without the Unlocked test, which
        // also rules out the weighted draw.
        if (!core::Catalogue::IsSnagPindle(&player))
            if (const core::CritterData* pindle = catalogue.GetCritterData(GameBalance::PindleId))
                candidates.push_back(pindle);
        if (!candidates.empty()) target = PickOne(candidates, random);
        else if (!weighted.empty()) target = catalogue.GetCritterData(PickOne(weighted, random));
        // Reached when both lists are empty or the drawn id has no row.
        if (!target) target = FirstTarget(catalogue, gb, random);
    }
    // Applied after the draw, so an unknown number simply keeps the drawn target.
    if (forceRosterNumber > 0)
        if (const core::CritterData* forced = catalogue.GetCritterDataByRosterNumber(forceRosterNumber))
            target = forced;
    return target;
}

}  // namespace game
