#pragma once

#include <cstdint>
#include <optional>

#include "core/data/CritterData.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/services/ProgressEvents.h"
#include "platform/base/DateTime.h"
#include "shell/AwardQueue.h"

namespace core {
class Catalogue;
class NewMarks;
class SaveData;
}  // namespace core
namespace shell {

// Records every finished session once: counters, play dates, catch counts, the titles, costumes
// and stamps the player has earned (owned at once and queued for their dialogs), then the
// verified save, the coral snapshot and the backup. Also the direct costume grant and the new
// marks of the current player.
class PlayRecorder {
public:
    static constexpr int32_t MaxPlayNum = core::PlayerData::MaxPlayNum;
    static constexpr size_t MaxDateNum = 999;
    static constexpr int32_t MaxOneDaySnagNum = 99;
    static constexpr int32_t MaxOneCritterNum = core::PlayerData::MaxCritterNum;
    static constexpr int SaveTryCount = 3;
    static constexpr int32_t IntervalHours = 4;

    struct SaveOutcome {
        int saveAttempts = 0;
        bool saved = false;
        int backUpAttempts = 0;
        bool backedUp = false;
    };

    PlayRecorder(core::SaveData& store, core::GlobalData& global, const core::Catalogue& catalogue,
                 core::NewMarks& marks, core::ProgressEvents events = {});

    // `critter` is the session's boss row (nullptr when none appeared); `snag` a catch;
    // `resultSuccess` that the success result is showing. Changes only `player` and the queue.
    SaveOutcome RecordPlayData(core::PlayerData& player, const core::CritterData* critter, bool snag,
                               bool resultSuccess);
    // A session has started: its end is recorded once.
    void SessionStarted() { sessionRecorded_ = false; }
    // Records the end of the current session on the player (none: nothing to record); no outcome
    // (and nothing changed) when the session's end was reported already, so a second result of
    // one session never counts a second play.
    std::optional<SaveOutcome> RecordSessionEnd(core::PlayerData* player, const core::CritterData* critter, bool snag,
                                                bool resultSuccess);

    // Entries of the date list whose local date is the day after the previous entry's, over the
    // whole list.
    static int GetRunningDays(const core::PlayerData& player);

    // What remains of the break after the last session, in ticks; 0 or less: a session may
    // start. A last session in the future (the clock went back) is moved to now and stored, so
    // the break never outlasts its hours; an unreadable last date holds no break.
    int64_t GetIntervalTicks(core::PlayerData& player);

    void AddNewCritterId(core::PlayerData& player, int32_t critterId);
    void AddNewCostumeId(const core::PlayerData& player, int32_t costumeId);
    void AddNewStampId(const core::PlayerData& player, int32_t stampId);
    // Grants one costume outside a session: owned, stored, saved, marked new, reported.
    void AddNewCostume(core::PlayerData& player, const core::CostumeData& costume);

    // The brushing-time notice after a session: due on the first two days with a session, once
    // each; asking consumes it.
    bool TakeBrushTimeNotice(const core::PlayerData& player);

    AwardQueue& Queue() { return queue_; }
    // True from a record that opened a new local day until the first-time prompt consumes it.
    bool isNewDate = false;

private:
    void RecordDate(core::PlayerData& player);
    void RecordCatch(core::PlayerData& player, const core::CritterData& critter, bool snag);
    void AwardTitles(core::PlayerData& player, int total, int second, int days);
    void AwardCostumes(core::PlayerData& player, int total, int days, bool snag, bool resultSuccess);
    void AwardStamps(core::PlayerData& player);
    bool CostumeRuleHolds(const core::PlayerData& player, const core::CostumeData& costume, int total, int days,
                          bool snag) const;
    void OwnCostume(core::PlayerData& player, const core::CostumeData& costume);
    SaveOutcome SaveVerified(const core::PlayerData& player);

    core::SaveData& store_;
    core::GlobalData& global_;
    const core::Catalogue& catalogue_;
    core::NewMarks& marks_;
    core::ProgressEvents events_;
    AwardQueue queue_;
    bool sessionRecorded_ = false;
};

}  // namespace shell
