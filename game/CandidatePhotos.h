#pragma once

#include <cstdint>
#include <vector>

namespace game {

// Which moments of play become candidate photos. The first four requests are always taken;
// later ones only when their priority is at least the lowest taken so far. Once-only
// priorities are taken at most once per session.
class CandidatePhotos {
public:
    // Stand-by.
    void Clear() { priorityList_.clear(); }
    // True when the detection should store a candidate photo for this request.
    bool Request(int32_t priority, bool once, bool photoAllowed);

    const std::vector<int32_t>& priorityList() const { return priorityList_; }

private:
    std::vector<int32_t> priorityList_;
};

}  // namespace game
