/*
 * Checks loaded rows for conditions that parsing alone does not cover, such as references to
 * stages or languages that must exist. Each check stops at the first problem and returns a table
 * error describing it, or an empty status when the rows pass. Nothing is changed in the rows.
 */
#include "core/data/TableCheck.h"

#include <algorithm>
#include <iterator>

namespace core {

platform::Status TableCheck::DarkTable(const std::vector<DarkData>& rows, int stageCount) {
    bool hasBoss = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Stage ids count from 0, so with a stageCount of 3 the ids 0 to 2 pass and 3 is refused.
        if (rows[i].stageId < 0 || rows[i].stageId >= stageCount)
            return DataTable::TableError("DarkData", "row " + std::to_string(i + 1) + " (id " +
                                                         std::to_string(rows[i].id) + ") names stage " +
                                                         std::to_string(rows[i].stageId) + ", which does not exist");
        if (rows[i].level == 0) hasBoss = true;
    }
    // Asked only after all rows have passed the stage test; an empty table also ends here, because
    // no row could set hasBoss.
    if (!hasBoss) return DataTable::TableError("DarkData", "no row has level 0, the boss's place");
    return {};
}

platform::Status TableCheck::CountedCostume(const CostumeData& row) {
    // Takes a single row, so the caller decides which costumes are held to this rule.
    if (row.special <= 0)
        return DataTable::TableError("CostumeData", "costume " + std::to_string(row.id) +
                                                        " counts its award up to `special`, which is " +
                                                        std::to_string(row.special) + "; it must be above 0");
    return {};
}

platform::Status TableCheck::StainTable(const std::vector<StainData>& rows) {
    if (rows.size() < 2)
        return DataTable::TableError("StainData",
                                     "has " + std::to_string(rows.size()) + " rows; at least 2 are needed");
    return {};
}

platform::Status TableCheck::LanguageTable(const std::vector<LanguageData>& rows) {
    // Searches the whole table, so a row may name a language listed after it, or itself.
    const auto exists = [&rows](int32_t id) {
        return std::any_of(rows.begin(), rows.end(), [id](const LanguageData& row) { return row.id == id; });
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const LanguageData& row = rows[i];
        // Pointers gather the five separate members in region order, so index 0 is reported as
        // support1 and no list is copied.
        const std::vector<int32_t>* supports[] = {&row.support1, &row.support2, &row.support3, &row.support4,
                                                  &row.support5};
        for (size_t region = 0; region < std::size(supports); ++region) {
            const std::vector<int32_t>& support = *supports[region];
            const std::string where = "row " + std::to_string(i + 1) + " (id " + std::to_string(row.id) + "): support" +
                                      std::to_string(region + 1);
            // The size test must come first, because support[1] is read right after it.
            if (support.size() != 2)
                return DataTable::TableError("LanguageData", where + " holds " + std::to_string(support.size()) +
                                                                 " values; it needs a label choice and a language id");
            // Only the language id is looked up; the label choice in support[0] is accepted with
            // any value.
            if (!exists(support[1]))
                return DataTable::TableError("LanguageData", where + " names language " + std::to_string(support[1]) +
                                                                 ", which does not exist");
        }
    }
    return {};
}

}  // namespace core
