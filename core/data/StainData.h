#pragma once

#include <cstdint>

namespace core {

// A stain on the teeth (table "StainData").
struct StainData {
    int32_t id = 0;
    // Vertical position.
    float y = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("y", self.y);
    }

    friend bool operator==(const StainData&, const StainData&) = default;
};

}  // namespace core
