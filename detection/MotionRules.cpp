/*
 * Decides from a few motion figures whether a movement looks like brushing. The functions keep no
 * state, and their thresholds are inclusive unless written with a strict comparison.
 */
#include "detection/MotionRules.h"

#include <cmath>

namespace BrushDetection::MotionRules {

// Any one rule is enough: a 2.5, h 0.3, m 10, r 8 fails the first two and passes the third.
bool IsValidBrushingMotion(float a, float h, float m, float r) {
    if (a >= 7 && (h == 0 || (m >= 20 && r >= 4.5f))) return true;
    if (a >= 2 && a <= 7 && r >= 14) return true;
    if (a >= 0.2f && a <= 3 && h >= 0.15f && h <= 0.5f && m >= 5 && m <= 40 && r >= 7 && r <= 10) return true;
    if (a >= 3 && a <= 7 && h >= 0.5f && h <= 2 && m >= 10 && m <= 40 && r >= 2 && r <= 5) return true;
    if (a >= 3 && a <= 10 && h >= 0.4f && h <= 1.5f && m >= 8 && m <= 40 && r >= 7 && r <= 40) return true;
    return false;
}

bool IsBrushMoveWhenDnnActive(float H, float A, float M) {
    // Written as a negation so that a NaN is refused too.
    if (!(A >= MinActivityHandSpeed)) return false;
    const float ratio = A / H;
    // An infinite ratio (a still head under a moving hand) goes on; only NaN stops here.
    if (std::isnan(ratio) || ratio <= 0.2f) return false;
    const float headOverMouth = H / M;
    if (H >= 18 && M >= 25 && headOverMouth >= 0.7f && headOverMouth <= 1 && H <= 26) return false;
    if (M >= 40 && M >= 2 * (H + A)) return false;
    if (H >= 80 && A >= 80) return false;
    const float b = (H + A) / M;
    if (M >= 4 && b <= 1) return true;
    // A hand well ahead of the head gets a looser limit: H 4, A 8, M 11 gives ratio 2 and b about
    // 1.09, which passes.
    return ratio >= 1.5f && M >= 4 && b <= 1.2f;
}

float HandHeadRatioSample(float hand, float head, float minHand) {
    if (hand <= minHand) return 0;
    const float ratio = hand / head;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

}  // namespace BrushDetection::MotionRules
