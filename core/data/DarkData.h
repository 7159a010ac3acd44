#pragma once

#include <cstdint>

namespace core {

// Where a dark creature stands in a session (table "DarkData").
struct DarkData {
    static constexpr int32_t AppearStandard = 1;
    static constexpr int32_t AppearPopup = 2;
    static constexpr int32_t AppearFall = 3;

    int32_t id = 0;
    // Stage layer.
    int32_t stageId = 0;
    // Grid column.
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 10;
    // AppearStandard, AppearPopup or AppearFall.
    int32_t appear = 0;
    // Enemy level from which the slot is used; 0 marks the boss's slot.
    int32_t level = 0;
    // Used in the tutorial.
    bool tutorial = false;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("stageId", self.stageId);
        visit("x", self.x);
        visit("y", self.y);
        visit("size", self.size);
        visit("appear", self.appear);
        visit("level", self.level);
        visit("tutorial", self.tutorial);
    }

    friend bool operator==(const DarkData&, const DarkData&) = default;
};

}  // namespace core
