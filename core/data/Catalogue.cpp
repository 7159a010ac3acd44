/*
 * Loads the game's tables, checks them, and answers questions about rows and about what a player
 * has caught. Load fills a Tables value and hands it to Create, which refuses bad data before
 * building the per-collection lists, the roster number map and the highest ids. The later lookups
 * index by id or collection without rechecking the rows, so they depend on those checks. Player
 * queries only read the record; UpdatePlayerData is the one method that changes it, bringing its
 * lists and ids into line with the tables.
 */
#include "core/data/Catalogue.h"

#include <algorithm>
#include <string>

#include "core/data/DataTable.h"
#include "core/data/TableCheck.h"

namespace core {
namespace {

using platform::Error;
using platform::Result;
using platform::Status;

// Ids past the end of the list count as not caught, so a record that has not been padded yet can
// still be asked.
bool IsCaught(const PlayerData& player, size_t critterId) {
    return critterId < player.critterNumList.size() && player.critterNumList[critterId] > 0;
}

template <class Row>
int32_t MaxId(const std::vector<Row>& rows) {
    // Starting from 0 means an empty table gives 0, and negative ids never lower the result.
    int32_t max = 0;
    for (const Row& row : rows) max = std::max(max, row.id);
    return max;
}

template <class Row>
Status LoadInto(std::string_view name, std::vector<Row>& out) {
    // TRY returns the load error early, leaving out as it was; the row type is taken from the
    // vector, so the name must match it.
    out = TRY(DataTable::Load<Row>(name));
    return {};
}

Error RowError(std::string_view table, size_t position, int32_t id, const std::string& message) {
    // Positions are counted from 0 but reported from 1, so the first row reads "row 1". The id is
    // shown too, as it need not match in tables without sequential ids.
    return DataTable::TableError(table, "row " + std::to_string(position + 1) + " (id " + std::to_string(id) +
                                            "): " + message);
}

// Accepts 0 as well as 1 and 2, so a row may belong to no collection. It also guards the array
// lookups by collection.
bool ValidCollection(int32_t collectionId) { return collectionId >= 0 && collectionId < Catalogue::CollectionCount; }

// Stops at the first bad row and reports it. Ids are compared with row counts, which is enough
// only because the tables referred to must have ids running 1, 2, 3 and so on.
Status CheckReferences(const Catalogue::Tables& t) {
    const auto typeCount = static_cast<int32_t>(t.typeDataList.size());
    const auto critterCount = static_cast<int32_t>(t.critterDataList.size());
    const auto titleCount = static_cast<int32_t>(t.titleDataList.size());
    for (size_t i = 0; i < t.critterDataList.size(); ++i) {
        const CritterData& c = t.critterDataList[i];
        // Only the upper end is checked, since 0 or less means no type and GetTypeData returns
        // nullptr for it.
        for (int32_t type : {c.type1, c.type2})
            if (type > typeCount)
                return RowError("CritterData", i, c.id, "type " + std::to_string(type) + " does not exist");
        if (!ValidCollection(c.collectionId))
            return RowError("CritterData", i, c.id, "collection " + std::to_string(c.collectionId) + " does not exist");
        // An empty list is allowed; otherwise all three values must be present.
        if (!c.critterNums.empty() && c.critterNums.size() != 3)
            return RowError("CritterData", i, c.id,
                            "critterNums must hold first roster number, last roster number and count");
        for (int32_t id : c.critterIds)
            if (id < 1 || id > critterCount)
                return RowError("CritterData", i, c.id,
                                "critterIds names creature " + std::to_string(id) + ", which does not exist");
    }
    for (size_t i = 0; i < t.costumeDataList.size(); ++i) {
        const CostumeData& c = t.costumeDataList[i];
        if (c.titleId > titleCount)
            return RowError("CostumeData", i, c.id, "title " + std::to_string(c.titleId) + " does not exist");
        if (!ValidCollection(c.collectionId))
            return RowError("CostumeData", i, c.id, "collection " + std::to_string(c.collectionId) + " does not exist");
        // A costume tied to a partner needs at least one creature with the same player number; 0
        // or less means it is tied to none.
        if (c.player > 0 && std::none_of(t.critterDataList.begin(), t.critterDataList.end(),
                                         [&](const CritterData& critter) { return critter.player == c.player; }))
            return RowError("CostumeData", i, c.id, "no creature has player " + std::to_string(c.player));
    }
    for (size_t i = 0; i < t.titleDataList.size(); ++i)
        if (!ValidCollection(t.titleDataList[i].collectionId))
            return RowError("TitleData", i, t.titleDataList[i].id, "collection does not exist");
    for (size_t i = 0; i < t.stampDataList.size(); ++i)
        if (!ValidCollection(t.stampDataList[i].collectionId))
            return RowError("StampData", i, t.stampDataList[i].id, "collection does not exist");
    for (size_t i = 0; i < t.photoFrameDataList.size(); ++i)
        if (!ValidCollection(t.photoFrameDataList[i].collectionId))
            return RowError("PhotoFrameData", i, t.photoFrameDataList[i].id, "collection does not exist");
    for (size_t i = 0; i < t.landDataList.size(); ++i) {
        const LandData& land = t.landDataList[i];
        // Stricter than ValidCollection: 0 is refused too, because every land row is filed under
        // its collection.
        if (land.collectionId < 1 || land.collectionId >= Catalogue::CollectionCount)
            return RowError("LandData", i, land.id,
                            "collection " + std::to_string(land.collectionId) + " does not exist");
        if (land.landId < 1) return RowError("LandData", i, land.id, "land ids start at 1");
        // UpdatePlayerData clamps a saved page between 1 and this value, so a page count below 1
        // would give std::clamp an invalid range.
        if (land.page < 1) return RowError("LandData", i, land.id, "a land has at least one page");
    }
    return {};
}

}  // namespace

Result<Catalogue> Catalogue::Load() {
    Tables tables;
    // The braced list is evaluated in full before the loop starts, so all eight loads run even
    // when an early one fails. The error returned is that of the first failing table in this
    // order.
    for (Status loaded :
         {LoadInto("RegionData", tables.regionDataList), LoadInto("TypeData", tables.typeDataList),
          LoadInto("CritterData", tables.critterDataList), LoadInto("CostumeData", tables.costumeDataList),
          LoadInto("TitleData", tables.titleDataList), LoadInto("StampData", tables.stampDataList),
          LoadInto("PhotoFrameData", tables.photoFrameDataList), LoadInto("LandData", tables.landDataList)})
        if (!loaded) return loaded;
    return Create(std::move(tables));
}

Result<Catalogue> Catalogue::Create(Tables tables) {
    // Id checks come before the reference check, so a gap in the ids is reported ahead of any
    // reference error. Regions, photo frames and lands are left out: their ids may have gaps, and
    // regions are found by searching.
    for (Status checked : {TableCheck::SequentialIds("TypeData", tables.typeDataList),
                           TableCheck::SequentialIds("CritterData", tables.critterDataList),
                           TableCheck::SequentialIds("CostumeData", tables.costumeDataList),
                           TableCheck::SequentialIds("TitleData", tables.titleDataList),
                           TableCheck::SequentialIds("StampData", tables.stampDataList), CheckReferences(tables)})
        if (!checked) return checked;

    Catalogue catalogue;
    catalogue.tables_ = std::move(tables);
    // From here on rows are read through the catalogue's own tables, because the parameter has
    // been moved from.
    const Tables& t = catalogue.tables_;
    for (const CritterData& critter : t.critterDataList) {
        // The lists hold copies, so a row here has a different address from the one GetCritterData
        // returns. Creatures of collection 0 go into no list but can still be found by id and
        // roster number.
        if (critter.collectionId > 0)
            catalogue.critterDataListByGenerations_[static_cast<size_t>(critter.collectionId)].push_back(critter);
        // Assignment overwrites, so when two rows share a roster number the later one wins.
        catalogue.rosterNumberLUT_[critter.rosterNumber] = critter.id;
        catalogue.collectionMaxId_ = std::max(catalogue.collectionMaxId_, critter.collectionId);
    }
    for (const LandData& land : t.landDataList)
        catalogue.landDataListByCollections_[static_cast<size_t>(land.collectionId)].push_back(land);
    catalogue.critterMaxId_ = MaxId(t.critterDataList);
    catalogue.costumeMaxId_ = MaxId(t.costumeDataList);
    catalogue.titleMaxId_ = MaxId(t.titleDataList);
    catalogue.stampMaxId_ = MaxId(t.stampDataList);
    return catalogue;
}

const std::vector<CritterData>& Catalogue::CritterDataListByGeneration(int32_t collectionId) const {
    // A static empty list gives out-of-range ids something to refer to after the call returns.
    static const std::vector<CritterData> none;
    return ValidCollection(collectionId) ? critterDataListByGenerations_[static_cast<size_t>(collectionId)] : none;
}

const std::vector<LandData>& Catalogue::LandDataListByCollection(int32_t collectionId) const {
    static const std::vector<LandData> none;
    return ValidCollection(collectionId) ? landDataListByCollections_[static_cast<size_t>(collectionId)] : none;
}

const CritterData* Catalogue::GetCritterData(int32_t critterId) const {
    // Valid ids run from 1 to the row count, and id 1 is at index 0. The lower bound is tested
    // first, so a negative id never reaches the cast to size_t.
    if (critterId < 1 || static_cast<size_t>(critterId) > tables_.critterDataList.size()) return nullptr;
    return &tables_.critterDataList[static_cast<size_t>(critterId - 1)];
}

const CostumeData* Catalogue::GetCostumeData(int32_t costumeId) const {
    if (costumeId < 1 || static_cast<size_t>(costumeId) > tables_.costumeDataList.size()) return nullptr;
    return &tables_.costumeDataList[static_cast<size_t>(costumeId - 1)];
}

const TypeData* Catalogue::GetTypeData(int32_t typeId) const {
    if (typeId < 1 || static_cast<size_t>(typeId) > tables_.typeDataList.size()) return nullptr;
    return &tables_.typeDataList[static_cast<size_t>(typeId - 1)];
}

const RegionData* Catalogue::GetRegionData(int32_t regionId) const {
    // Region ids are not checked to be sequential, so the table is searched instead of indexed.
    for (const RegionData& region : tables_.regionDataList)
        if (region.id == regionId) return &region;
    return nullptr;
}

int32_t Catalogue::GetRosterNumber(int32_t critterId) const {
    const CritterData* critter = GetCritterData(critterId);
    return critter ? critter->rosterNumber : 0;
}

int32_t Catalogue::GetCritterId(int32_t rosterNumber) const {
    auto found = rosterNumberLUT_.find(rosterNumber);
    return found == rosterNumberLUT_.end() ? 0 : found->second;
}

const CritterData* Catalogue::GetCritterDataByRosterNumber(int32_t rosterNumber) const {
    // An unknown roster number becomes id 0, which GetCritterData turns into nullptr.
    return GetCritterData(GetCritterId(rosterNumber));
}

int Catalogue::GetCritterCollectionNumById(const PlayerData* player, int32_t fromCritterId, int32_t toCritterId) {
    if (!player) return 0;
    int count = 0;
    // Slot 0 stands for no creature, so counting starts at 1. Bounds (0, 0) count every caught id,
    // including ids past the end of the creature table.
    for (size_t i = 1; i < player->critterNumList.size(); ++i) {
        const auto id = static_cast<int64_t>(i);
        if (player->critterNumList[i] > 0 && id >= fromCritterId && (toCritterId <= 0 || id <= toCritterId)) ++count;
    }
    return count;
}

int Catalogue::GetCritterCollectionNumByCollectionId(const PlayerData* player, int32_t collectionId) const {
    if (!player) return 0;
    int count = 0;
    for (const CritterData& critter : CritterDataListByGeneration(collectionId))
        if (IsCaught(*player, static_cast<size_t>(critter.id))) ++count;
    return count;
}

int Catalogue::GetCritterCollectionNumByRosterNumber(const PlayerData* player, int32_t fromRosterNumber,
                                                     int32_t toRosterNumber) const {
    if (!player) return 0;
    int count = 0;
    for (size_t i = 1; i < player->critterNumList.size(); ++i) {
        if (player->critterNumList[i] <= 0) continue;
        // Capping the index keeps the cast to int32_t in range; ids without a row are then
        // skipped, unlike in GetCritterCollectionNumById.
        const CritterData* critter = GetCritterData(static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)));
        if (!critter) continue;
        if (critter->rosterNumber >= fromRosterNumber &&
            (toRosterNumber <= 0 || critter->rosterNumber <= toRosterNumber))
            ++count;
    }
    return count;
}

