#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace collection {

// The album's 4-column list and the detail card's ring of creatures.
class CritterRing {
public:
    static constexpr int32_t RowNum = 4;
    static constexpr int32_t LastFirstGenerationNumber = 151;

    static int32_t RowCount(int32_t count) { return (count + RowNum - 1) / RowNum; }
    // The row the list jumps to when coming back from a creature's card: `key` and `firstKey` are
    // ids in collection 1 and roster numbers otherwise. Capped so the list still fills the view.
    static int32_t ReturnRow(int32_t key, int32_t firstKey, int32_t count);
    // Collection 1 hides the numbers of the creatures added after the first generation.
    static bool HidesListNumber(int32_t collectionId, int32_t rosterNumber) {
        return collectionId <= 1 && rosterNumber > LastFirstGenerationNumber;
    }
    static bool HidesCardNumber(int32_t collectionId, int32_t critterId) {
        return collectionId == 1 && critterId > LastFirstGenerationNumber;
    }
    // The card's arrows show when at least two creatures of the whole roster were met.
    static bool ShowsArrows(const std::vector<int32_t>& critterNumList);

    // From `current` in the ring (roster numbers, ascending) steps by `direction`, wrapping, to
    // the next creature that was met. Comes back to `current` when no other one was.
    static int32_t Step(const std::vector<int32_t>& ring, int32_t current, int direction,
                        const std::function<bool(int32_t rosterNumber)>& isMet);
};

}  // namespace collection
