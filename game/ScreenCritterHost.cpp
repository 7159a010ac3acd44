/*
 * Forwards creature sounds to the shared SoundManager, fixing the play settings and passing on
 * only key and loop.
 */
#include "game/ScreenCritterHost.h"

#include "core/services/SoundManager.h"

namespace game {

void ScreenCritterHost::PlaySE(std::string_view key, bool loop) {
    core::SoundManager::Play(key, false, 1.0f, 1.0f, core::SoundManager::PlayModeForce, loop);
}

void ScreenCritterHost::StopSE(std::string_view key) { core::SoundManager::Stop(key); }

}  // namespace game
