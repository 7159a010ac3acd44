#pragma once

namespace BrushDetection {

// Where recognised brush strokes go: the brushing session implements it (its ShootPower).
class StrokeSink {
public:
    virtual ~StrokeSink() = default;
    virtual void ShootPower() = 0;
};

}  // namespace BrushDetection
