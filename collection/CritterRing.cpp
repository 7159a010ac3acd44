/*
 * Works out the album row to return to and the next creature a detail card moves to.
 */
#include "collection/CritterRing.h"

#include <algorithm>

namespace collection {

// With firstKey 1 and count 40, key 30 gives row 7, while key 40 gives 9 and is capped at 8. Short
// lists give 0.
int32_t CritterRing::ReturnRow(int32_t key, int32_t firstKey, int32_t count) {
    const int32_t row = (key - firstKey) / RowNum;
    return std::max(0, std::min(row, count / RowNum - 2));
}

bool CritterRing::ShowsArrows(const std::vector<int32_t>& critterNumList) {
    return std::count_if(critterNumList.begin(), critterNumList.end(), [](int32_t n) { return n >= 0; }) >= 2;
}

int32_t CritterRing::Step(const std::vector<int32_t>& ring, int32_t current, int direction,
                          const std::function<bool(int32_t)>& isMet) {
    const auto size = static_cast<int64_t>(ring.size());
    const auto found = std::find(ring.begin(), ring.end(), current);
    if (size == 0 || found == ring.end() || direction == 0) return current;
    int64_t at = found - ring.begin();
    for (int64_t steps = 0; steps < size; ++steps) {
        // Adding size keeps a backward step positive: from 0 by -1 in a ring of 5 gives 4.
        at = ((at + direction) % size + size) % size;
        if (isMet(ring[static_cast<size_t>(at)])) return ring[static_cast<size_t>(at)];
    }
    return current;
}

}  // namespace collection
