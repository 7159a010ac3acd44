#include "shell/PlayerRoster.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/save/Crypt.h"
#include "core/save/RecordJson.h"
#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveRecords.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LogCapture.h"
#include "tests/core/ProgressFixture.h"

namespace shell {
namespace {

using core::testing::ProgressWorld;

class PlayerRosterTest : public ::testing::Test {
protected:
    core::ProgressEvents Hooks() {
        core::ProgressEvents events;
        events.playerDataDeleted = [this] { ++deleted; };
        events.saveDataRestored = [this] { ++restored; };
        return events;
    }

    // Players in the given slots, the first of them current, saved to the file.
    void Players(std::initializer_list<int> slots) {
        for (int slot : slots) {
            core::PlayerData player = world.NewPlayer(slot);
            player.critterId = 1;
            player.playNum = 10 + slot;
            (void)core::SaveRecords::SetPlayerData(world.store, player);
        }
        roster.SetCurrentPlayer(core::SaveRecords::GetPlayerData(world.store, *slots.begin()));
    }
    std::string MainFileBytes() const {
        std::ifstream in(world.store.GetSavePath(false), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ProgressWorld world;
    int deleted = 0;
    int restored = 0;
    PlayerRoster roster{world.store,     world.global, world.current,
                        world.catalogue, world.marks,  ProgressWorld::AdviceLabelCount,
                        Hooks()};
};

TEST_F(PlayerRosterTest, NewPlayerTakesThePartnersCostumeElseTheCurrentOneElseNone) {
    const core::CritterData& partner = *world.catalogue.GetCritterData(1);  // player 1: costumes 1..3
    const core::CritterData& loner = *world.catalogue.GetCritterData(20);   // player 2: no costume
    roster.AddPlayer(0);
    roster.ChoosePartner(loner);
    EXPECT_EQ(roster.NewPlayer().costumeId, 0);  // no current player to borrow from
    roster.ChoosePartner(partner);
    EXPECT_EQ(roster.NewPlayer().costumeId, 3);
    world.global.firstPlay = true;
    const PlayerRoster::Created created = roster.FinishNewPlayer();
    EXPECT_TRUE(created.first);
    EXPECT_FALSE(created.another);
    EXPECT_EQ(world.global.currentPlayerIndex, 0);
    EXPECT_EQ(world.current.index, 0);
    EXPECT_TRUE(world.current.costumeList[3]);  // the worn costume counts as owned
    EXPECT_EQ(roster.NewPlayerIndexList(), (std::vector<int>{0}));

    roster.AddPlayer(1);
    roster.ChoosePartner(loner);
    EXPECT_EQ(roster.NewPlayer().costumeId, 3);
    EXPECT_TRUE(roster.FinishNewPlayer().another);
    EXPECT_EQ(core::SaveRecords::GetGlobalData(world.store).currentPlayerIndex, 1);
}

TEST_F(PlayerRosterTest, DeletionMakesTheLowestRemainingSlotCurrent) {
    Players({1, 0, 2});
    EXPECT_TRUE(roster.DeleteFromSettings(1));
    EXPECT_EQ(world.global.currentPlayerIndex, 0);
    EXPECT_EQ(world.current.index, 0);
    EXPECT_FALSE(core::SaveRecords::ReadPlayer(world.store, 1));
    EXPECT_EQ(deleted, 1);
    // Three players before: the slate offer; both snapshots hold the data before the deletion.
    EXPECT_EQ(world.global.isRollbackables, (std::vector<bool>{true, false, false}));
    for (const char* prefix : {"slate", "ivory"}) {
        core::SaveData snapshot = core::RollbackSnapshots::Open(world.store, prefix);
        ASSERT_TRUE(snapshot.Load());
        EXPECT_TRUE(core::SaveRecords::ReadPlayer(snapshot, 1)) << prefix;
    }
    EXPECT_FALSE(roster.DeleteFromSettings(2));  // not the current one
    EXPECT_EQ(world.global.currentPlayerIndex, 0);
    EXPECT_TRUE(roster.DeleteFromSettings(0));
    EXPECT_EQ(world.global.currentPlayerIndex, -1);
    EXPECT_FALSE(roster.HasCurrentPlayer());
    EXPECT_EQ(world.current.index, -1);
    EXPECT_EQ(core::SaveRecords::GetGlobalData(world.store).currentPlayerIndex, -1);
    // The only player gone: the ivory offer; the snapshots still hold the first deletion's data.
    EXPECT_TRUE(world.global.isRollbackables[core::RollbackSnapshots::IvorySlot]);
    EXPECT_EQ(core::RollbackSnapshots::OfferedPrefix(world.global), "ivory");
    EXPECT_TRUE(roster.Rollback("ivory"));
    EXPECT_EQ(roster.PlayerCount(), 3);
    EXPECT_FALSE(core::RollbackSnapshots::HasOffer(world.global));
    EXPECT_EQ(restored, 1);
}

TEST_F(PlayerRosterTest, RollbackNeedsASnapshotThatLoads) {
    Players({0});
    const std::string before = MainFileBytes();
    world.global.isRollbackables[core::RollbackSnapshots::SlateSlot] = true;
    // Never written: a missing file would load as an empty store.
    EXPECT_FALSE(roster.Rollback("slate"));
    std::ofstream(core::RollbackSnapshots::Open(world.store, "slate").GetSavePath(false)) << "Crash!";
    EXPECT_FALSE(roster.Rollback("slate"));
    EXPECT_FALSE(roster.Rollback("nonsense"));
    EXPECT_EQ(MainFileBytes(), before);
    EXPECT_TRUE(world.global.isRollbackables[core::RollbackSnapshots::SlateSlot]);  // the offer stays
    EXPECT_EQ(world.current.index, 0);
    EXPECT_EQ(restored, 3);
}

TEST_F(PlayerRosterTest, CoralOfferOnlyWithAValidSnapshotAndForTenLaunches) {
    EXPECT_FALSE(roster.OfferCoralAfterReset());
    EXPECT_FALSE(core::RollbackSnapshots::HasOffer(world.global));
    Players({0});
    ASSERT_TRUE(roster.SaveForRollback("coral"));
    EXPECT_TRUE(roster.OfferCoralAfterReset());
    // The launch that made the offer counts as the first; the eleventh withdraws it.
    for (int launch = 1; launch <= 10; ++launch) {
        roster.CountLaunch();
        EXPECT_EQ(core::RollbackSnapshots::OfferedPrefix(world.global), "coral") << launch;
    }
    roster.CountLaunch();
    EXPECT_FALSE(core::RollbackSnapshots::HasOffer(world.global));
    EXPECT_EQ(world.global.rollbackAppLaunchCount, 0);
    EXPECT_EQ(core::SaveRecords::GetGlobalData(world.store).isRollbackables, (std::vector<bool>{false, false, false}));
}

TEST_F(PlayerRosterTest, AnOfferedSnapshotIsNotOverwrittenByLaterSessions) {
    Players({0});
    const auto playNumIn = [this](std::string_view prefix) {
        core::SaveData snapshot = core::RollbackSnapshots::Open(world.store, prefix);
        EXPECT_TRUE(snapshot.Load());
        return core::SaveRecords::GetPlayerData(snapshot, 0).playNum;
    };
    const auto playOnce = [this](int playNum) {
        world.current.playNum = playNum;
        roster.SetCurrentPlayer(world.current);
    };
    ASSERT_TRUE(roster.SaveForRollback("coral"));
    playOnce(11);
    ASSERT_TRUE(roster.SaveForRollback("coral"));  // no offer: every session refreshes it
    EXPECT_EQ(playNumIn("coral"), 11);
    ASSERT_TRUE(roster.OfferCoralAfterReset());
    playOnce(12);
    ASSERT_TRUE(roster.SaveForRollback("coral"));
    EXPECT_EQ(playNumIn("coral"), 11);  // the offered data stays what a restore brings back
    EXPECT_TRUE(roster.Rollback("coral"));
    EXPECT_EQ(world.current.playNum, 11);
    EXPECT_FALSE(core::RollbackSnapshots::HasOffer(world.global));
    playOnce(13);
    ASSERT_TRUE(roster.SaveForRollback("coral"));  // the offer gone, sessions refresh it again
    EXPECT_EQ(playNumIn("coral"), 13);
}

TEST_F(PlayerRosterTest, ImportRefusesTextsThatAreNoStore) {
    Players({0});
    ASSERT_TRUE(world.store.BackUp());
    const std::string before = MainFileBytes();
    const std::string globalOnly = core::Crypt::Encrypt(R"({"keys":["global"],"values":["{}"]})").value();
    for (const std::string& text : {std::string("not a save"), core::Crypt::Encrypt("{}").value(), globalOnly,
                                    core::Crypt::Encrypt(R"({"keys":["player_0"],"values":["{}"]})").value()}) {
        EXPECT_FALSE(roster.MigrateSaveData(text)) << text;
        EXPECT_EQ(MainFileBytes(), before);
        EXPECT_TRUE(world.store.IsValid(true));
        EXPECT_EQ(world.current.index, 0);
    }
}

TEST_F(PlayerRosterTest, ImportReplacesEverythingAndUpgradesBeforeChoosingTheCurrentPlayer) {
    // Another device's store: an old record in slot 1, the device record naming it current.
    core::SaveData other{"savedata", world.dir.Path() / "other", world.dir.Path() / "other-legacy"};
    core::PlayerData old = world.NewPlayer(1);
    old.version = 3;
    old.playNum = 7;
    old.adviceList.clear();
    (void)core::SaveRecords::SetPlayerData(other, old);
    core::GlobalData otherGlobal;
    otherGlobal.currentPlayerIndex = 1;
    otherGlobal.isRollbackables = {true, true, true};
    ASSERT_TRUE(core::SaveRecords::Save(other, otherGlobal));

    Players({0});
    ASSERT_TRUE(world.store.BackUp());
    world.marks.AddNewCostumeId(0, 5);
    ASSERT_TRUE(roster.MigrateSaveData(other.GetEncryptedData()));
    EXPECT_FALSE(core::SaveRecords::ReadPlayer(world.store, 0));
    EXPECT_FALSE(std::filesystem::exists(world.store.GetSavePath(true)));
    EXPECT_FALSE(world.marks.IsNewCostumeId(0, 5));
    EXPECT_FALSE(core::RollbackSnapshots::HasOffer(world.global));
    EXPECT_EQ(world.current.index, 1);
    EXPECT_EQ(world.current.version, core::PlayerData::CurrentVersion);
    EXPECT_EQ(world.current.adviceList[2], 1);  // upgraded by play count

    roster.ReloadForTitle();
    EXPECT_EQ(world.current.index, 1);
    EXPECT_EQ(world.current.version, core::PlayerData::CurrentVersion);
}

// An import (and so a restore, which imports the snapshot) goes to the disk in steps: the new
// main file written beside the old one and renamed over it, then the old data's backup and its
// legacy copies removed, then the upgraded records saved. The disk is looked at before every
// step (a kill there), and each step is failed in turn: a household that loads is always there.
TEST_F(PlayerRosterTest, AnImportStoppedAtAnyStepLeavesAHouseholdOnDisk) {
    core::SaveData other{"savedata", world.dir.Path() / "other", world.dir.Path() / "other-legacy"};
    core::PlayerData incoming = world.NewPlayer(1);
    incoming.version = 3;  // upgraded, and saved again, after the import
    incoming.playNum = 77;
    (void)core::SaveRecords::SetPlayerData(other, incoming);
    core::GlobalData otherGlobal;
    otherGlobal.currentPlayerIndex = 1;
    ASSERT_TRUE(core::SaveRecords::Save(other, otherGlobal));
    const std::string text = other.GetEncryptedData();

    const std::filesystem::path files = world.dir.Path() / "files", legacy = world.dir.Path() / "legacy";
    // The household before: player 0 in the main file, its backup, and a copy left in the legacy
    // directory by an older version of the app.
    auto oldHousehold = [&] {
        std::filesystem::remove_all(files);
        std::filesystem::remove_all(legacy);
        world.store = core::SaveData{"savedata", files, legacy};
        world.global = core::GlobalData{};
        world.current = core::PlayerData{};
        Players({0});
        ASSERT_TRUE(world.store.BackUp());
        std::filesystem::create_directories(legacy);
        std::filesystem::copy_file(world.store.GetSavePath(false), legacy / "savedata.txt");
        std::filesystem::copy_file(world.store.GetSavePath(true), legacy / "savedata_backup.txt");
    };
    // What the next start would load: the main file, or else its backup; a household when it holds a player.
    auto householdOnDisk = [&] {
        for (bool backUp : {false, true}) {
            core::SaveData probe{"savedata", files, legacy};
            if (!probe.GetLoadPath(backUp) || !probe.Load(backUp)) continue;
            for (int slot = 0; slot < core::SaveRecords::PlayerNum; ++slot)
                if (core::SaveRecords::ReadPlayer(probe, slot)) return true;
        }
        return false;
    };

    int steps = 0;
    oldHousehold();
    platform::AtomicFile::SetStepHook([&](platform::AtomicFile::Step, const std::filesystem::path&) {
        ++steps;
        return platform::Status::Ok();
    });
    ASSERT_TRUE(roster.MigrateSaveData(text));
    platform::AtomicFile::SetStepHook({});
    ASSERT_GE(steps, 7);  // write and rename, three removals, write and rename of an upgraded save

    platform::LogCapture quiet;
    for (int failing = 0; failing < steps; ++failing) {
        SCOPED_TRACE("step " + std::to_string(failing + 1) + " of " + std::to_string(steps) + " fails");
        oldHousehold();
        int step = 0;
        platform::AtomicFile::SetStepHook([&](platform::AtomicFile::Step, const std::filesystem::path& path) {
            EXPECT_TRUE(householdOnDisk()) << "before step " << step + 1 << " on " << path;
            return step++ == failing ? platform::Status(platform::Error{"injected failure"}) : platform::Status::Ok();
        });
        (void)roster.MigrateSaveData(text);
        platform::AtomicFile::SetStepHook({});
        EXPECT_TRUE(householdOnDisk());
        // A failed first write changes nothing; after it, the new household is the one on disk.
        core::SaveData after{"savedata", files, legacy};
        ASSERT_TRUE(after.Load());
        EXPECT_EQ(core::SaveRecords::ReadPlayer(after, failing < 2 ? 0 : 1).has_value(), true);
    }
}

TEST_F(PlayerRosterTest, AStoredOldRecordIsUpgradedBeforeItBecomesCurrent) {
    // A version-2 record that never owned a costume list: the upgrade to 3 swaps the exchanged
    // costumes only in a list that exists, so padding it first would swap what it must not.
    core::PlayerData old = world.NewPlayer(0);
    old.version = 2;
    old.costumeId = core::SaveRecords::SwappedCostumeA;
    old.costumeList.clear();
    world.store.SetValue(core::SaveRecords::PlayerKey(0), core::RecordJson::ToText(old));
    ASSERT_TRUE(world.store.Save());
    const core::PlayerData read = world.store.GetClass(core::SaveRecords::PlayerKey(0), core::PlayerData{});
    ASSERT_EQ(read.version, 2);
    roster.SetCurrentPlayer(read);
    EXPECT_EQ(world.current.version, core::PlayerData::CurrentVersion);
    EXPECT_EQ(world.current.costumeId, core::SaveRecords::SwappedCostumeA);
    EXPECT_FALSE(world.current.costumeList.empty());  // padded after the upgrade
    EXPECT_EQ(core::SaveRecords::GetPlayerData(world.store, 0).version, core::PlayerData::CurrentVersion);
    EXPECT_EQ(world.global.currentPlayerIndex, 0);
}

TEST_F(PlayerRosterTest, ReloadWithAnIndexOfAnEmptySlotLeavesNoCurrentPlayer) {
    Players({0});
    core::GlobalData global = world.global;
    global.currentPlayerIndex = 2;
    ASSERT_TRUE(core::SaveRecords::Save(world.store, global));
    roster.ReloadForTitle();
    EXPECT_EQ(world.global.currentPlayerIndex, -1);
    EXPECT_FALSE(roster.HasCurrentPlayer());
    EXPECT_FALSE(core::SaveRecords::ReadPlayer(world.store, 2));  // no record under the empty slot
}

TEST_F(PlayerRosterTest, FullWipeDeletesTheSnapshotsToo) {
    Players({0});
    ASSERT_TRUE(world.store.BackUp());
    for (std::string_view prefix : core::RollbackSnapshots::Prefixes) ASSERT_TRUE(roster.SaveForRollback(prefix));
    roster.DeleteAllData();
    EXPECT_FALSE(std::filesystem::exists(world.store.GetSavePath(false)));
    EXPECT_FALSE(std::filesystem::exists(world.store.GetSavePath(true)));
    for (std::string_view prefix : core::RollbackSnapshots::Prefixes)
        EXPECT_FALSE(std::filesystem::exists(core::RollbackSnapshots::Open(world.store, prefix).GetSavePath(false)))
            << prefix;
    EXPECT_TRUE(world.store.Dictionary().empty());
    EXPECT_FALSE(roster.HasCurrentPlayer());
}

TEST_F(PlayerRosterTest, DeveloperCrashesDamageTheFiles) {
    Players({0});
    ASSERT_TRUE(world.store.BackUp());
    roster.CrashData();
    EXPECT_FALSE(world.store.IsValid());
    EXPECT_TRUE(world.store.IsValid(true));
    roster.CrashBackUpData();
    EXPECT_FALSE(world.store.IsValid(true));
}

}  // namespace
}  // namespace shell
