/*
 * Checks table rows for what the shape of a single row cannot guarantee, and returns an error
 * naming the table or an empty status.
 */
#include "core/TableCheck.h"

namespace core {

platform::Status TableCheck::DarkTable(const std::vector<DarkData>& rows, int stageCount) {
    bool hasBoss = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Valid stages run from 0 to stageCount - 1; the message counts rows from 1, so index 0 is
        // row 1.
        if (rows[i].stageId < 0 || rows[i].stageId >= stageCount)
            return DataTable::TableError("DarkData", "row " + std::to_string(i + 1) + " (id " + std::to_string(rows[i].id) +
                                                         ") names stage " + std::to_string(rows[i].stageId) + ", which does not exist");
        if (rows[i].level == 0) hasBoss = true;
    }
    // An empty table ends here too.
    if (!hasBoss) return DataTable::TableError("DarkData", "no row has level 0, the boss's place");
    return {};
}

platform::Status TableCheck::StainTable(const std::vector<StainData>& rows) {
    if (rows.size() < 2)
        return DataTable::TableError("StainData", "has " + std::to_string(rows.size()) + " rows; at least 2 are needed");
    return {};
}

}  // namespace core
