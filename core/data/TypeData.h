#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// A creature type (table "TypeData"). Its id runs from 1; row id - 1 is its position.
struct TypeData {
    int32_t id = 0;
    std::string color = "#000000";
    // Type ids; not read by the app.
    std::vector<int32_t> strengths;
    std::vector<int32_t> weakness;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("color", self.color);
        visit("strengths", self.strengths);
        visit("weakness", self.weakness);
    }

    friend bool operator==(const TypeData&, const TypeData&) = default;
};

}  // namespace core
