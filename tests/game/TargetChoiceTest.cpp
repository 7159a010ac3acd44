#include "game/TargetChoice.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Creatures 1..160: ids up to 155 in the first collection except the special creature 152,
// the rest in the second. Roster numbers are the ids plus 1000.
core::Catalogue World(bool firstCollection = true) {
    core::Catalogue::Tables t;
    for (int32_t i = 1; i <= 160; ++i) {
        core::CritterData critter;
        critter.id = i;
        critter.rosterNumber = 1000 + i;
        critter.collectionId = firstCollection && i <= 155 && i != core::Catalogue::PindleId ? 1 : 2;
        t.critterDataList.push_back(critter);
    }
    return core::Catalogue::Create(std::move(t)).value();
}

core::PlayerData Player(int32_t caughtCount, int32_t playNum) {
    core::PlayerData player;
    player.critterNumList.assign(161, caughtCount);
    player.critterNumList[0] = -1;
    player.playNum = playNum;
    return player;
}

int32_t Choose(const core::Catalogue& world, const core::PlayerData& player, std::vector<double> draws,
               int32_t force = 0) {
    platform::Random random(1, 1);
    random.Script(std::move(draws));
    const core::CritterData* target = TargetChoice::Choose(world, player, GameBalance{}, force, random);
    return target ? target->id : 0;
}

TEST(TargetChoice, Choices) {
    const core::Catalogue world = World();
    core::PlayerData newPlayer = Player(-1, 0);

    core::PlayerData oneCaught = Player(-1, 0);
    oneCaught.critterNumList[3] = 1;
    core::PlayerData playedNothingCaught = Player(0, 2);

    // Everything caught once except creature 1 (caught 99 times): the pool is then the whole
    // table, creature 1 weighs 1 and each of the other 159 weighs 99.
    core::PlayerData allCaught = Player(1, 5);
    allCaught.critterNumList[1] = 99;

    core::PlayerData pindleOpen = allCaught;
    pindleOpen.critterNumList[core::Catalogue::PindleId] = 0;

    const struct {
        const char* name;
        const core::PlayerData* player;
        std::vector<double> draws;
        int32_t target;
    } cases[] = {
        {"brand-new, first draw", &newPlayer, {0.0}, 16},
        {"brand-new, second draw", &newPlayer, {0.99}, 19},
        {"one caught, playNum 0: first uncaught", &oneCaught, {0.0}, 1},
        {"played, none caught: last candidate is the special creature", &playedNothingCaught, {0.9999}, 152},
        {"all caught: weight 1 for creature 1 comes first", &allCaught, {0.0}, 1},
        {"all caught: next entry is creature 2", &allCaught, {1.5 / (1 + 99 * 159.0)}, 2},
        {"all caught: last entry", &allCaught, {0.99999}, 160},
        {"special creature still open", &pindleOpen, {0.0}, 152},
    };
    for (const auto& c : cases) EXPECT_EQ(Choose(world, *c.player, c.draws), c.target) << c.name;
    EXPECT_EQ(Choose(world, newPlayer, {0.0}, 1007), 7) << "developer override by roster number";
    EXPECT_EQ(Choose(world, newPlayer, {0.0}, 5000), 16) << "an unknown override is ignored";
}

TEST(TargetChoice, UnlockRules) {
    core::Catalogue::Tables t;
    for (int32_t i = 1; i <= 155; ++i) {
        core::CritterData critter;
        critter.id = i;
        critter.rosterNumber = 1000 + i;
        critter.collectionId = i != core::Catalogue::PindleId ? 1 : 2;
        t.critterDataList.push_back(critter);
    }
    // 2 needs three of roster 1001..1003 caught; 4 needs 1 and 3; the special creature's own
    // rule is never met, yet it stays a candidate.
    t.critterDataList[1].critterNums = {1001, 1003, 3};
    t.critterDataList[3].critterIds = {1, 3};
    t.critterDataList[151].critterIds = {2};
    const core::Catalogue world = core::Catalogue::Create(std::move(t)).value();

    core::PlayerData player = Player(1, 3);
    player.critterNumList[2] = -1;
    player.critterNumList[4] = 0;
    player.critterNumList[152] = -1;
    player.critterNumList[3] = 0;
    // Candidates: 3 (open), 152 (special); 2 and 4 locked.
    EXPECT_EQ(Choose(world, player, {0.0}), 3);
    EXPECT_EQ(Choose(world, player, {0.99}), 152);
    player.critterNumList[3] = 1;
    // Now 1..3 hold 1 and 3 caught (2 not): 2 stays locked, 4 opens.
    EXPECT_EQ(Choose(world, player, {0.0}), 4);
}

TEST(TargetChoice, EmptyPoolFallsBackToTheFirstCreatures) {
    // No creature in the first collection: the pool of a player who has not completed it is empty.
    const core::Catalogue world = World(false);
    core::PlayerData player = Player(-1, 4);
    player.critterNumList[core::Catalogue::PindleId] = 1;
    EXPECT_EQ(Choose(world, player, {0.0, 0.0}), 16);
    EXPECT_EQ(Choose(world, player, {0.99}), 19);
}

}  // namespace
}  // namespace game
