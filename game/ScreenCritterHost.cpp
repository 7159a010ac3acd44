#include "game/ScreenCritterHost.h"

#include "core/services/SoundManager.h"

namespace game {

void ScreenCritterHost::PlaySE(std::string_view key, bool loop) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySE(key, false, 1.0f, 1.0f, SoundManager::PlayModeForce, loop);
}

void ScreenCritterHost::StopSE(std::string_view key) {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSE(key);
}

}  // namespace game
