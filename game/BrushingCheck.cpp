/*
 * Grades one frame of brushing by speed and face size and rations the hints that follow from it.
 * Frame counts the timer down and names a hint; the caller then asks TakeBrushHint whether it may
 * show. Both work on hintBrushTimer_, which a good frame outside the costume preview refills.
 */
#include "game/BrushingCheck.h"

#include "game/HintRules.h"

namespace game {

BrushingCheck::Verdict BrushingCheck::Frame(Mode mode, float s, float f, int32_t shownHintId, float dt,
                                            const GameBalance& gb) {
    if (hintBrushTimer_ > 0) hintBrushTimer_ -= dt;
    const float speedOut = static_cast<float>(gb.BrushSpeedOut);
    const float speedMax = static_cast<float>(gb.BrushSpeedMax);
    const float faceMin = static_cast<float>(gb.FaceSizeRatioMin);
    const float faceMax = static_cast<float>(gb.FaceSizeRatioMax);
    Verdict v;
    switch (mode) {
        case Mode::CostumePreview:
            // The preview leaves the hint timer alone.
            v.good = speedOut <= s && s <= speedMax && faceMin <= f && f <= faceMax;
            return v;
        case Mode::Tutorial:
            // Face size does not count while the child learns.
            if (s < speedOut) {
                v.hint = HintRules::ID_Tutorial_BrushOut;
                return v;
            }
            break;
        case Mode::Gameplay:
            if (s < speedOut) v.hint = HintRules::ID_BrushOut;
            else if (s > speedMax) v.hint = HintRules::ID_BrushFast;
            else if (f < faceMin) v.hint = HintRules::ID_FaceFar;
            else if (f > faceMax) v.hint = HintRules::ID_FaceNear;
            if (v.hint != 0) return v;
            // Read before the refill below: the hint hides only if the timer had already run out,
            // not on every good frame.
            v.hideBrushHint = hintBrushTimer_ <= 0 &&
                              (shownHintId == HintRules::ID_BrushOut || shownHintId == HintRules::ID_BrushFast ||
                               shownHintId == HintRules::ID_FaceFar || shownHintId == HintRules::ID_FaceNear);
            break;
    }
    v.good = true;
    hintBrushTimer_ = gb.BrushOutInterval;
    return v;
}

bool BrushingCheck::TakeBrushHint() {
    // Only -1 to 0 grants a hint. The -2 set here lies outside that window and Frame does not
    // count it down, so repeats are refused until a good frame.
    if (hintBrushTimer_ < -1 || hintBrushTimer_ > 0) return false;
    hintBrushTimer_ = -2;
    return true;
}

}  // namespace game
