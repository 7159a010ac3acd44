#pragma once

namespace BrushDetection {

// The brushing motion rules over the analysers' averages, as pure functions of the numbers.
namespace MotionRules {

// Hand a, head flow h, mouth m, smoothed hand/head ratio r: any of the five rule rows holds.
bool IsValidBrushingMotion(float a, float h, float m, float r);

// The rule used while the activity network says "brushing", over the fast head H, hand A and
// mouth M speeds.
bool IsBrushMoveWhenDnnActive(float H, float A, float M);

// The hand/head ratio sample for the ratio smoother: 0 when the hand barely moves or the ratio
// is not a finite number, so a stalled head never floods the smoother with infinities.
float HandHeadRatioSample(float hand, float head, float minHand);

}  // namespace MotionRules
}  // namespace BrushDetection
