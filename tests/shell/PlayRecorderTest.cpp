/*
 * Checks how a finished play session turns into lasting progress: the session count, the catch,
 * the play date, new titles, costumes and stamps, and the save files. The fixture builds a
 * recorder over a test world and gathers its event calls in one shared record, so a single
 * recorded play can be compared in the player, the award queue, the new marks, the stored data and
 * the events. Many tests record directly through two short helpers; the session test goes through
 * SessionStarted and then RecordSessionEnd, which depend on that order. The world's clock starts
 * at 09:00 UTC on 10 March 2026, and several expected dates and breaks count from there.
 */
#include "shell/PlayRecorder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveRecords.h"
#include "tests/core/ProgressFixture.h"

namespace shell {
namespace {

using core::testing::ProgressWorld;
using core::testing::StoredUtc;

// What the recorder reported through its events. It adds up over the whole test, while the award
// queue holds the last record only.
struct Recorded {
    std::vector<int32_t> titles;
    std::vector<int32_t> costumes;
    // A plain count, because the stamp event carries no id.
    int stamps = 0;
};

// Each test gets a fresh world and a player in slot 0, the slot that the mark and stored-data
// checks read back.
class PlayRecorderTest : public ::testing::Test {
protected:
    PlayRecorderTest() {
        player = world.NewPlayer(0);
        player.critterId = 1;
    }

    // The callbacks hold a pointer to the fixture and write into its record, so they are valid
    // only as long as the fixture lives.
    core::ProgressEvents Hooks() {
        core::ProgressEvents events;
        events.titleAcquired = [this](int32_t id) { sent.titles.push_back(id); };
        events.costumeAcquired = [this](int32_t id) { sent.costumes.push_back(id); };
        events.stampAcquired = [this] { ++sent.stamps; };
        return events;
    }

    const core::CritterData* Critter(int32_t id) const { return world.catalogue.GetCritterData(id); }
    // Returns the save outcome so that the file tests can look at the attempts; the progress tests
    // ignore it.
    PlayRecorder::SaveOutcome Catch(int32_t id) { return recorder.RecordPlayData(player, Critter(id), true, true); }
    // A failed capture still is a full record: it counts the play, enters the date, checks the
    // award rules and saves.
    void Miss(int32_t id) { (void)recorder.RecordPlayData(player, Critter(id), false, false); }
    void CatchAll(int32_t from, int32_t to) {
        for (int32_t id = from; id <= to; ++id) player.critterNumList[static_cast<size_t>(id)] = 1;
    }
    // Takes title, costume and stamp rows alike and keeps their order, so a comparison with a list
    // of ids checks the order of the awards as well.
    static std::vector<int32_t> Ids(const auto& rows) {
        std::vector<int32_t> ids;
        for (const auto& row : rows) ids.push_back(row.id);
        return ids;
    }