bool Catalogue::IsCompleteCritterCollection155(const PlayerData* player) {
    // Goes by id, not by collection: all of ids 1 to 155 must be caught, PindleId 152 among them.
    // Without a player the count is 0, so the result is false.
    return GetCritterCollectionNumById(player, 1, FirstCollectionLastId) == FirstCollectionLastId;
}

bool Catalogue::IsCritterCompleted(const PlayerData* player) const {
    return player && GetCritterCollectionNumById(player, 0, 0) >= static_cast<int>(tables_.critterDataList.size());
}

bool Catalogue::IsCompleteCollection(const PlayerData* player, int32_t collectionId) const {
    if (!player || collectionId < 1 || collectionId >= CollectionCount) return false;
    // The target is the fixed number from the header, not the length of the list, so catching 154
    // creatures of collection 1 completes it even if the table holds more.
    return GetCritterCollectionNumByCollectionId(player, collectionId) >=
           CritterNumCollections[static_cast<size_t>(collectionId)];
}

bool Catalogue::IsSnagNewGenerationCritter(const PlayerData* player, int32_t newCollectionId, int32_t offset) const {
    if (!player || newCollectionId < 2 || newCollectionId >= CollectionCount) return false;
    if (!IsCompleteCollection(player, newCollectionId - 1)) return false;
    // Counts catches from all collections. With (2, 1) the total must exceed 154 + 1, so at least
    // 156 are needed.
    return GetCritterCollectionNumById(player, 0, 0) >
           CritterNumCollections[static_cast<size_t>(newCollectionId - 1)] + offset;
}

