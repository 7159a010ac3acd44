#pragma once

namespace core {

// Independent copies of records. Records are plain values whose lists are std::vector, so a copy
// already owns every nested list; this names the intent where the original code relied on it.
class CopyHelper {
public:
    template <class T>
    static T DeepCopy(const T& record) {
        return record;
    }
};

}  // namespace core
