/*
 * Animates a wipe material's value from 0 to 1, both to cover the screen and to uncover it; the
 * inverse parameter tells the two apart. Create leaves the node inactive, Show activates it, and
 * the end of Hide deactivates it again. One tween handle serves both directions, so a new call
 * replaces the running wipe, and uncovering_ records whether that wipe was an uncovering one.
 */
#include "core/ui/Transition.h"

#include "core/ui/UIStyle.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::Color;
using platform::render::Material;
using platform::tween::Tweens;

namespace {

constexpr int TransitionLayer = 400;

}  // namespace

Transition& Transition::Create(platform::scene::Node& parent) {
    platform::ui::UiBuilder root = platform::ui::UiBuilder(parent).Child("Transition");
    root.Anchor(platform::ui::Anchor::Stretch).Layer(TransitionLayer).Image(Color::White());
    root.Made<platform::ui::Image>().SetMaterial(
        Material::Create(platform::render::MaterialEffect::Wipe, "Transition"));
    Transition& transition = root.Node().AddComponent<Transition>();
    // Game, creature album, costume screen.
    transition.colorList = {UIStyle::ButtonColor(UIStyle::ColorIndexNormal),
                            UIStyle::ButtonColor(UIStyle::ColorIndexSub), Color::FromRgba255(255, 130, 160)};
    transition.Init();
    return transition;
}

void Transition::Init() {
    if (auto* image = GetComponent<platform::ui::Image>()) material = image->GetMaterial();
    // A material is made even when there is no image to carry it, because the other methods use it
    // without a null check.
    if (!material) {
        material = Material::Create(platform::render::MaterialEffect::Wipe, "Transition");
        if (auto* image = GetComponent<platform::ui::Image>()) image->SetMaterial(material);
    }
    Hide({}, false, true);
}

// An index outside colorList is logged and the previous colour stays.
void Transition::Reset(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(colorList.size())) {
        platform::Log::Warning("Transition: no colour " + std::to_string(colorIndex));
        return;
    }
    material->SetColor(Material::WipeColor, colorList[size_t(colorIndex)]);
}

// Also puts the value back to 0, so it must run before the tween is made; otherwise a wipe that
// follows a finished one would start at 1 and show no motion.
void Transition::SetDirection(bool reverse, float inverse) {
    material->SetVector(Material::WipeDir, {reverse ? -1.0f : 1.0f, 0, 0, 0});
    material->SetFloat(Material::WipeInverse, inverse);
    material->SetFloat(Material::WipeValue, 0.0f);
}

void Transition::Show(std::function<void()> action, bool reverse) {
    value_.Kill();
    uncovering_ = false;
    GetNode().SetActive(true);
    SetDirection(reverse, 1.0f);
    platform::render::Material* m = material.get();
    value_ = Tweens::To<float>([m] { return m->GetFloat(Material::WipeValue); },
                               [m](float v) { m->SetFloat(Material::WipeValue, v); }, 1.0f, WipeDuration)
                 .SetTarget(GetNode())
                 .OnComplete(std::move(action));
}

void Transition::Hide(std::function<void()> action, bool reverse, bool soon) {
    value_.Kill();
    // Read before the flag is overwritten: an immediate hide that cuts an uncovering wipe short
    // still owes the onUncovered call, while one on a covered or hidden screen, as in Init, makes
    // none.
    const bool wasUncovering = uncovering_;
    uncovering_ = !soon;
    if (soon) {
        GetNode().SetActive(false);
        if (action) action();
        if (wasUncovering && onUncovered) onUncovered();
        return;
    }
    SetDirection(reverse, 0.0f);
    // This call is separate from value_, so killing the wipe's tween does not cancel it.
    if (action) Tweens::DelayedCall(*this, HideCallbackDelay, std::move(action), true);
    platform::render::Material* m = material.get();
    platform::scene::Node* node = &GetNode();
    value_ = Tweens::To<float>([m] { return m->GetFloat(Material::WipeValue); },
                               [m](float v) { m->SetFloat(Material::WipeValue, v); }, 1.0f, WipeDuration)
                 .SetTarget(GetNode())
                 .OnComplete([this, node] {
                     // The node and the flag are settled before onUncovered runs, so a handler may
                     // call Show at once without its wipe being switched off afterwards.
                     node->SetActive(false);
                     uncovering_ = false;
                     if (onUncovered) onUncovered();
                 });
}

}  // namespace core
