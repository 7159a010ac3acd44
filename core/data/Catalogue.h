#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/CritterData.h"
#include "core/data/LandData.h"
#include "core/data/PhotoFrameData.h"
#include "core/data/PlayerData.h"
#include "core/data/RegionData.h"
#include "core/data/StampData.h"
#include "core/data/TitleData.h"
#include "core/data/TypeData.h"
#include "platform/base/Result.h"

namespace core {

// The catalogue tables loaded once at start-up, with the lookups, collection counts and the
// padding of player records that every screen asks for. "Caught" means a critterNumList entry
// above 0. Functions taking a player accept nullptr for no player.
class Catalogue {
public:
    // Creatures needed to complete collection 1 and 2 (entry 0 unused).
    static constexpr std::array<int32_t, 3> CritterNumCollections{0, 154, 100};
    // Collection ids are 1 and 2; the lists by collection have one unused entry 0.
    static constexpr int32_t CollectionCount = 3;
    // The special creature: it belongs to collection 2 but is offered while the first is played.
    static constexpr int32_t PindleId = 152;
    // Creature ids 1 to this many make the first collection's completion.
    static constexpr int32_t FirstCollectionLastId = 155;

    struct Tables {
        std::vector<RegionData> regionDataList;
        std::vector<TypeData> typeDataList;
        std::vector<CritterData> critterDataList;
        std::vector<CostumeData> costumeDataList;
        std::vector<TitleData> titleDataList;
        std::vector<StampData> stampDataList;
        std::vector<PhotoFrameData> photoFrameDataList;
        std::vector<LandData> landDataList;
    };

    // Loads "Data/RegionData", "TypeData", "CritterData", "CostumeData", "TitleData",
    // "StampData", "PhotoFrameData" and "LandData" in that order, then checks them as Create does.
    static platform::Result<Catalogue> Load();
    // Checks the tables (ids running 1, 2, 3... where rows are found by position; every
    // reference naming a row that exists; collection ids below 3) and builds the lookups.
    static platform::Result<Catalogue> Create(Tables tables);

    const Tables& GetTables() const { return tables_; }
    const std::vector<CritterData>& CritterDataListByGeneration(int32_t collectionId) const;
    // The album's land rows of a collection, in table order (a player's land position indexes it).
    const std::vector<LandData>& LandDataListByCollection(int32_t collectionId) const;

    int32_t critterMaxId() const { return critterMaxId_; }
    int32_t costumeMaxId() const { return costumeMaxId_; }
    int32_t titleMaxId() const { return titleMaxId_; }
    int32_t stampMaxId() const { return stampMaxId_; }
    int32_t collectionMaxId() const { return collectionMaxId_; }

    // Rows by id; nullptr when the id names no row (a type id of 0 or less names none).
    const CritterData* GetCritterData(int32_t critterId) const;
    const CostumeData* GetCostumeData(int32_t costumeId) const;
    const TypeData* GetTypeData(int32_t typeId) const;
    // The first region row with that id.
    const RegionData* GetRegionData(int32_t regionId) const;
    // 0 when no creature has the id.
    int32_t GetRosterNumber(int32_t critterId) const;
    // The creature id of a roster number (the later row when two share it); 0 when none has it.
    int32_t GetCritterId(int32_t rosterNumber) const;
    const CritterData* GetCritterDataByRosterNumber(int32_t rosterNumber) const;

    // Caught ids from `from`, up to `to` when `to` is above 0 (no upper bound otherwise).
    static int GetCritterCollectionNumById(const PlayerData* player, int32_t fromCritterId, int32_t toCritterId);
    int GetCritterCollectionNumByCollectionId(const PlayerData* player, int32_t collectionId) const;
    // Caught ids whose roster number lies in the range, by the same bound rule.
    int GetCritterCollectionNumByRosterNumber(const PlayerData* player, int32_t fromRosterNumber,
                                              int32_t toRosterNumber) const;
    static bool IsCompleteCritterCollection155(const PlayerData* player);
    bool IsCritterCompleted(const PlayerData* player) const;
    bool IsCompleteCollection(const PlayerData* player, int32_t collectionId) const;
    // The player has completed collection newCollectionId - 1 and caught more than its size plus
    // offset in total; asked with (2, 1) it says that collection 2 is open.
    bool IsSnagNewGenerationCritter(const PlayerData* player, int32_t newCollectionId, int32_t offset) const;
    static bool IsSnag(const PlayerData* player, int32_t critterId);
    static bool IsSnagPindle(const PlayerData* player);
    // The creatures a session may pick its target from.
    const std::vector<CritterData>& GetTargetCritterDataList(const PlayerData* player) const;

    // Pads the player's per-id lists to the table sizes (never shortens them); `adviceMaxId` is
    // the number of advice labels minus 1. Stamps needing no play dates become owned. Ids that
    // name no row are mended first: a creature becomes the first partner creature, a costume
    // none (0); and the album's land position and page per collection are kept to lands and
    // pages that exist.
    void UpdatePlayerData(PlayerData& player, int32_t adviceMaxId) const;

private:
    Catalogue() = default;

    Tables tables_;
    std::array<std::vector<CritterData>, CollectionCount> critterDataListByGenerations_;
    std::array<std::vector<LandData>, CollectionCount> landDataListByCollections_;
    std::unordered_map<int32_t, int32_t> rosterNumberLUT_;
    int32_t critterMaxId_ = 0;
    int32_t costumeMaxId_ = 0;
    int32_t titleMaxId_ = 0;
    int32_t stampMaxId_ = 0;
    int32_t collectionMaxId_ = 0;
};

}  // namespace core
