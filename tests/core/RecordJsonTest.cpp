/*
 * Pins down how records become JSON text and how text becomes records again. Writing is checked
 * for exact member order and compact form, and a round trip must give back an equal record.
 * Reading is checked for tolerance: absent, unknown or badly typed members leave defaults in
 * place, while text that is not a JSON object fails as a whole.
 */
#include "core/save/RecordJson.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "platform/base/Clock.h"

namespace core {
namespace {

TEST(RecordJson, WritesFieldsInDeclarationOrderCompactly) {
    GlobalData global;
    const std::string text = RecordJson::ToText(global);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(
        text.rfind(R"({"version":1,"languageId":0,"regionId":0,"agreementVersion":0,"useInformation":false,"bgm":5,)",
                   0),
        0u);
    EXPECT_NE(
        text.find(
            R"("notificationHours":[8,12,19],"notificationMinutes":[0,0,0],"notificationActives":[true,true,true],)"),
        std::string::npos);
    EXPECT_NE(text.find(R"("migrationDate":"","migrationId":"","isRollbackables":[false,false,false],)"),
              std::string::npos);
    // Holds because no default value of this record contains a space; a default with one would
    // fail here although the layout is still compact.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_TRUE(
        text.ends_with(R"(,"isFirstCameraPermissionRequested":false,"isFirstCameraRollPermissionRequested":false})"));

    // Each new player gets its own id, so the expected text has to take the id from this very
    // object.
    PlayerData player;
    const std::string playerText = RecordJson::ToText(player);
    EXPECT_EQ(playerText.rfind(R"({"version":4,"id":")" + player.id + R"(","index":-1,)", 0), 0u);
    EXPECT_NE(playerText.find(R"("critterNumList":[],"costumeList":[],)"), std::string::npos);
    EXPECT_TRUE(playerText.ends_with(R"(,"happyBirthDate":"","playMin":2,"photo":true})"));
}

TEST(RecordJson, RoundTripsEveryField) {
    PlayerData player;
    player.index = 2;
    player.critterNumList = {-1, 0, 5, 99};
    player.costumeList = {false, true};
    player.dateList = {"4611686018427387904"};
    // The quote, the backslash and the line feed each need escaping in JSON, so a missing escape
    // on either side breaks the round trip.
    player.happyBirthDate = "x\"y\\z\n";
    player.photo = false;
    platform::Result<PlayerData> back = RecordJson::FromText<PlayerData>(RecordJson::ToText(player));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, player);
}

TEST(RecordJson, MissingMembersKeepDefaultsAndUnknownMembersAreIgnored) {
    // Holds the time still while the records are made, so that the expected defaults do not depend
    // on the day the test runs.
    platform::SimulatedClock clock(platform::DateTime::FromCivil(2026, 3, 1, 9, 0, 0, platform::DateKind::Utc));
    platform::ScopedClock scoped(clock);
    const struct {
        const char* json;
        std::function<bool(const GlobalData&, const PlayerData&)> holds;
        const char* what;
    } cases[] = {
        {R"({"bgm":1})", [](const GlobalData& g, const PlayerData&) { return g.bgm == 1 && g.se == 5 && g.firstPlay; },
         "global levels"},
        {R"({"unknown":[1,{"a":2}],"languageId":2})",
         [](const GlobalData& g, const PlayerData&) { return g.languageId == 2; }, "unknown member"},
        {R"({})",
         [](const GlobalData& g, const PlayerData&) {
             return g.notificationHours == std::vector<int32_t>{8, 12, 19} && g.currentPlayerIndex == -1;
         },
         "global arrays"},
        {R"({})",
         [](const GlobalData&, const PlayerData& p) {
             return p.version == 4 && p.index == -1 && p.birthYear == 2021 && p.gender == 1;
         },
         "player defaults"},
        {R"({"version":1,"playNum":3})",
         [](const GlobalData&, const PlayerData& p) {
             return p.version == 1 && p.playMin == 2 && p.photo && p.collectionCritterIndex == 1;
         },
         "old player"},
        {R"({"id":"abc"})", [](const GlobalData&, const PlayerData& p) { return p.id == "abc"; }, "player id"},
    };
    // Each text is read as both records, so a member that one of them lacks must be skipped there
    // without failing the read.
    for (const auto& c : cases) {
        GlobalData global = RecordJson::FromText<GlobalData>(c.json).value();
        PlayerData player = RecordJson::FromText<PlayerData>(c.json).value();
        EXPECT_TRUE(c.holds(global, player)) << c.what;
    }
    EXPECT_EQ(PlayerData().id.size(), 32u);
    EXPECT_NE(PlayerData().id, PlayerData().id);
}

TEST(RecordJson, WrongTypesKeepDefaultsAndAreReported) {
    std::vector<std::string> problems;
    platform::Result<GlobalData> global = RecordJson::FromText<GlobalData>(
        R"({"bgm":"loud","se":2,"notificationHours":[1,"x"],"version":4294967296,"regionId":2.0})", GlobalData{},
        &problems);
    // The read as a whole succeeds despite the bad members; what went wrong is told through the
    // problems list alone.
    ASSERT_TRUE(global);
    EXPECT_EQ(global->bgm, 5);
    EXPECT_EQ(global->se, 2);
    // A list is read element by element: the bad element keeps its default, the good one stays.
    EXPECT_EQ(global->notificationHours, (std::vector<int32_t>{1, 12}));
    // 4294967296 is 2^32 and does not fit 32 bits. Cutting it down would give 0, so the default 1
    // shows that the value was refused.
    EXPECT_EQ(global->version, 1);
    // 2.0 has no fraction and is accepted as the integer 2, without a problem being reported.
    EXPECT_EQ(global->regionId, 2);
    // One each for "loud", the "x" in the hours and the version out of range.
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_FALSE(RecordJson::FromText<GlobalData>("[1]"));
    // One damaged entry of a per-id list loses nothing else and shifts no id.
    problems.clear();
    platform::Result<PlayerData> player =
        RecordJson::FromText<PlayerData>(R"({"critterNumList":[-1,3,"x",99,null,{}],"costumeList":[true,1,true]})",
                                         PlayerData{}, &problems);
    ASSERT_TRUE(player);
    // The default list is empty, so bad elements become 0 instead of being dropped, and 99 stays
    // at index 3.
    EXPECT_EQ(player->critterNumList, (std::vector<int32_t>{-1, 3, 0, 99, 0, 0}));
    // The number 1 is not taken as true; the element becomes false.
    EXPECT_EQ(player->costumeList, (std::vector<bool>{true, false, true}));
    // Four elements are bad, three in the first list and one in the second, yet there are two
    // problems: a list is reported once, however many of its elements fail.
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_FALSE(RecordJson::FromText<GlobalData>("{"));
}

}  // namespace
}  // namespace core
