/*
 * Writes the result of a play into the player's record and hands out what it has earned. The play
 * count, the date list and the critter counts are updated first, because the awards are judged
 * from them; titles come before costumes, as a costume can require a title earned a moment ago.
 * New awards gather in a queue that is emptied for each record, and they are also sent as progress
 * events. At the end the record is saved and verified before the rollback snapshot and the backup
 * are refreshed. The stored dates also give the break left before the next session.
 */
#include "shell/PlayRecorder.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/data/Util.h"
#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace shell {
namespace {

using platform::DateTime;

// An id outside the list, negative or past its end, reads as not set, so a short list needs no
// resizing before it is read: id 5 in a list of 3 is false.
bool Flag(const std::vector<bool>& list, int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < list.size() && list[static_cast<size_t>(id)];
}

// The list grows on demand: setting id 5 in a list of 3 makes it 6 long, with 3 and 4 false. A
// negative id is ignored.
void SetFlag(std::vector<bool>& list, int32_t id) {
    if (id < 0) return;
    if (static_cast<size_t>(id) >= list.size()) list.resize(static_cast<size_t>(id) + 1, false);
    list[static_cast<size_t>(id)] = true;
}

bool Caught(const core::PlayerData& player, int32_t critterId) { return core::Catalogue::IsSnag(&player, critterId); }

bool AllCaught(const core::PlayerData& player, std::initializer_list<int32_t> ids) {
    return std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return Caught(player, id); });
}

// Only the calendar dates are compared, so both times must already be local; UTC values would put
// the change of day at the wrong hour.
bool SameLocalDay(DateTime a, DateTime b) { return a.Date() == b.Date(); }

