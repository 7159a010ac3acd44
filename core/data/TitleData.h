#pragma once

#include <cstdint>

namespace core {

// A title, shown as a medal (table "TitleData").
struct TitleData {
    int32_t id = 0;
    // Creatures to catch.
    int32_t critterNum = 0;
    // Play dates or running days needed.
    int32_t dateNum = 0;
    int32_t collectionId = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("critterNum", self.critterNum);
        visit("dateNum", self.dateNum);
        visit("collectionId", self.collectionId);
    }

    friend bool operator==(const TitleData&, const TitleData&) = default;
};

}  // namespace core
