/*
 * Accepts or refuses photo requests by comparing each priority with those already accepted.
 */
#include "game/CandidatePhotos.h"

#include <algorithm>

namespace game {

bool CandidatePhotos::Request(int32_t priority, bool once, bool photoAllowed) {
    if (!photoAllowed) return false;
    if (once && std::find(priorityList_.begin(), priorityList_.end(), priority) != priorityList_.end()) return false;
    if (priorityList_.size() > 3) {
        std::sort(priorityList_.begin(), priorityList_.end());
        // With 2, 3, 5 and 5 taken, 2 passes and 1 does not.
        if (priority < priorityList_.front()) return false;
    }
    priorityList_.push_back(priority);
    return true;
}

}  // namespace game
