#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/Util.h"
#include "core/save/RecordJson.h"
#include "platform/base/Result.h"

namespace core {

// Reads the catalogue's JSON tables: arrays of row objects under "Data/". A member a row lacks
// keeps the row's default; members the row does not declare are ignored. A table that is missing,
// does not parse, or has a member of the wrong type is an error naming the table and the row.
class DataTable {
public:
    static constexpr std::string_view Folder = "Data/";

    // The table "Data/" + name, read with Util::GetJsonText.
    template <class Row>
    static platform::Result<std::vector<Row>> Load(std::string_view name) {
        const std::string path = std::string(Folder) + std::string(name);
        std::optional<std::string> text = Util::GetJsonText(path);
        if (!text) return platform::Error{"table " + path + " is missing"};
        return Parse<Row>(name, *text);
    }

    // Reads the list record {"list": [rows]} that Util::GetJsonText makes.
    template <class Row>
    static platform::Result<std::vector<Row>> Parse(std::string_view name, std::string_view listText) {
        // The plain json type is enough here: row members are looked up by name, not kept in order.
        const nlohmann::json json = nlohmann::json::parse(listText.begin(), listText.end(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) return TableError(name, "is not valid JSON");
        auto list = json.find("list");
        if (list == json.end() || !list->is_array()) return TableError(name, "is not an array of rows");
        std::vector<Row> rows;
        rows.reserve(list->size());
        for (const nlohmann::json& element : *list) {
            Row row{};
            std::vector<std::string> problems = RecordJson::Read(element, row);
            if (!problems.empty()) return TableError(name, RowName(rows.size(), element) + ": " + problems.front());
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // "row 3 (id 7)": position from 1, and the id when the row has a readable one.
    static std::string RowName(size_t position, const nlohmann::json& row);
    static platform::Error TableError(std::string_view name, std::string_view message);
};

}  // namespace core
