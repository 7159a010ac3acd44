/*
 * Checks how DataTable::Parse turns JSON text into typed rows, and how TableCheck judges rows that
 * parsed correctly. Parse takes the table name just for its messages here, as the text is passed
 * in directly. Absent members keep the defaults of the row type, while malformed ones fail the
 * whole table. The TableCheck tests build rows in code and change one value at a time between a
 * refused and an accepted state.
 */
#include "core/data/DataTable.h"

#include <gtest/gtest.h>

#include "core/data/BrushingAssistData.h"
#include "core/data/CostumeData.h"
#include "core/data/CritterData.h"
#include "core/data/DarkData.h"
#include "core/data/HintData.h"
#include "core/data/LandData.h"
#include "core/data/PhotoFrameData.h"
#include "core/data/StainData.h"
#include "core/data/TableCheck.h"
#include "core/data/TypeData.h"

namespace core {
namespace {

// Wraps a value as the "list" member that Parse reads. The value is not checked, so a test can
// also pass an object where an array belongs.
std::string List(std::string_view array) { return "{\"list\":" + std::string(array) + "}"; }

TEST(DataTable, EmptyArrayGivesNoRows) {
    platform::Result<std::vector<CritterData>> rows = DataTable::Parse<CritterData>("CritterData", List("[]"));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
}

TEST(DataTable, MissingMembersTakeTheRowDefaults) {
    // A member unknown to the row type must be ignored, not refused.
    const std::string one = List(R"([{"id":1,"notAField":true}])");
    // The row is copied out, because the parsed result is a temporary that ends with the
    // statement.
    const CritterData critter = DataTable::Parse<CritterData>("CritterData", one)->at(0);
    EXPECT_EQ(critter.motion, CritterData::MotionSwing);
    EXPECT_EQ(critter.landId, 7);
    EXPECT_TRUE(critter.pageShadow);
    EXPECT_TRUE(critter.pageDirection);
    EXPECT_EQ(critter.hp, 1);
    EXPECT_EQ(critter.shadow, 100);
    EXPECT_EQ(critter.animSpeed, 5);
    const CostumeData costume = DataTable::Parse<CostumeData>("CostumeData", one)->at(0);
    EXPECT_EQ(costume.y, 150);
    EXPECT_EQ(costume.scale, 40);
    EXPECT_FALSE(costume.secret);
    const PhotoFrameData frame = DataTable::Parse<PhotoFrameData>("PhotoFrameData", one)->at(0);
    EXPECT_EQ(frame.top, 260);
    EXPECT_EQ(frame.bottom, 560);
    EXPECT_EQ(DataTable::Parse<LandData>("LandData", one)->at(0).color, "#000000");
    EXPECT_EQ(DataTable::Parse<TypeData>("TypeData", one)->at(0).color, "#000000");
    EXPECT_EQ(DataTable::Parse<DarkData>("DarkData", one)->at(0).size, 10);
    EXPECT_TRUE(DataTable::Parse<BrushingAssistData>("BrushingAssistData", one)->at(0).open);
    EXPECT_EQ(DataTable::Parse<HintData>("HintData", one)->at(0).label, "");
    // Unlike the members above, this one is given, and both sign and fraction must survive.
    EXPECT_FLOAT_EQ(DataTable::Parse<StainData>("StainData", List(R"([{"id":1,"y":-12.5}])"))->at(0).y, -12.5f);
}

TEST(DataTable, BadTablesNameTableAndRow) {
    // Rows count from 1 in the messages. The id is added when it could be read, as in "row 2 (id
    // 2)"; the bare 7 is no object, so just its row is named. 2.5 fails because eyes holds whole
    // numbers.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"{\"list\":[", "table Data/CritterData: is not valid JSON"},
        {List(R"({"id":1})"), "is not an array of rows"},
        {List(R"([{"id":1},{"id":2,"hp":"many"}])"), "row 2 (id 2): member \"hp\" has the wrong type"},
        {List(R"([{"id":1},7])"), "row 2: not a JSON object"},
        {List(R"([{"id":1,"eyes":[1,2.5]}])"), "member \"eyes\""},
    };
    for (const auto& c : cases) {
        platform::Result<std::vector<CritterData>> rows = DataTable::Parse<CritterData>("CritterData", c.text);
        ASSERT_FALSE(rows) << c.text;
        EXPECT_NE(rows.error().find(c.expected), std::string::npos) << rows.error();
    }
}

TEST(TableCheck, GameTablesNeedABossPlaceKnownStagesAndTwoStains) {
    // Levels 1 and 2 leave no row at level 0, the boss place. Changing the second row to 0 is
    // enough to pass.
    std::vector<DarkData> dark(2);
    dark[0].level = 1;
    dark[1].level = 2;
    platform::Status noBoss = TableCheck::DarkTable(dark, 3);
    ASSERT_FALSE(noBoss);
    EXPECT_NE(noBoss.error().find("Data/DarkData: no row has level 0"), std::string::npos);
    dark[1].level = 0;
    EXPECT_TRUE(TableCheck::DarkTable(dark, 3));
    // The second argument is the number of stages. Stage 3 is refused when there are three, since
    // stage ids start at 0.
    dark[0].stageId = 3;
    EXPECT_FALSE(TableCheck::DarkTable(dark, 3));

    std::vector<StainData> stains(1);
    platform::Status oneStain = TableCheck::StainTable(stains);
    ASSERT_FALSE(oneStain);
    EXPECT_NE(oneStain.error().find("Data/StainData"), std::string::npos);
    // Default rows will do; the number of rows is what is checked.
    stains.resize(2);
    EXPECT_TRUE(TableCheck::StainTable(stains));
}

TEST(TableCheck, ACountedCostumeNeedsACountAboveZero) {
    CostumeData costume;
    costume.id = 19;
    // Zero and a negative count are both refused, and 1 is the smallest that passes.
    for (int32_t special : {0, -1}) {
        costume.special = special;
        platform::Status checked = TableCheck::CountedCostume(costume);
        ASSERT_FALSE(checked) << special;
        EXPECT_NE(checked.error().find("costume 19"), std::string::npos) << checked.error();
    }
    costume.special = 1;
    EXPECT_TRUE(TableCheck::CountedCostume(costume));
}

TEST(TableCheck, LanguageSupportEntriesArePairsNamingLanguagesThatExist) {
    // Ten rows are needed, because the default support entries name languages up to 10; with fewer
    // rows even undamaged data would be refused.
    std::vector<LanguageData> rows(10);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].id = int32_t(i + 1);
    EXPECT_TRUE(TableCheck::LanguageTable(rows)) << "the defaults name languages 1, 8, 9 and 10";
    const struct {
        void (*damage)(LanguageData&);
        const char* expected;
    } cases[] = {
        {[](LanguageData& row) { row.support2 = {1}; }, "row 3 (id 3): support2 holds 1 values"},
        {[](LanguageData& row) {
             row.support4 = {1, 1, 1};
         },
         "support4 holds 3 values"},
        {[](LanguageData& row) { row.support5 = {}; }, "support5 holds 0 values"},
        {[](LanguageData& row) {
             row.support1 = {2, 11};
         },
         "support1 names language 11, which does not exist"},
    };
    for (const auto& c : cases) {
        std::vector<LanguageData> damaged = rows;
        // Index 2 is the row reported as row 3 (id 3). The damage is done to a copy, so the other
        // cases still start from valid rows.
        c.damage(damaged[2]);
        platform::Status checked = TableCheck::LanguageTable(damaged);
        ASSERT_FALSE(checked) << c.expected;
        EXPECT_NE(checked.error().find("Data/LanguageData: row 3 (id 3)"), std::string::npos) << checked.error();
        EXPECT_NE(checked.error().find(c.expected), std::string::npos) << checked.error();
    }
}

}  // namespace
}  // namespace core
