#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/DarkData.h"
#include "core/data/DataTable.h"
#include "core/data/LanguageData.h"
#include "core/data/StainData.h"
#include "platform/base/Result.h"

namespace core {

// Checks of table contents that code relies on, run once when a table is loaded, so bad data
// is reported with the table and row at load instead of failing later in a lookup.
class TableCheck {
public:
    // Tables looked up by position: ids must run 1, 2, 3... in table order.
    template <class Row>
    static platform::Status SequentialIds(std::string_view name, const std::vector<Row>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id != static_cast<int32_t>(i + 1))
                return DataTable::TableError(name, "row " + std::to_string(i + 1) + " has id " +
                                                       std::to_string(rows[i].id) +
                                                       "; ids must run 1, 2, 3... in table order");
        return {};
    }

    // The boss needs a row of level 0, and every row's stage must be one of the session's
    // `stageCount` stage layers.
    static platform::Status DarkTable(const std::vector<DarkData>& rows, int stageCount);
    // Stains are spread across the width by their count minus one, so at least two are needed.
    static platform::Status StainTable(const std::vector<StainData>& rows);
    // Each support entry is read as (label choice, language id): it must hold exactly two values
    // and name a language row that exists.
    static platform::Status LanguageTable(const std::vector<LanguageData>& rows);
    // A costume whose award counts up to its `special` (charges, taps, catches, days) needs a
    // count above 0, or it would be awarded with the first step.
    static platform::Status CountedCostume(const CostumeData& row);
};

}  // namespace core
