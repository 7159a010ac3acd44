/*
 * Checks that the default tuning and the shipped guide table agree: each area id named in the four
 * guide lists must have a row in BrushingAssistData.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/data/BrushingAssistData.h"
#include "core/data/DataTable.h"
#include "game/GameBalance.h"
#include "platform/assets/AssetStore.h"

namespace game {
namespace {

TEST(DefaultBalanceTables, EveryGuideAreaOfTheTuningHasARow) {
    const std::filesystem::path built = std::filesystem::path(BB_BINARY_DIR) / "assets";
    // The built assets are used when they hold this table, otherwise the pack in the source tree.
    platform::assets::AssetStore::SetSharedRoot(std::filesystem::exists(built / "Data" / "BrushingAssistData.txt")
                                                    ? built
                                                    : std::filesystem::path(BB_SOURCE_DIR) / "assets" / "pack");
    platform::Result<std::vector<core::BrushingAssistData>> rows =
        core::DataTable::Load<core::BrushingAssistData>("BrushingAssistData");
    // The root is shared by the whole process, so it is put back before the ASSERT, which would
    // leave the test early on a failed load.
    platform::assets::AssetStore::SetSharedRoot("assets");
    ASSERT_TRUE(rows) << rows.error();
    const GameBalance gb;
    for (const std::vector<int32_t>* list :
         {&gb.BrushingAssistTutorial, &gb.BrushingAssist1, &gb.BrushingAssist2, &gb.BrushingAssist3})
        for (int32_t id : *list)
            EXPECT_TRUE(std::any_of(rows->begin(), rows->end(),
                                    [&](const core::BrushingAssistData& row) { return row.id == id; }))
                << "area " << id;
}

}  // namespace
}  // namespace game
