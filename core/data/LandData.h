/*
 * Describes one row of the land table and hands its members by name to a visitor.
 */
#pragma once

#include <cstdint>
#include <string>

namespace core {

// An album land page (table "LandData").
struct LandData {
    int32_t id = 0;
    int32_t landId = 0;
    int32_t page = 0;
    // HTML colour.
    std::string color = "#000000";
    int32_t collectionId = 0;

    // Self is deduced, so one list serves const and mutable rows; a member left out here never
    // reaches the visitor.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("landId", self.landId);
        visit("page", self.page);
        visit("color", self.color);
        visit("collectionId", self.collectionId);
    }

    friend bool operator==(const LandData&, const LandData&) = default;
};

}  // namespace core
