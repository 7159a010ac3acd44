#pragma once

namespace core {

// Independent copies of records, for code that changes a row or record it did not build (the
// album moving a creature row's placement). Records are plain values whose lists are
// std::vector, so a copy owns every nested list; the call says at the call site that nothing is
// shared with the original.
class CopyHelper {
public:
    template <class T>
    static T DeepCopy(const T& record) {
        return record;
    }
};

}  // namespace core
