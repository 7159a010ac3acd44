#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace platform {

// For an animation made of `count` parts that each end on their own: returns the step every part
// calls when it ends; `action` runs once, at the count-th call. Copies of the step share the count,
// and calls past the count do nothing. `count` is at least 1.
//
//   auto done = WhenAll(2, std::move(action));
//   NodeTweens::DOScale(box, 1.0f, 0.3f).OnComplete(done);
//   note.Show(done, 0.3f);
inline std::function<void()> WhenAll(int count, std::function<void()> action) {
    auto left = std::make_shared<int>(count);
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return [left, shared] {
        if (--*left == 0 && *shared) (*shared)();
    };
}

}  // namespace platform