bool HasLabel(const std::vector<int32_t>& labels, int32_t label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

// The store, the global data, the catalogue and the marks are kept by reference and must outlive
// the recorder; the events are its own.
PlayRecorder::PlayRecorder(core::SaveData& store, core::GlobalData& global, const core::Catalogue& catalogue,
                           core::NewMarks& marks, core::ProgressEvents events)
    : store_(store), global_(global), catalogue_(catalogue), marks_(marks), events_(std::move(events)) {}

PlayRecorder::SaveOutcome PlayRecorder::RecordPlayData(core::PlayerData& player, const core::CritterData* critter,
                                                       bool snag, bool resultSuccess) {
    if (player.playNum < MaxPlayNum) ++player.playNum;
    RecordDate(player);
    // A play without a critter still counts as a play and as a date.
    if (critter) RecordCatch(player, *critter, snag);
    // Awards of the previous record are dropped here, so they have to be taken from the queue
    // before the next one.
    queue_.Clear();

    // The three numbers are taken after the date and the catch were recorded, so today and a
    // critter caught just now already count toward the awards.
    const int total = core::Catalogue::GetCritterCollectionNumById(&player, 0, 0);
    const int second = catalogue_.GetCritterCollectionNumByCollectionId(&player, 2);
    const int days = GetRunningDays(player);
    AwardTitles(player, total, second, days);
    AwardCostumes(player, total, days, snag, resultSuccess);
    AwardStamps(player);
    return SaveVerified(player);
}

// The result has three forms: nullopt for a repeated end of the same session, a default outcome
// when there is no player, and otherwise the outcome of the real save.
std::optional<PlayRecorder::SaveOutcome> PlayRecorder::RecordSessionEnd(core::PlayerData* player,
                                                                        const core::CritterData* critter, bool snag,
                                                                        bool resultSuccess) {
    if (sessionRecorded_) {
        platform::Log::Warning("a second result of one session is not recorded");
        return std::nullopt;
    }
    // The flag is set before the player is tested, so an end without a player also uses up the
    // session.
    sessionRecorded_ = true;
    if (player == nullptr) {
        platform::Log::Error("a session ended without a player: nothing is recorded");
        return SaveOutcome{};
    }
    return RecordPlayData(*player, critter, snag, resultSuccess);
}

// Keeps one entry per local day, stored in UTC. A second play on the same day replaces the last
// entry with the newer time. At UTC+9, plays at 14:30 and 15:30 UTC fall at 23:30 and 00:30 local
// time, so they make two entries although the UTC day is the same.
void PlayRecorder::RecordDate(core::PlayerData& player) {
    const DateTime now = platform::Clock::Current().UtcNow();
    const DateTime nowLocal = Util::UTCToLocal(now);
    const std::string text = Util::DateTimeToBinary(now);
    isNewDate = true;
    if (!player.dateList.empty()) {
        platform::Result<DateTime> last = Util::ParseUTCBinaryToLocalDate(player.dateList.back());
        // A last entry that cannot be read counts as another day, so a good one is appended after
        // it.
        if (last && SameLocalDay(*last, nowLocal)) {
            player.dateList.back() = text;
            isNewDate = false;
            return;
        }
    }
    player.dateList.push_back(text);
    // One entry is added at a time, so dropping the oldest one is enough to stay within the limit.
    if (player.dateList.size() > MaxDateNum) player.dateList.erase(player.dateList.begin());
    // The day's catch count starts again here; RecordCatch() runs afterwards, so today's catch is
    // counted for the new day.
    player.oneDaySnagNum = 0;
}

// A count of -1 means never met, 0 met but not caught, and 1 or more the number of catches. A miss
// moves -1 to 0, the first catch makes it 1 and marks the critter as new, and the next catch makes
// it 2. A later miss changes nothing.
void PlayRecorder::RecordCatch(core::PlayerData& player, const core::CritterData& critter, bool snag) {
    const int32_t id = critter.id;
    if (id < 0) return;
    if (static_cast<size_t>(id) >= player.critterNumList.size())
        player.critterNumList.resize(static_cast<size_t>(id) + 1, -1);
    int32_t& count = player.critterNumList[static_cast<size_t>(id)];
    if (snag) {
        // Repeated catches of one critter count here too; the cap keeps the number from growing
        // without end.
        if (player.oneDaySnagNum < MaxOneDaySnagNum) ++player.oneDaySnagNum;
        if (count < 1) {
            count = 1;
            AddNewCritterId(player, id);
        } else if (count < MaxOneCritterNum) {
            ++count;
        }
    } else if (count < 0) {
        count = 0;
    }
}

void PlayRecorder::AwardTitles(core::PlayerData& player, int total, int second, int days) {
    const auto dateNum = static_cast<int64_t>(player.dateList.size());
    for (const core::TitleData& title : catalogue_.GetTables().titleDataList) {
        if (Flag(player.titleList, title.id)) continue;
        // Titles up to id 4 compare the total catch number and the number of recorded dates; later
        // ones compare the second collection's number and the running days. Both halves must hold.
        const bool earned = title.id <= 4 ? total >= title.critterNum && dateNum >= title.dateNum
                                          : second >= title.critterNum && days >= title.dateNum;
        if (!earned) continue;
        SetFlag(player.titleList, title.id);
        queue_.acquiredTitleList.push_back(title);
        core::ProgressEvents::Send(events_.titleAcquired, title.id);
    }
}

// Costumes with a player value of 1 or more are given for milestones, the others by
// CostumeRuleHolds(). The ones already owned are skipped, so none is given twice.
void PlayRecorder::AwardCostumes(core::PlayerData& player, int total, int days, bool snag, bool resultSuccess) {
    std::vector<int32_t>& labels = queue_.acquiredCostumeLabelIdList;
    for (const core::CostumeData& costume : catalogue_.GetTables().costumeDataList) {
        if (Flag(player.costumeList, costume.id)) continue;
        if (costume.player >= 1) {
            int32_t label = -1;
            // The label check lets each of the first three milestones give one costume per record.
            // On a second play that brings the total to 1 with success, the first free costume
            // takes the play label and the next one the first-catch label. The common case has no
            // such check, so it gives all the costumes still left at once.
            if (player.playNum == 2 && !HasLabel(labels, core::CostumeData::LabelIdPlayTwoTimes))
                label = core::CostumeData::LabelIdPlayTwoTimes;
            else if (total == 1 && resultSuccess && !HasLabel(labels, core::CostumeData::LabelIdSnagFirst))
                label = core::CostumeData::LabelIdSnagFirst;
            else if (total == 5 && resultSuccess && !HasLabel(labels, core::CostumeData::LabelIdSnagFifth))
                label = core::CostumeData::LabelIdSnagFifth;
            else if (total >= 6 && player.playNum >= 3 && player.isDonePhotoSave)
                label = core::CostumeData::LabelIdCommon;
            if (label < 0) continue;
            labels.push_back(label);
        } else if (!CostumeRuleHolds(player, costume, total, days, snag)) {
            continue;
        }
        OwnCostume(player, costume);
        queue_.acquiredCostumeList.push_back(costume);
    }
}

bool PlayRecorder::CostumeRuleHolds(const core::PlayerData& player, const core::CostumeData& costume, int total,
                                    int days, bool snag) const {
    // A row that names a title, a land or a critter number is judged by those, and all the named
    // conditions must hold. Other rows are judged by their id below.
    if (costume.titleId + costume.landId + costume.critterNum >= 1) {
        if (costume.titleId >= 1 && !Flag(player.titleList, costume.titleId)) return false;
        // For a land, critterNum is first compared with the catches in that land and afterwards
        // with the total as well: with critterNum 10, nine catches there fail whatever the total
        // is.
        if (costume.landId >= 1) {
            const auto& critters = catalogue_.GetTables().critterDataList;
            const auto inLand = std::count_if(critters.begin(), critters.end(), [&](const core::CritterData& critter) {
                return critter.landId == costume.landId && Caught(player, critter.id);
            });
            if (inLand < costume.critterNum) return false;
        }
        return costume.critterNum < 1 || total >= costume.critterNum;
    }
    const auto dateNum = static_cast<int64_t>(player.dateList.size());
    // The special value is the threshold where a case uses it. An id without a case is not earned
    // here.
    switch (costume.id) {
        case 17: return player.oneDaySnagNum >= costume.special;
        case 18: return days >= costume.special;
        case 21: return player.sureBallNum >= costume.special;
        case 24: return core::Catalogue::IsCompleteCritterCollection155(&player);
        case 25: return total >= 120 && dateNum >= costume.special;
        case 26: return AllCaught(player, {25, 133, 152, 153, 154, 155});
        // For this and the next two cases the play itself must be the catch and player.critterId
        // must match; the cases that use Caught() also accept an earlier catch.
        case 27: return snag && player.critterId == 156;
        case 28: return snag && player.critterId == 159;
        case 29: return snag && player.critterId == 162;
        case 32: return Caught(player, 176);
        case 33: return AllCaught(player, {200, 201});
        case 36: return Caught(player, 199);
        case 37: return Caught(player, 189);
        default: return false;
    }
}

// Shared by the session awards and AddNewCostume(): it sets the flag, the new mark and the event,
// but does not save.
void PlayRecorder::OwnCostume(core::PlayerData& player, const core::CostumeData& costume) {
    SetFlag(player.costumeList, costume.id);
    AddNewCostumeId(player, costume.id);
    core::ProgressEvents::Send(events_.costumeAcquired, costume.id);
}

// Stamps of collection 1 need only enough recorded dates. Those of collection 2 also need enough
// dates after the first stored completion date.
void PlayRecorder::AwardStamps(core::PlayerData& player) {
    const auto dateNum = static_cast<int64_t>(player.dateList.size());
    std::optional<DateTime> completed;
    // With no completion date, or one that cannot be read, completed stays empty and the stamps of
    // collection 2 are not earned.
    if (!player.critterCompletedDateList.empty()) {
        platform::Result<DateTime> parsed = Util::BinaryToDateTime(player.critterCompletedDateList.front());
        if (parsed) completed = *parsed;
    }
    for (const core::StampData& stamp : catalogue_.GetTables().stampDataList) {
        if (Flag(player.stampList, stamp.id) || dateNum < stamp.dateNum) continue;
        bool earned = stamp.collectionId == 1;
        if (stamp.collectionId == 2 && completed) {
            const auto later =
                std::count_if(player.dateList.begin(), player.dateList.end(), [&](const std::string& text) {
                    platform::Result<DateTime> date = Util::BinaryToDateTime(text);
                    return date && *date > *completed;
                });
            // The dates must be strictly later than the completion: with dateNum 3, ten recorded
            // dates of which two are later do not earn the stamp.
            earned = later >= stamp.dateNum;
        }
        if (!earned) continue;
        SetFlag(player.stampList, stamp.id);
        AddNewStampId(player, stamp.id);
        queue_.acquiredStampList.push_back(stamp);
        core::ProgressEvents::Send(events_.stampAcquired);
    }
}

// Tries the save up to SaveTryCount times and then the backup, with its own count of tries. A
// failed backup leaves saved true, so the caller can tell the two apart.
PlayRecorder::SaveOutcome PlayRecorder::SaveVerified(const core::PlayerData& player) {
    SaveOutcome outcome;
    while (!outcome.saved && outcome.saveAttempts < SaveTryCount) {
        ++outcome.saveAttempts;
        if (!core::SaveRecords::SetPlayerData(store_, player)) break;  // a record of no slot is never stored
        // The file on disk is the old one when the write failed, and that one is valid too.
        outcome.saved = core::SaveRecords::Save(store_, global_).ok() && store_.IsValid();
    }
    // The snapshot copies the main file: only a verified one may replace the last good snapshot.
    if (outcome.saved)
        (void)core::RollbackSnapshots::SaveForRollback(
            store_, global_, core::RollbackSnapshots::Prefixes[core::RollbackSnapshots::CoralSlot]);
    // A backup is refreshed only from a main file known to be good.
    while (outcome.saved && !outcome.backedUp && outcome.backUpAttempts < SaveTryCount) {
        ++outcome.backUpAttempts;
        // A backup counts only when both the copy and the check after it succeed; otherwise the
        // loop tries again.
        outcome.backedUp = store_.BackUp() && store_.IsValid(true);
    }
    return outcome;
}

// Counts the neighbouring entries that are exactly one day apart, over the whole list. A gap adds
// nothing but does not reset the count: days 1, 2, 3, 5 and 6 give 3.
int PlayRecorder::GetRunningDays(const core::PlayerData& player) {
    int days = 0;
    std::optional<DateTime> previous;
    for (const std::string& text : player.dateList) {
        platform::Result<DateTime> local = Util::ParseUTCBinaryToLocalDate(text);
        std::optional<DateTime> date;
        if (local) date = local->Date();
        if (date && previous && date->AddDays(-1) == *previous) ++days;
        // An unreadable entry leaves previous empty, so neither the pair before it nor the pair
        // after it counts.
        previous = date;
    }
    return days;
}

// The result is the time left of the break; zero or less means it is over. If IntervalHours were 3
// and the last play one hour ago, two hours in ticks would remain. A player without dates has no
// break.
int64_t PlayRecorder::GetIntervalTicks(core::PlayerData& player) {
    if (player.dateList.empty()) return 0;
    const DateTime now = platform::Clock::Current().UtcNow();
    platform::Result<DateTime> parsed = Util::BinaryToDateTime(player.dateList.back());
    // A damaged date could hold the break for ever; the next record appends a good one.
    if (!parsed) {
        platform::Log::Warning("the last session date cannot be read: no break applies");
        return 0;
    }
    DateTime last = *parsed;
    // A last date in the future, as after the clock was set back, would stretch the break beyond
    // IntervalHours. It is moved to now and saved, so later calls count down from there.
    if (last > now) {
        last = now;
        player.dateList.back() = Util::DateTimeToBinary(now);
        if (core::SaveRecords::SetPlayerData(store_, player)) (void)core::SaveRecords::Save(store_, global_);
    }
    return last.Ticks() + IntervalHours * DateTime::TicksPerHour - now.Ticks();
}

// Answers true once after a new date was recorded, and only while the list holds at most two
// dates. Asking uses the notice up, so a second call gives false.
bool PlayRecorder::TakeBrushTimeNotice(const core::PlayerData& player) {
    if (!isNewDate || player.dateList.size() > 2) return false;
    isNewDate = false;
    return true;
}

void PlayRecorder::AddNewCritterId(core::PlayerData& player, int32_t critterId) {
    // When the marks do not take the id as new, the player's stored land and page stay where they
    // are.
    if (!marks_.AddNewCritterId(player.index, critterId)) return;
    const core::CritterData* row = catalogue_.GetCritterData(critterId);
    if (!row || row->collectionId < 0) return;
    const auto collection = static_cast<size_t>(row->collectionId);
    // New entries start at index 0 and page 1, the first land and the first page.
    if (player.landDataIndexList.size() <= collection) player.landDataIndexList.resize(collection + 1, 0);
    if (player.landDataPageList.size() <= collection) player.landDataPageList.resize(collection + 1, 1);
    // The stored index counts from 0 while landId counts from 1, so land 3 becomes index 2.
    // Together with the page this points the collection at the new critter.
    player.landDataIndexList[collection] = row->landId - 1;
    player.landDataPageList[collection] = row->page;
}

void PlayRecorder::AddNewCostumeId(const core::PlayerData& player, int32_t costumeId) {
    marks_.AddNewCostumeId(player.index, costumeId);
}

void PlayRecorder::AddNewStampId(const core::PlayerData& player, int32_t stampId) {
    marks_.AddNewStampId(player.index, stampId);
}

// For a costume earned outside a session record: it does not enter the queue and is saved at once,
// with a single try and no backup.
void PlayRecorder::AddNewCostume(core::PlayerData& player, const core::CostumeData& costume) {
    OwnCostume(player, costume);
    if (core::SaveRecords::SetPlayerData(store_, player)) (void)core::SaveRecords::Save(store_, global_);
}

}  // namespace shell
