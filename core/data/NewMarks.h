#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace core {

// The "new" marks of creatures, costumes, stamps and creature stamps earned since the app
// started, one set of lists per player slot. Memory only: nothing is saved. Ids keep the order
// they were earned in and never appear twice. A slot outside 0 to 2 has no marks.
class NewMarks {
public:
    static constexpr int SlotCount = 3;

    // Marks the creature and its creature stamp. False when the creature was already marked.
    bool AddNewCritterId(int slot, int32_t critterId);
    void AddNewCostumeId(int slot, int32_t costumeId);
    void AddNewStampId(int slot, int32_t stampId);

    bool IsNewCritterId(int slot, int32_t critterId) const;
    bool IsNewCostumeId(int slot, int32_t costumeId) const;
    bool IsNewStampId(int slot, int32_t stampId) const;
    bool IsNewCritterStampId(int slot, int32_t critterId) const;

    void RemoveNewCritterId(int slot, int32_t critterId);
    void RemoveNewCostumeId(int slot, int32_t costumeId);
    void RemoveNewStampId(int slot, int32_t stampId);
    void RemoveNewCritterStampId(int slot, int32_t critterId);

    int GetNewCritterNum(int slot) const;
    int GetNewCostumeNum(int slot) const;
    // The creature marks of a slot in the order earned (the album opens at the last one).
    const std::vector<int32_t>& NewCritterIds(int slot) const;

    // Empties every slot (start-up, data wipe, transfer, restore).
    void Reset();
    // Empties one slot (player deletion).
    void ClearSlot(int slot);

private:
    using Lists = std::array<std::vector<int32_t>, SlotCount>;

    static bool Contains(const Lists& lists, int slot, int32_t id);
    static bool Add(Lists& lists, int slot, int32_t id);
    static void Remove(Lists& lists, int slot, int32_t id);

    Lists newCritterIdList;
    Lists newCostumeIdList;
    Lists newStampIdList;
    Lists newCritterStampIdList;
};

}  // namespace core
