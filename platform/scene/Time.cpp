/*
 * Restores every field of the shared clock; the numbers repeat the header's initialisers, so
 * change both together.
 */
#include "platform/scene/Time.h"

namespace platform::scene {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    time = 0.0;
    unscaledTime = 0.0;
    fixedTime = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
}

}  // namespace platform::scene
