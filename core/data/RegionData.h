#pragma once

#include <cstdint>
#include <string>

namespace core {

// A region (table "RegionData").
struct RegionData {
    int32_t id = 0;
    // Message label of the region's name.
    std::string label;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("label", self.label);
    }

    friend bool operator==(const RegionData&, const RegionData&) = default;
};

}  // namespace core
