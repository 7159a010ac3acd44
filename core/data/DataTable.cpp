/*
 * Builds the texts Parse uses to say which table and which row failed.
 */
#include "core/data/DataTable.h"

namespace core {

std::string DataTable::RowName(size_t position, const nlohmann::json& row) {
    std::string text = "row " + std::to_string(position + 1);
    if (row.is_object()) {
        // An id that is absent or not an integer is left out, so the position alone names the row.
        auto id = row.find("id");
        if (id != row.end() && id->is_number_integer()) text += " (id " + id->dump() + ")";
    }
    return text;
}

platform::Error DataTable::TableError(std::string_view name, std::string_view message) {
    return platform::Error{"table " + std::string(Folder) + std::string(name) + ": " + std::string(message)};
}

}  // namespace core