bool Catalogue::IsSnag(const PlayerData* player, int32_t critterId) {
    return player && critterId >= 0 && IsCaught(*player, static_cast<size_t>(critterId));
}

bool Catalogue::IsSnagPindle(const PlayerData* player) { return IsSnag(player, PindleId); }

const std::vector<CritterData>& Catalogue::GetTargetCritterDataList(const PlayerData* player) const {
    // Collection 1 is offered until ids 1 to 155 are all caught, and also when there is no player;
    // then collection 2, and the whole table once everything is caught.
    if (!IsCompleteCritterCollection155(player)) return critterDataListByGenerations_[1];
    if (IsCritterCompleted(player)) return tables_.critterDataList;
    return critterDataListByGenerations_[2];
}

void Catalogue::UpdatePlayerData(PlayerData& p, int32_t adviceMaxId) const {
    // An unknown creature falls back to the first row with a player number above 0, or to the
    // first row if there is none. With an empty table the id is left alone.
    if (GetCritterData(p.critterId) == nullptr && !tables_.critterDataList.empty()) {
        const auto partner = std::find_if(tables_.critterDataList.begin(), tables_.critterDataList.end(),
                                          [](const CritterData& critter) { return critter.player > 0; });
        p.critterId = partner != tables_.critterDataList.end() ? partner->id : tables_.critterDataList.front().id;
    }
    // Must come before the costume list is padded, since the padding marks the worn costume as
    // owned.
    if (p.costumeId != 0 && GetCostumeData(p.costumeId) == nullptr) p.costumeId = 0;
    // Appends until maxId is a valid index, so a list of 2 with maxId 3 grows to 4. Existing
    // entries are kept, and a maxId of -1 adds nothing.
    auto padTo = [](auto& list, int32_t maxId, auto valueAt) {
        while (static_cast<int64_t>(list.size()) <= maxId) list.push_back(valueAt(list.size()));
    };
    padTo(p.critterNumList, critterMaxId_, [](size_t) { return -1; });
    // Only new entries are set from the worn costume; an entry already in the list keeps its value
    // even if that costume is worn.
    padTo(p.costumeList, costumeMaxId_, [&](size_t j) { return static_cast<int64_t>(j) == p.costumeId; });
    padTo(p.titleList, titleMaxId_, [](size_t) { return false; });
    padTo(p.stampList, stampMaxId_, [](size_t) { return false; });
    padTo(p.adviceList, adviceMaxId, [](size_t) { return 0; });
    for (const StampData& stamp : tables_.stampDataList) {
        if (stamp.id < 0 || static_cast<size_t>(stamp.id) >= p.stampList.size()) continue;
        // Stamps already owned are skipped, so one with a dateNum above 0 is not taken away again.
        if (!p.stampList[static_cast<size_t>(stamp.id)])
            p.stampList[static_cast<size_t>(stamp.id)] = stamp.dateNum <= 0;
    }
    padTo(p.landDataIndexList, collectionMaxId_, [](size_t) { return 0; });
    padTo(p.landDataPageList, collectionMaxId_, [](size_t) { return 1; });
    // Saved lists may be longer than the padding and differ in length, so the loop stops at the
    // shorter one.
    const size_t collections = std::min(p.landDataIndexList.size(), p.landDataPageList.size());
    for (size_t c = 1; c < collections && c < landDataListByCollections_.size(); ++c) {
        const std::vector<LandData>& lands = landDataListByCollections_[c];
        if (lands.empty()) continue;
        int32_t& position = p.landDataIndexList[c];
        // The position is mended first because the next line uses it to find the land whose page
        // count limits the saved page. With 3 pages, a saved page of 5 becomes 3 and 0 becomes 1.
        if (position < 0 || static_cast<size_t>(position) >= lands.size()) position = 0;
        p.landDataPageList[c] = std::clamp(p.landDataPageList[c], 1, lands[static_cast<size_t>(position)].page);
    }
}

}  // namespace core
