/*
 * Shows an eye image that Reset places and sizes from a flat number list, while Update picks a new
 * random scale on a short timer. Reset writes the size and Update the local scale, so the flicker
 * never overwrites the layout.
 */
#include "game/DarkEye.h"

#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiBuilder.h"

namespace game {

DarkEye& DarkEye::Build(platform::scene::Node& parent) {
    platform::ui::UiBuilder eye = platform::ui::UiBuilder(parent).Child("DarkEye").Image("UI/DarkEye.png").NoRaycast();
    return eye.Node().AddComponent<DarkEye>();
}

void DarkEye::Reset(const std::vector<int32_t>& values, size_t offset, float ratio) {
    // A list too short for three values from `offset` leaves the eye unchanged; offset 3 needs six
    // values.
    if (offset + EyeParamNum > values.size()) return;
    auto& rect = GetNode().Rect();
    rect.anchoredPosition = {float(values[offset]) * ratio, float(values[offset + 1]) * ratio};
    const float size = float(values[offset + 2]) * ratio;
    rect.sizeDelta = {size, size};
}

void DarkEye::Update() {
    timer -= platform::scene::Time::deltaTime;
    if (timer > 0.0f) return;
    auto& random = platform::Random::Cosmetic();
    const float scale = random.Range(0.5f, 1.0f);
    GetNode().Rect().localScale = {scale, scale, 1.0f};
    timer = random.Range(0.05f, 0.1f);
}

}  // namespace game
