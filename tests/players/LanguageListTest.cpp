/*
 * Tests the language choice without any screen: Show sets the current row, Clicked moves the
 * highlight, and only Commit writes the chosen id to the global record. The position of the scroll
 * view is plain arithmetic and is checked on its own.
 */
#include "players/LanguageList.h"

#include <gtest/gtest.h>

namespace players {
namespace {

// The ids have gaps, so a row's index cannot pass for its id: Hindi has id 12 and index 2.
LanguageList Make() {
    std::vector<core::LanguageData> rows;
    for (const auto& [id, name] :
         std::vector<std::pair<int32_t, std::string>>{{1, "English"}, {8, "Japanese"}, {12, "Hindi"}}) {
        core::LanguageData row;
        row.id = id;
        row.language = name;
        rows.push_back(row);
    }
    return LanguageList(rows);
}

TEST(LanguageList, ClickHighlightsAndCommitStores) {
    LanguageList list = Make();
    list.Show(1);
    // Clicking the row that is already selected reports no change.
    EXPECT_FALSE(list.Clicked(1));
    EXPECT_TRUE(list.Clicked(12));
    EXPECT_EQ(list.SelectedIndex(), 2);
    // Index 2 times a row height of 60 gives 120.
    EXPECT_FLOAT_EQ(list.SelectedOffset(60), 120);
    core::GlobalData global;
    global.languageId = 1;
    const auto* row = list.Commit(global);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->language, "Hindi");
    EXPECT_EQ(global.languageId, 12);
    EXPECT_EQ(LanguageList::ItemLabel(*row), "Language_Hindi");
    // Every show starts again from the current language.
    list.Show(8);
    EXPECT_EQ(list.SelectedId(), 8);
}

TEST(LanguageList, UnknownCurrentStoresNothing) {
    LanguageList list = Make();
    list.Show(99);
    // An unknown id highlights the first row, yet Commit returns null and leaves the record as it
    // was until a row is picked.
    EXPECT_EQ(list.SelectedIndex(), 0);
    core::GlobalData global;
    global.languageId = 99;
    EXPECT_EQ(list.Commit(global), nullptr);
    EXPECT_EQ(global.languageId, 99);
}

TEST(LanguageList, ScrollPositionCentresAndClamps) {
    // The position is 1 at the top and 0 at the bottom. Half the view, 200, is taken off the
    // offset to centre the row: 300 gives 1 - 100/400 = 0.75, while 0 and 900 fall outside the
    // range and are clamped to 1 and 0.
    const struct {
        float offset;
        float overflow;
        float position;
    } cases[] = {
        {0, 400, 1},        // first rows: the top
        {300, 400, 0.75f},  // 300 - 200 = 100 of 400
        {900, 400, 0},      // last rows: the bottom
        {300, 0, 0},        // everything fits
        {300, -50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(LanguageList::ScrollPosition(c.offset, 400, c.overflow), c.position)
            << c.offset << ' ' << c.overflow;
    }
}

}  // namespace
}  // namespace players
