#pragma once

namespace BrushDetection {

// The brushing motion rules over the analysers' averages, as pure functions of the numbers.
namespace MotionRules {

// Hand a, head flow h, mouth m, smoothed hand/head ratio r: any of the five rule rows holds.
bool IsValidBrushingMotion(float a, float h, float m, float r);

// While the activity network says "brushing", the hand crop must move at least this fast (fast
// hand speed) for a frame to count as brushing. The activity measure sees motion by the mouth
// alone, which a talking mouth gives as well; a brush and the hand holding it move the whole
// hand crop, while a talking mouth moves it (it holds the mouth at half the mouth crop's scale)
// at about 1 to 2.5 on real faces, against 3 to 30 for a brush.
inline constexpr float MinActivityHandSpeed = 3;
// A mouth moving far faster than head and hand weighs three frames' worth of evidence, so it
// asks the same moving hand.
inline constexpr float MinMouthLedHandSpeed = MinActivityHandSpeed;

// The rule used while the activity network says "brushing", over the fast head H, hand A and
// mouth M speeds.
bool IsBrushMoveWhenDnnActive(float H, float A, float M);

// The hand/head ratio sample for the ratio smoother: 0 when the hand barely moves or the ratio
// is not a finite number, so a stalled head never floods the smoother with infinities.
float HandHeadRatioSample(float hand, float head, float minHand);

}  // namespace MotionRules
}  // namespace BrushDetection
