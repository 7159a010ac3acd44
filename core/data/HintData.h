#pragma once

#include <cstdint>
#include <string>

namespace core {

// A hint of the session's speech bubble (table "HintData").
struct HintData {
    static constexpr int32_t ModeNone = 0;
    static constexpr int32_t ModeBrush = 1;
    static constexpr int32_t ModeQuill = 2;
    static constexpr int32_t ModeCaution = 3;

    int32_t id = 0;
    std::string document;
    std::string label;
    int32_t mode = 0;
    // Shown at most once per session.
    bool once = false;
    // A shown hint is replaced only by one of equal or higher priority.
    int32_t priority = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("document", self.document);
        visit("label", self.label);
        visit("mode", self.mode);
        visit("once", self.once);
        visit("priority", self.priority);
    }

    friend bool operator==(const HintData&, const HintData&) = default;
};

}  // namespace core
