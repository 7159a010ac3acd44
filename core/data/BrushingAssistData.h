#pragma once

#include <cstdint>
#include <vector>

namespace core {

// A step of the brushing guide (table "BrushingAssistData").
struct BrushingAssistData {
    // Area number used in the guide lists.
    int32_t id = 0;
    // Mouth drawn open.
    bool open = true;
    // Tooth parts to highlight.
    std::vector<int32_t> upper;
    std::vector<int32_t> lower;
    bool moveVertical = false;
    // Brush picture.
    int32_t brushType = 0;
    int32_t brushX = 0;
    int32_t brushY = 0;
    // Rotation in degrees.
    int32_t brushR = 0;
    bool brushFlip = false;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("open", self.open);
        visit("upper", self.upper);
        visit("lower", self.lower);
        visit("moveVertical", self.moveVertical);
        visit("brushType", self.brushType);
        visit("brushX", self.brushX);
        visit("brushY", self.brushY);
        visit("brushR", self.brushR);
        visit("brushFlip", self.brushFlip);
    }

    friend bool operator==(const BrushingAssistData&, const BrushingAssistData&) = default;
};

}  // namespace core
