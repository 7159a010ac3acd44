#pragma once

#include <cstdint>

namespace core {

// A costume (table "CostumeData"). Its id runs from 1; row id - 1 is its position.
struct CostumeData {
    // Award labels of partner-linked costumes.
    static constexpr int32_t LabelIdDefault = 0;
    static constexpr int32_t LabelIdCommon = 1;
    static constexpr int32_t LabelIdPlayTwoTimes = 2;
    static constexpr int32_t LabelIdSnagFirst = 3;
    static constexpr int32_t LabelIdSnagFifth = 4;
    static constexpr int32_t LabelIdDonePhotoSave = 5;

    int32_t id = 0;
    // Label "Costume_Name_" + two digits.
    int32_t nameId = 0;
    // Title whose earning grants it; 0 none.
    int32_t titleId = 0;
    // Land condition of the award rule.
    int32_t landId = 0;
    int32_t collectionId = 0;
    // Creatures to catch for the award rule.
    int32_t critterNum = 0;
    // Above 0: a partner's own costume.
    int32_t player = 0;
    // Threshold of the special award rule.
    int32_t special = 0;
    // Hidden on the costume screen until owned.
    bool secret = false;
    // Placement on the camera overlay.
    int32_t x = 0;
    int32_t y = 150;
    int32_t scale = 40;
    // Picture variant of the award dialog.
    int32_t acquired = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("nameId", self.nameId);
        visit("titleId", self.titleId);
        visit("landId", self.landId);
        visit("collectionId", self.collectionId);
        visit("critterNum", self.critterNum);
        visit("player", self.player);
        visit("special", self.special);
        visit("secret", self.secret);
        visit("x", self.x);
        visit("y", self.y);
        visit("scale", self.scale);
        visit("acquired", self.acquired);
    }

    friend bool operator==(const CostumeData&, const CostumeData&) = default;
};

}  // namespace core
