/*
 * Turns a player's catches into the album's counter text and music key. The two unlock flags are
 * computed once in the constructor, while the counts are asked for again on each call, so a catch
 * that changes a flag needs a new object. Catalogue and player are held by reference and must
 * outlive it.
 */
#include "collection/AlbumProgress.h"

namespace collection {
namespace {

constexpr std::array<const char*, 5> BgmTable{"Bgm_Roster01", "Bgm_Roster02", "Bgm_Roster03", "Bgm_Roster04",
                                              "Bgm_Roster05"};
constexpr const char* CompleteBgm = "Bgm_Roster06";

}  // namespace

AlbumProgress::AlbumProgress(const core::Catalogue& catalogue, const core::PlayerData& player)
    : catalogue_(catalogue),
      player_(player),
      collection2Unlocked_(catalogue.IsSnagNewGenerationCritter(&player, 2, 1)),
      complete155_(core::Catalogue::IsCompleteCritterCollection155(&player)) {}

int AlbumProgress::CaughtIn(int32_t collectionId) const {
    return catalogue_.GetCritterCollectionNumByCollectionId(&player_, collectionId);
}

std::string AlbumProgress::CounterText(int32_t collectionId) const {
    const auto& totals = core::Catalogue::CritterNumCollections;
    int caught = CaughtIn(collectionId);
    int total = collectionId >= 2 ? totals[2] : totals[1];
    if (collectionId < 2 && !collection2Unlocked_) {
        // The special creature lives on collection 1's pages until collection 2 opens.
        if (core::Catalogue::IsSnagPindle(&player_)) ++caught;
        ++total;
    }
    return std::to_string(caught) + "/" + std::to_string(total);
}

std::string AlbumProgress::BgmKey(int32_t collectionId, const std::array<std::array<int32_t, 4>, 2>& rosterBgm) const {
    const int caught = CaughtIn(collectionId);
    const auto& thresholds = rosterBgm[collectionId >= 2 ? 1 : 0];
    size_t k = 0;
    // The last threshold strictly below the count wins, so the row should ascend. With {10, 20,
    // 30, 40}, 20 caught gives k = 1 and 21 gives k = 2. Four thresholds keep k at 4 or less,
    // within the five keys.
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] < caught) k = i + 1;
    if (collectionId < 2) return complete155_ ? CompleteBgm : BgmTable[k];
    return std::string(catalogue_.IsCritterCompleted(&player_) ? CompleteBgm : BgmTable[k]) + "_v2";
}

}  // namespace collection
