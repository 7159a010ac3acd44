/*
 * Tracks the phase of the hold-to-reset gesture and supplies the figures for its effects. Press,
 * Release and CountDownEnded each act from a single phase and return false in any other, so
 * callers can tell whether the step took place.
 */
#include "collection/ResetAllGesture.h"

#include <cmath>

#include "game/GameBalance.h"
#include "platform/base/Random.h"

namespace collection {

bool ResetAllGesture::Press() {
    if (phase_ != Phase::IDLE) return false;
    phase_ = Phase::COUNTING_DOWN;
    return true;
}

bool ResetAllGesture::Release() {
    if (phase_ != Phase::COUNTING_DOWN) return false;
    phase_ = Phase::IDLE;
    return true;
}

bool ResetAllGesture::CountDownEnded() {
    // A countdown end that arrives after Release finds IDLE and starts nothing.
    if (phase_ != Phase::COUNTING_DOWN) return false;
    phase_ = Phase::RESETTING_ALL;
    return true;
}

void ResetAllGesture::ResetAllEnded() { phase_ = Phase::IDLE; }

bool ResetAllGesture::IsLargeExplosion(int32_t stickerCount) {
    return stickerCount >= game::GameBalance::ExplosionStampNum;
}

Point2 ResetAllGesture::FlyOutDirection(Point2 fromCentre) {
    Point2 d = fromCentre;
    auto& random = platform::Random::Cosmetic();
    // A zero direction cannot be normalised and would leave the sticker on the photo.
    while (d.x == 0 && d.y == 0) d = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
    // Dividing by the length leaves only the direction: (3, 4) has length 5 and gives (0.6, 0.8).
    const float length = std::hypot(d.x, d.y);
    return {d.x / length, d.y / length};
}

int32_t ResetAllGesture::FlyOutSpin() { return platform::Random::Cosmetic().Range(-720, 720); }

}  // namespace collection
