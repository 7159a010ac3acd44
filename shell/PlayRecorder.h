#pragma once

#include <cstdint>
#include <optional>

#include "core/AwardQueue.h"
#include "core/CritterData.h"
#include "core/GlobalData.h"
#include "core/PlayerData.h"
#include "core/ProgressEvents.h"
#include "platform/base/DateTime.h"

namespace core {

class Catalogue;
class NewMarks;
class SaveData;

// Records every finished session once: counters, play dates, catch counts, the titles, costumes
// and stamps the player has earned (owned at once and queued for their dialogs), then the
// verified save, the coral snapshot and the backup. Also the direct costume grant and the new
// marks of the current player.
class PlayRecorder {
public:
    static constexpr int32_t MaxPlayNum = PlayerData::MaxPlayNum;
    static constexpr size_t MaxDateNum = 999;
    static constexpr int32_t MaxOneDaySnagNum = 99;
    static constexpr int32_t MaxOneCritterNum = PlayerData::MaxCritterNum;
    static constexpr int SaveTryCount = 3;
    static constexpr int32_t IntervalHours = 4;

    struct SaveOutcome {
        int saveAttempts = 0;
        bool saved = false;
        int backUpAttempts = 0;
        bool backedUp = false;
    };

    PlayRecorder(SaveData& store, GlobalData& global, const Catalogue& catalogue, NewMarks& marks,
                 ProgressEvents events = {});

    // `critter` is the session's boss row (nullptr when none appeared); `snag` a catch;
    // `resultSuccess` that the success result is showing. Changes only `player` and the queue.
    SaveOutcome RecordPlayData(PlayerData& player, const CritterData* critter, bool snag, bool resultSuccess);
    // A session has started: its end is recorded once.
    void SessionStarted() { sessionRecorded_ = false; }
    // Records the end of the current session on the player (none: nothing to record); no outcome
    // (and nothing changed) when the session's end was reported already, so a second result of
    // one session never counts a second play.
    std::optional<SaveOutcome> RecordSessionEnd(PlayerData* player, const CritterData* critter, bool snag,
                                                bool resultSuccess);

    // Entries of the date list whose local date is the day after the previous entry's, over the
    // whole list.
    static int GetRunningDays(const PlayerData& player);

    // What remains of the break after the last session, in ticks; 0 or less: a session may
    // start. A last session in the future (the clock went back) is moved to now and stored, so
    // the break never outlasts its hours; an unreadable last date holds no break.
    int64_t GetIntervalTicks(PlayerData& player);

    void AddNewCritterId(PlayerData& player, int32_t critterId);
    void AddNewCostumeId(const PlayerData& player, int32_t costumeId);
    void AddNewStampId(const PlayerData& player, int32_t stampId);
    // Grants one costume outside a session: owned, stored, saved, marked new, reported.
    void AddNewCostume(PlayerData& player, const CostumeData& costume);

    // The brushing-time notice after a session: due on the first two days with a session, once
    // each; asking consumes it.
    bool TakeBrushTimeNotice(const PlayerData& player);

    AwardQueue& Queue() { return queue_; }
    // True from a record that opened a new local day until the first-time prompt consumes it.
    bool isNewDate = false;

private:
    void RecordDate(PlayerData& player);
    void RecordCatch(PlayerData& player, const CritterData& critter, bool snag);
    void AwardTitles(PlayerData& player, int total, int second, int days);
    void AwardCostumes(PlayerData& player, int total, int days, bool snag, bool resultSuccess);
    void AwardStamps(PlayerData& player);
    bool CostumeRuleHolds(const PlayerData& player, const CostumeData& costume, int total, int days, bool snag) const;
    void OwnCostume(PlayerData& player, const CostumeData& costume);
    SaveOutcome SaveVerified(const PlayerData& player);

    SaveData& store_;
    GlobalData& global_;
    const Catalogue& catalogue_;
    NewMarks& marks_;
    ProgressEvents events_;
    AwardQueue queue_;
    bool sessionRecorded_ = false;
};

}  // namespace core
