#pragma once

#include <cstdint>

namespace core {

// A photo frame (table "PhotoFrameData").
struct PhotoFrameData {
    static constexpr int32_t TypeNormal = 0;
    static constexpr int32_t TypeLand = 1;

    int32_t id = 0;
    // TypeNormal: frame pictures by subId; TypeLand: land pictures by subId.
    int32_t type = 0;
    int32_t subId = 0;
    // Height of the top part.
    int32_t top = 260;
    // Height of the bottom part.
    int32_t bottom = 560;
    // Collection that unlocks the frame.
    int32_t collectionId = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("type", self.type);
        visit("subId", self.subId);
        visit("top", self.top);
        visit("bottom", self.bottom);
        visit("collectionId", self.collectionId);
    }

    friend bool operator==(const PhotoFrameData&, const PhotoFrameData&) = default;
};

}  // namespace core
