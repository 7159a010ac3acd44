#pragma once

namespace core {

// Values shared by the detection code.
struct Constants {
    struct Size {
        int width;
        int height;
    };

    // Size to which the mouth region is scaled for the motion analysers.
    static constexpr Size MouthSize{46, 46};
    // Length of the head-pose rollback queue.
    static constexpr int RollBackBuffer = 5;
};

}  // namespace core
