#pragma once

namespace platform::camera {

// A frame size in pixels, width x height.
struct Resolution {
    int width = 0;
    int height = 0;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

}  // namespace platform::camera
