#pragma once

#include <cstdint>
#include <vector>

namespace core {

// A creature of the catalogue (table "CritterData"). Its id runs from 1; row id - 1 is its position.
struct CritterData {
    static constexpr int32_t MotionNone = 0;
    static constexpr int32_t MotionCrawl = 1;
    static constexpr int32_t MotionSwing = 2;
    static constexpr int32_t MotionFlying = 3;
    static constexpr int32_t MotionStay = 4;
    static constexpr int32_t MotionStandFly = 5;
    static constexpr int32_t SizeSmall = 1;
    static constexpr int32_t SizeMiddle = 2;
    static constexpr int32_t SizeLarge = 3;
    static constexpr int32_t SizeHuge = 4;
    static constexpr int32_t RarityCommon = 0;
    // There is no rarity 1.
    static constexpr int32_t RarityRare = 2;
    static constexpr int32_t RarityLegend = 3;

    int32_t id = 0;
    // Number shown to the user; names the creature's message label.
    int32_t rosterNumber = 0;
    // TypeData ids; 0 none.
    int32_t type1 = 0;
    int32_t type2 = 0;
    // Hits needed to beat it in a session.
    int32_t hp = 1;
    int32_t speed = 1;
    int32_t motion = MotionSwing;
    // Picture offset on the stage and on album pages.
    int32_t adjustX = 0;
    int32_t adjustY = 0;
    // Shadow size in percent.
    int32_t shadow = 100;
    // Eye values of the dark look, three per eye.
    std::vector<int32_t> eyes;
    // Eye-holder height per picture frame.
    std::vector<int32_t> eyesY;
    int32_t size = 0;
    int32_t animSpeed = 5;
    // Above 0: selectable as a partner; pairs partners with costumes.
    int32_t player = 0;
    // The snore bubble: x, y, horizontal factor, rotation.
    std::vector<int32_t> snotBubble;
    // Album land and session stage.
    int32_t landId = 7;
    // 1 or 2.
    int32_t collectionId = 0;
    int32_t rarity = 0;
    // Album page within the land.
    int32_t page = 0;
    int32_t pageX = 0;
    int32_t pageY = 0;
    bool pageShadow = true;
    bool pageDirection = true;
    // Not read by the app.
    std::vector<int32_t> stamps;
    // First roster number, last roster number, count needed before this creature can be a target.
    std::vector<int32_t> critterNums;
    // Used when critterNums is empty: creatures to catch first.
    std::vector<int32_t> critterIds;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("rosterNumber", self.rosterNumber);
        visit("type1", self.type1);
        visit("type2", self.type2);
        visit("hp", self.hp);
        visit("speed", self.speed);
        visit("motion", self.motion);
        visit("adjustX", self.adjustX);
        visit("adjustY", self.adjustY);
        visit("shadow", self.shadow);
        visit("eyes", self.eyes);
        visit("eyesY", self.eyesY);
        visit("size", self.size);
        visit("animSpeed", self.animSpeed);
        visit("player", self.player);
        visit("snotBubble", self.snotBubble);
        visit("landId", self.landId);
        visit("collectionId", self.collectionId);
        visit("rarity", self.rarity);
        visit("page", self.page);
        visit("pageX", self.pageX);
        visit("pageY", self.pageY);
        visit("pageShadow", self.pageShadow);
        visit("pageDirection", self.pageDirection);
        visit("stamps", self.stamps);
        visit("critterNums", self.critterNums);
        visit("critterIds", self.critterIds);
    }

    friend bool operator==(const CritterData&, const CritterData&) = default;
};

}  // namespace core
