/*
 * Keeps lists of earned ids per player slot, with a separate set of lists for each kind of mark.
 * The marking, asking and removing methods pick a set and pass it to Add, Contains or Remove,
 * which check the slot. The methods that reach into a list directly check it themselves.
 */
#include "core/data/NewMarks.h"

#include <algorithm>

namespace core {
namespace {

// Tested on the signed value, because the casts to size_t that follow would turn -1 into a huge
// index.
bool ValidSlot(int slot) { return slot >= 0 && slot < NewMarks::SlotCount; }

}  // namespace

bool NewMarks::Contains(const Lists& lists, int slot, int32_t id) {
    if (!ValidSlot(slot)) return false;
    const std::vector<int32_t>& list = lists[static_cast<size_t>(slot)];
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool NewMarks::Add(Lists& lists, int slot, int32_t id) {
    // An id already listed keeps its old place: adding 5, 8, 5 leaves {5, 8}, and the third call
    // returns false.
    if (!ValidSlot(slot) || Contains(lists, slot, id)) return false;
    lists[static_cast<size_t>(slot)].push_back(id);
    return true;
}

void NewMarks::Remove(Lists& lists, int slot, int32_t id) {
    if (!ValidSlot(slot)) return;
    std::vector<int32_t>& list = lists[static_cast<size_t>(slot)];
    // std::remove shifts the kept ids forward in their order and erase cuts the leftover tail; an
    // id that is not listed changes nothing.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

bool NewMarks::AddNewCritterId(int slot, int32_t critterId) {
    // The creature list alone decides the result. While the creature is still marked, a stamp mark
    // removed earlier is not set again. Once the creature mark is gone, adding it returns true
    // even if the stamp mark is still there.
    if (!Add(newCritterIdList, slot, critterId)) return false;
    Add(newCritterStampIdList, slot, critterId);
    return true;
}

void NewMarks::AddNewCostumeId(int slot, int32_t costumeId) { Add(newCostumeIdList, slot, costumeId); }
void NewMarks::AddNewStampId(int slot, int32_t stampId) { Add(newStampIdList, slot, stampId); }

bool NewMarks::IsNewCritterId(int slot, int32_t critterId) const { return Contains(newCritterIdList, slot, critterId); }
bool NewMarks::IsNewCostumeId(int slot, int32_t costumeId) const { return Contains(newCostumeIdList, slot, costumeId); }
bool NewMarks::IsNewStampId(int slot, int32_t stampId) const { return Contains(newStampIdList, slot, stampId); }
bool NewMarks::IsNewCritterStampId(int slot, int32_t critterId) const {
    return Contains(newCritterStampIdList, slot, critterId);
}

void NewMarks::RemoveNewCritterId(int slot, int32_t critterId) { Remove(newCritterIdList, slot, critterId); }
void NewMarks::RemoveNewCostumeId(int slot, int32_t costumeId) { Remove(newCostumeIdList, slot, costumeId); }
void NewMarks::RemoveNewStampId(int slot, int32_t stampId) { Remove(newStampIdList, slot, stampId); }
void NewMarks::RemoveNewCritterStampId(int slot, int32_t critterId) { Remove(newCritterStampIdList, slot, critterId); }

int NewMarks::GetNewCritterNum(int slot) const {
    return ValidSlot(slot) ? static_cast<int>(newCritterIdList[static_cast<size_t>(slot)].size()) : 0;
}

int NewMarks::GetNewCostumeNum(int slot) const {
    return ValidSlot(slot) ? static_cast<int>(newCostumeIdList[static_cast<size_t>(slot)].size()) : 0;
}

const std::vector<int32_t>& NewMarks::NewCritterIds(int slot) const {
    // Static, so the reference returned for an invalid slot stays valid after the call.
    static const std::vector<int32_t> none;
    return ValidSlot(slot) ? newCritterIdList[static_cast<size_t>(slot)] : none;
}

void NewMarks::Reset() { *this = NewMarks(); }

void NewMarks::ClearSlot(int slot) {
    if (!ValidSlot(slot)) return;
    for (Lists* lists : {&newCritterIdList, &newCostumeIdList, &newStampIdList, &newCritterStampIdList})
        (*lists)[static_cast<size_t>(slot)].clear();
}

}  // namespace core
