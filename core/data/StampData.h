#pragma once

#include <cstdint>

namespace core {

// A sticker (table "StampData").
struct StampData {
    int32_t id = 0;
    // Play dates needed; 0 or less: owned from the start.
    int32_t dateNum = 0;
    int32_t collectionId = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("dateNum", self.dateNum);
        visit("collectionId", self.collectionId);
    }

    friend bool operator==(const StampData&, const StampData&) = default;
};

}  // namespace core