    // The declaration order matters: the recorder is built from the world and from callbacks that
    // write into the event record, so both have to exist before it.
    ProgressWorld world;
    Recorded sent;
    PlayRecorder recorder{world.store, world.global, world.catalogue, world.marks, Hooks()};
    core::PlayerData player;
};

TEST_F(PlayRecorderTest, FirstCatchOwnsAndQueuesTitleCostumesAndStampInTableOrder) {
    Catch(7);
    const AwardQueue& queue = recorder.Queue();
    EXPECT_EQ(player.playNum, 1);
    EXPECT_EQ(player.critterNumList[7], 1);
    EXPECT_EQ(player.oneDaySnagNum, 1);
    EXPECT_TRUE(recorder.isNewDate);
    // The first catch moves the album to the creature's land and page.
    EXPECT_TRUE(world.marks.IsNewCritterId(0, 7));
    EXPECT_TRUE(world.marks.IsNewCritterStampId(0, 7));
    EXPECT_EQ(player.landDataIndexList[1], 1);
    // 7 % 4 is 3, and pages count from 1, so creature 7 opens page 4.
    EXPECT_EQ(player.landDataPageList[1], 7 % 4 + 1);

    // Titles have to be settled before costumes within a record, or costume 4 below would have to
    // wait for the next session.
    EXPECT_EQ(Ids(queue.acquiredTitleList), (std::vector<int32_t>{1}));
    // Costume 1 is the partner's first-catch costume; 2 and 3 find no rule left; 4 follows title 1,
    // which this same record earned.
    EXPECT_EQ(Ids(queue.acquiredCostumeList), (std::vector<int32_t>{1, 4}));
    // One label for two costumes: only the partner costume brings one, so the label list can't be
    // read index for index with the costume list.
    EXPECT_EQ(queue.acquiredCostumeLabelIdList, (std::vector<int32_t>{core::CostumeData::LabelIdSnagFirst}));
    EXPECT_TRUE(queue.acquiredStampList.empty());  // stamp 1 is owned from the start, 2 needs two days
    EXPECT_TRUE(player.titleList[1] && player.costumeList[1] && player.costumeList[4] && !player.costumeList[2]);
    EXPECT_EQ(sent.titles, (std::vector<int32_t>{1}));
    EXPECT_EQ(sent.costumes, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(world.marks.IsNewCostumeId(0, 4));

    // A failed capture of a never-met creature marks it met, without a new mark; of a caught one,
    // nothing. The queue starts empty at every record.
    world.clock.Advance(60);
    Miss(8);
    Miss(7);
    // Zero means met but not caught, which is why a miss may write it here but must leave the 1 of
    // creature 7 alone.
    EXPECT_EQ(player.critterNumList[8], 0);
    EXPECT_FALSE(world.marks.IsNewCritterId(0, 8));
    EXPECT_EQ(player.critterNumList[7], 1);
    EXPECT_TRUE(recorder.Queue().acquiredTitleList.empty());
    EXPECT_TRUE(recorder.Queue().acquiredCostumeList.empty());
}

TEST_F(PlayRecorderTest, PartnerCostumeLabels) {
    // The second session that is also the first catch: label 2, then label 3, in one record.
    player.playNum = 1;
    // The record raises the session count from 1 to 2 before the partner rules look at it, so this
    // catch meets the two-session rule and the first-catch rule together.
    Catch(12);
    EXPECT_EQ(Ids(recorder.Queue().acquiredCostumeList), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(recorder.Queue().acquiredCostumeLabelIdList,
              (std::vector<int32_t>{core::CostumeData::LabelIdPlayTwoTimes, core::CostumeData::LabelIdSnagFirst}));

    // Six caught, three sessions and a saved photo: every remaining partner costume with label 1.
    core::PlayerData other = world.NewPlayer(1);
    other.playNum = 5;
    other.isDonePhotoSave = true;
    // Creatures 11 to 16 make the six. The record below is a miss, so these costumes come from
    // what the player already has, not from a new catch.
    for (int id = 11; id <= 16; ++id) other.critterNumList[static_cast<size_t>(id)] = 1;
    (void)recorder.RecordPlayData(other, Critter(12), false, false);
    EXPECT_EQ(recorder.Queue().acquiredCostumeLabelIdList,
              (std::vector<int32_t>{core::CostumeData::LabelIdCommon, core::CostumeData::LabelIdCommon,
                                    core::CostumeData::LabelIdCommon}));
}

TEST_F(PlayRecorderTest, CostumesEarnedByTheirOwnRule) {
    struct Case {
        const char* name;
        // Runs last on the new player, so a case can replace the defaults given before it, as the
        // partner 156 and 159 cases do.
        std::function<void(core::PlayerData&)> setUp;
        bool snag;
        int32_t costumeId;
        bool earned;
    };
    const std::vector<Case> cases = {
        {"land count met", [](core::PlayerData& p) { p.critterNumList[4] = 1; }, true, 5, true},
        {"land count short", [](core::PlayerData&) {}, true, 5, false},
        {"two catches in one day",
         [](core::PlayerData& p) {
             // Both lines are needed: the 07:00 entry makes the record fall on a day already
             // begun, so the count goes from 1 to 2. Without it a new day would begin and the
             // count would restart at 1.
             p.oneDaySnagNum = 1;
             p.dateList = {StoredUtc(2026, 3, 10, 7)};
         },
         true, 17, true},
        {"one catch in one day", [](core::PlayerData&) {}, true, 17, false},
        {"special capture item", [](core::PlayerData& p) { p.sureBallNum = 1; }, false, 21, true},
        {"partner 156 and a catch", [](core::PlayerData& p) { p.critterId = 156; }, true, 27, true},
        {"partner 156 and a miss", [](core::PlayerData& p) { p.critterId = 156; }, false, 27, false},
        {"partner 159 and a catch", [](core::PlayerData& p) { p.critterId = 159; }, true, 28, true},
        {"dates without 120 caught", [](core::PlayerData& p) { p.dateList = {StoredUtc(2026, 3, 1, 7)}; }, true, 25,
         false},
        {"120 caught and a date",
         [](core::PlayerData& p) {
             // Creature 3, caught by the record, is already among these, so the catch adds no new
             // kind and the total stays at 120. The date comes from the record itself.
             for (int i = 1; i <= 120; ++i) p.critterNumList[i] = 1;
         },
         true, 25, true},
        {"creature 176 caught", [](core::PlayerData& p) { p.critterNumList[176] = 2; }, false, 32, true},
        {"only one of 200 and 201", [](core::PlayerData& p) { p.critterNumList[200] = 1; }, false, 33, false},
        {"every creature 1..155",
         [](core::PlayerData& p) {
             // Recorded as a miss: the full collection earns the costume by itself, without a
             // catch in the session.
             for (int i = 1; i <= 155; ++i) p.critterNumList[i] = 1;
         },
         false, 24, true},
        {"no rule for its id", [](core::PlayerData&) {}, true, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::PlayerData p = world.NewPlayer(2);
        p.critterId = 1;
        p.playNum = 9;  // past the partner costumes' session rules
        c.setUp(p);
        (void)recorder.RecordPlayData(p, Critter(c.snag ? 3 : 4), c.snag, c.snag);
        // Looks at the one costume of the case; the same record may earn others, such as those of
        // a first catch.
        EXPECT_EQ(p.costumeList[static_cast<size_t>(c.costumeId)], c.earned);
    }
}

TEST_F(PlayRecorderTest, OneRecordPerSession) {
    // A catch reported twice, or a failure after it, counts the play once.
    recorder.SessionStarted();
    // The assertion stops the test if nothing was recorded, since the checks that follow all
    // describe this one record.
    ASSERT_TRUE(recorder.RecordSessionEnd(&player, Critter(3), true, true).has_value());
    EXPECT_FALSE(recorder.RecordSessionEnd(&player, Critter(3), true, true).has_value());
    EXPECT_FALSE(recorder.RecordSessionEnd(&player, nullptr, false, false).has_value());
    EXPECT_EQ(player.playNum, 1);
    EXPECT_EQ(player.critterNumList[3], 1);
    // Read back from the store, so the single count holds for the saved player and not just for
    // the one in memory.
    EXPECT_EQ(core::SaveRecords::GetPlayerData(world.store, 0).playNum, 1);
    // The queue of the one record waits for its dialogs.
    EXPECT_EQ(Ids(recorder.Queue().acquiredTitleList), (std::vector<int32_t>{1}));
    // The next session records again.
    recorder.SessionStarted();
    // A session that ended without a creature still counts as a play, taking the count from 1 to
    // 2.
    EXPECT_TRUE(recorder.RecordSessionEnd(&player, nullptr, false, false).has_value());
    EXPECT_EQ(player.playNum, 2);
    // A session without a player records nothing, once.
    recorder.SessionStarted();
    // The missing player uses up the session's record: the first call gives an outcome that says
    // not saved, the second gives no outcome at all.
    EXPECT_FALSE(recorder.RecordSessionEnd(nullptr, nullptr, false, false)->saved);
    EXPECT_FALSE(recorder.RecordSessionEnd(nullptr, nullptr, false, false).has_value());
    EXPECT_EQ(player.playNum, 2);
}

TEST_F(PlayRecorderTest, TitlesByCatchesAndDays) {
    // Titles 1 to 4 count every catch and the play dates; title 5 the second collection's catches
    // and the running days.
    struct Case {
        const char* name;
        std::function<void(core::PlayerData&)> setUp;
        int32_t critterId;
        bool snag;
        std::vector<int32_t> titles;
    };
    const std::vector<Case> cases = {
        {"a miss", [](core::PlayerData&) {}, 3, false, {}},
        {"the first catch", [](core::PlayerData&) {}, 3, true, {1}},
        {"three caught", [](core::PlayerData& p) { p.critterNumList[4] = p.critterNumList[5] = 1; }, 3, true, {1, 2}},
        {"second collection, no running days", [](core::PlayerData&) {}, 160, true, {1}},
        {"second collection, two running days",
         [](core::PlayerData& p) {
             // With the record's own 10 March these make three days in a row, which is two running
             // days.
             p.dateList = {StoredUtc(2026, 3, 8, 8), StoredUtc(2026, 3, 9, 8)};
         },
         160,
         true,
         {1, 5}},
        {"owned titles are not awarded again", [](core::PlayerData& p) { p.titleList[1] = true; }, 3, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::PlayerData p = world.NewPlayer(2);
        p.critterId = 1;
        p.playNum = 9;
        c.setUp(p);
        (void)recorder.RecordPlayData(p, Critter(c.critterId), c.snag, c.snag);
        // Compares the whole list, so a title too many fails as well as a missing one.
        EXPECT_EQ(Ids(recorder.Queue().acquiredTitleList), c.titles);
        for (int32_t id : c.titles) EXPECT_TRUE(p.titleList[static_cast<size_t>(id)]);
    }
}

TEST_F(PlayRecorderTest, OneDateEntryPerLocalDay) {
    // Nine hours ahead of UTC puts local midnight at 15:00 UTC, so the three times below share one
    // UTC date but fall on two local days.
    world.clock.SetLocalOffsetTicks(9 * platform::DateTime::TicksPerHour);
    world.SetTime(2026, 3, 10, 13, 0);  // 22:00 local
    Catch(11);
    world.SetTime(2026, 3, 10, 14, 30);  // 23:30 local: the same day, the later time kept
    Catch(12);
    EXPECT_FALSE(recorder.isNewDate);
    // Entries are stored in UTC although the day is judged in local time; the second play replaces
    // the 13:00 entry instead of adding one.
    EXPECT_EQ(player.dateList, (std::vector<std::string>{StoredUtc(2026, 3, 10, 14, 30)}));
    EXPECT_EQ(player.oneDaySnagNum, 2);
    world.SetTime(2026, 3, 10, 15, 30);  // 00:30 local: a new day restarts the day's catches
    Catch(13);
    EXPECT_TRUE(recorder.isNewDate);
    EXPECT_EQ(player.dateList.size(), 2u);
    EXPECT_EQ(player.oneDaySnagNum, 1);
    // Both entries carry 10 March in UTC, so a result of 1 shows that running days too are counted
    // by local days.
    EXPECT_EQ(PlayRecorder::GetRunningDays(player), 1);
    // The second day's notice once; none on the third day.
    EXPECT_TRUE(recorder.TakeBrushTimeNotice(player));
    EXPECT_FALSE(recorder.TakeBrushTimeNotice(player));
    world.SetTime(2026, 3, 12, 1);
    Catch(14);
    EXPECT_FALSE(recorder.TakeBrushTimeNotice(player));

    // The 1000th day drops the oldest entry.
    player.dateList.assign(999, StoredUtc(2020, 1, 1, 0));
    // The oldest entry gets a date of its own, so that its removal shows among the otherwise equal
    // ones.
    player.dateList.front() = StoredUtc(2019, 1, 1, 0);
    world.SetTime(2026, 5, 1, 3);
    // A miss is enough to enter the day: 999 entries and the new one make 1000, and the front one
    // goes to bring the list back to 999.
    Miss(13);
    EXPECT_EQ(player.dateList.size(), 999u);
    EXPECT_EQ(player.dateList.front(), StoredUtc(2020, 1, 1, 0));
    EXPECT_EQ(player.dateList.back(), StoredUtc(2026, 5, 1, 3));
}

TEST_F(PlayRecorderTest, RunningDaysCountEveryDayAfterTheDayBefore) {
    struct Case {
        const char* name;
        std::vector<std::string> dates;
        // The number of neighbouring entries that lie exactly one calendar day apart. Streaks add
        // up: 1, 2, 4, 5, 6 March gives 1-2, 4-5 and 5-6, so 3. An unreadable entry breaks the
        // pair on either side, and the days around it are not joined.
        int days;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one day", {StoredUtc(2026, 3, 1, 8)}, 0},
        {"across midnight", {StoredUtc(2026, 3, 1, 23, 50), StoredUtc(2026, 3, 2, 0, 10)}, 1},
        {"across a month end", {StoredUtc(2026, 2, 28, 8), StoredUtc(2026, 3, 1, 8)}, 1},
        {"a skipped day", {StoredUtc(2026, 3, 1, 8), StoredUtc(2026, 3, 3, 8)}, 0},
        {"two streaks",
         {StoredUtc(2026, 3, 1, 8), StoredUtc(2026, 3, 2, 8), StoredUtc(2026, 3, 4, 8), StoredUtc(2026, 3, 5, 8),
          StoredUtc(2026, 3, 6, 8)},
         3},
        {"damaged entry", {StoredUtc(2026, 3, 1, 8), "x", StoredUtc(2026, 3, 2, 8)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::PlayerData p;
        p.dateList = c.dates;
        EXPECT_EQ(PlayRecorder::GetRunningDays(p), c.days);
    }
}

TEST_F(PlayRecorderTest, RunningDaysEarnTheSecondCollectionTitle) {
    player.critterNumList[160] = 1;
    player.dateList = {StoredUtc(2026, 3, 8, 8), StoredUtc(2026, 3, 9, 8)};
    // The miss of 161 adds only the date. Creature 160, caught earlier, meets the catch part of
    // the title.
    Miss(161);
    // Days 8, 9 and 10 in a row: two running days for title 5 and costume 18.
    EXPECT_TRUE(player.titleList[5]);
    EXPECT_TRUE(player.costumeList[18]);
}

TEST_F(PlayRecorderTest, SecondCollectionStampsCountDaysAfterItsStart) {
    player.dateList = {StoredUtc(2026, 3, 1, 8), StoredUtc(2026, 3, 5, 8)};
    // The start lies at 09:00 on 5 March, an hour after that day's play. The record at 08:30 moves
    // the day's entry but still falls before the start, so no day counts yet; the play on 6 March
    // is the first that does.
    player.critterCompletedDateList = {StoredUtc(2026, 3, 5, 9)};
    world.SetTime(2026, 3, 5, 8, 30);  // the same day, before the start
    Miss(3);
    EXPECT_FALSE(player.stampList[3]);
    EXPECT_TRUE(player.stampList[2]);  // two play days
    world.SetTime(2026, 3, 6, 10);
    Miss(3);
    EXPECT_TRUE(player.stampList[3]);
    EXPECT_EQ(Ids(recorder.Queue().acquiredStampList), (std::vector<int32_t>{3}));
    // Stamp 2 from the first record and stamp 3 from the second; the queue above shows only the
    // latter.
    EXPECT_EQ(sent.stamps, 2);
}

TEST_F(PlayRecorderTest, SavesVerifiedThenSnapshotThenBackUp) {
    const PlayRecorder::SaveOutcome outcome = Catch(3);
    EXPECT_EQ(outcome.saveAttempts, 1);
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.backUpAttempts, 1);
    EXPECT_TRUE(outcome.backedUp);
    EXPECT_TRUE(world.store.IsValid(true));
    // The snapshot is written by the same record as the main file and the back-up, without a call
    // of its own.
    EXPECT_TRUE(core::RollbackSnapshots::IsValid(world.store, "coral"));
    EXPECT_EQ(core::SaveRecords::GetPlayerData(world.store, 0).playNum, 1);
}

TEST_F(PlayRecorderTest, MainFileThatNeverVerifiesIsRetriedAndLeavesTheBackUp) {
    // A directory under the file's name makes every write fail, whatever the platform's
    // permissions are.
    std::filesystem::create_directories(world.store.GetSavePath(false));  // the file cannot be written
    const PlayRecorder::SaveOutcome outcome = Catch(3);
    EXPECT_EQ(outcome.saveAttempts, 3);
    EXPECT_FALSE(outcome.saved);
    // The back-up is copied only from a main file that was verified. After three failed saves it
    // is not even tried, so an older good back-up would stay as it was.
    EXPECT_EQ(outcome.backUpAttempts, 0);
    EXPECT_FALSE(std::filesystem::exists(world.store.GetSavePath(true)));
    EXPECT_EQ(player.playNum, 1);  // kept in memory
}

TEST_F(PlayRecorderTest, MainFileThatNeverVerifiesLeavesTheSnapshot) {
    Catch(3);
    const std::string good = core::RollbackSnapshots::Open(world.store, "coral").GetEncryptedData();
    // Without this, two empty strings would compare equal at the end and the test would prove
    // nothing.
    ASSERT_FALSE(good.empty());
    // The main file cannot be replaced and an unreadable one is found in its place.
    const std::filesystem::path main = world.store.GetSavePath(false);
    std::filesystem::remove(main);
    std::filesystem::create_directories(main);
    const std::filesystem::path legacy = world.dir.Path() / "legacy" / main.filename();
    std::filesystem::create_directories(legacy.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next record looks for it.
    std::ofstream(legacy) << "damaged";
    world.clock.Advance(3600);
    const PlayRecorder::SaveOutcome outcome = Catch(4);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(core::RollbackSnapshots::Open(world.store, "coral").GetEncryptedData(), good);
}

TEST_F(PlayRecorderTest, BackUpCopyErrorsCountAsFailedAttempts) {
    // The same trick on the back-up's path: the main save succeeds at once, and the three attempts
    // belong to the copy alone.
    std::filesystem::create_directories(world.store.GetSavePath(true));
    const PlayRecorder::SaveOutcome outcome = Catch(3);
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.backUpAttempts, 3);
    EXPECT_FALSE(outcome.backedUp);
}

TEST_F(PlayRecorderTest, OfferedCoralSnapshotIsNotOverwritten) {
    Catch(3);
    const std::string offered = core::RollbackSnapshots::Open(world.store, "coral").GetEncryptedData();
    // While the slot is flagged as on offer, the snapshot has to stay what the player was offered,
    // so the next record saves without renewing it. Once the flag is cleared, the following record
    // replaces it.
    world.global.isRollbackables[core::RollbackSnapshots::CoralSlot] = true;
    world.clock.Advance(3600);
    Catch(4);
    EXPECT_EQ(core::RollbackSnapshots::Open(world.store, "coral").GetEncryptedData(), offered);
    world.global.isRollbackables[core::RollbackSnapshots::CoralSlot] = false;
    Catch(5);
    EXPECT_NE(core::RollbackSnapshots::Open(world.store, "coral").GetEncryptedData(), offered);
}

TEST_F(PlayRecorderTest, BreakBetweenSessions) {
    // With no session on record there is nothing to rest from, so the break is zero.
    EXPECT_EQ(recorder.GetIntervalTicks(player), 0);
    player.dateList = {StoredUtc(2026, 3, 10, 8)};
    // The break lasts four hours from the last session: played at 08:00, now 09:00, so three hours
    // remain.
    EXPECT_EQ(recorder.GetIntervalTicks(player), 3 * platform::DateTime::TicksPerHour);
    // The clock went back a day: the last session moves to now, so the break is the plain four hours.
    world.SetTime(2026, 3, 9, 8);
    EXPECT_EQ(recorder.GetIntervalTicks(player), 4 * platform::DateTime::TicksPerHour);
    EXPECT_EQ(player.dateList.back(), StoredUtc(2026, 3, 9, 8));
    // Asking for the break is not a pure read: when it moves a date that lies in the future, it
    // changes the player and saves at once. Otherwise a restart would bring the future date back.
    EXPECT_EQ(core::SaveRecords::GetPlayerData(world.store, 0).dateList.back(), StoredUtc(2026, 3, 9, 8));
    // An hour later the clock has caught up: the break runs down instead of starting again.
    world.clock.Advance(3600);
    EXPECT_EQ(recorder.GetIntervalTicks(player), 3 * platform::DateTime::TicksPerHour);
    // A damaged last date holds no break, and the next session adds a readable one.
    player.dateList.back() = "not a date";
    EXPECT_EQ(recorder.GetIntervalTicks(player), 0);
    Catch(3);
    EXPECT_EQ(player.dateList.back(), StoredUtc(2026, 3, 9, 9));
    EXPECT_EQ(recorder.GetIntervalTicks(player), 4 * platform::DateTime::TicksPerHour);
}

TEST_F(PlayRecorderTest, DirectCostumeGrantIsOwnedSavedMarkedAndReported) {
    // A grant outside any session: it has to save, mark and report by itself, since no record
    // follows to do so.
    recorder.AddNewCostume(player, *world.catalogue.GetCostumeData(23));
    EXPECT_TRUE(player.costumeList[23]);
    EXPECT_TRUE(core::SaveRecords::GetPlayerData(world.store, 0).costumeList[23]);
    EXPECT_TRUE(world.marks.IsNewCostumeId(0, 23));
    EXPECT_EQ(sent.costumes, (std::vector<int32_t>{23}));
}

}  // namespace
}  // namespace shell
