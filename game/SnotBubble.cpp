/*
 * Runs a tappable bubble from a scale tween, a sound and a particle burst. Build leaves the button
 * off, Reset places the bubble and sets its listener, Breeze starts the snore and the pulse, and
 * Burst or Kill ends both. Placement is written to the component's own node while the tweens scale
 * the child picture, so neither overwrites the other's scale.
 */
#include "game/SnotBubble.h"

#include "core/data/CritterData.h"
#include "game/CritterHost.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;

SnotBubble& SnotBubble::Build(platform::scene::Node& parent, CritterHost& host) {
    platform::ui::UiBuilder root = platform::ui::UiBuilder(parent).Child("SnotBubble").Size(0, 0);
    auto& bubble = root.Node().AddComponent<SnotBubble>();
    bubble.host_ = &host;
    // The bubble grows out of the nose, so it scales about its lower left corner.
    root.Child("Main").Pivot(0.0f, 0.0f).Size(64, 64).Image("UI/SnoreBubble.png").Button().Keep(bubble.button_);
    bubble.main = bubble.button_->GetNode().GetComponent<platform::ui::Image>();
    platform::scene::Node& burst = root.Child("Burst").Pos(32, 32).Node();
    bubble.snotBubbleEffect = &burst.AddComponent<platform::ui::ParticleEmitter>();
    auto& fx = *bubble.snotBubbleEffect;
    fx.playOnAwake = false;
    fx.looping = false;
    fx.duration = 0.3f;
    fx.rateOverTime = 0;
    // With a zero rate and no looping, this burst is the sole source of particles: 12 at once when
    // Play is called.
    fx.bursts = {{0.0f, 12}};
    fx.spread = 360;
    fx.startLifetime = {0.3f, 0.5f};
    fx.startSpeed = {80, 160};
    fx.startSize = {8, 16};
    fx.startColor = fx.startColorMax = {0.85f, 0.95f, 1.0f, 1.0f};
    if (auto dot = platform::render::SpriteCache::Shared().Load("UI/Dot.png"); dot.ok())
        fx.sprite = std::move(dot).value();
    burst.SetActive(false);
    // Growing, it is not tappable yet, but it looks the same.
    bubble.button_->pressedTint = bubble.button_->disabledTint = platform::Color::White();
    bubble.button_->SetInteractable(false);
    return bubble;
}

void SnotBubble::Reset(const core::CritterData& critterData, float scale, std::function<void()> action) {
    const auto& v = critterData.snotBubble;
    if (v.size() < 4) return;
    // The old listener goes even when `action` is empty, so a reused bubble cannot call its
    // previous action.
    button_->onClick.RemoveAllListeners();
    if (action) button_->onClick.AddListener(std::move(action));
    button_->SetInteractable(false);
    auto& rect = GetNode().Rect();
    // Values 40, 60, -1, 10 at scale 0.5 give position (20, 30), a mirrored width of -0.5 and a
    // rotation of 10, which is not scaled.
    rect.anchoredPosition = {float(v[0]) * scale, float(v[1]) * scale};
    rect.localScale = {float(v[2]) * scale, scale, scale};
    rect.localRotationZ = float(v[3]);
    snotBubbleEffect->particleScale = scale * 100.0f;
    snotBubbleEffect->GetNode().SetActive(false);
}

bool SnotBubble::Interactable() const { return button_->Interactable(); }

void SnotBubble::Breeze(bool reset, float duration) {
    // Both kills come before a new tween starts, or two tweens would drive the same scale.
    tween_.Kill();
    Tweens::Kill(main->GetNode());
    host_->PlaySE(SnoreSound, true);
    platform::scene::Node& node = main->GetNode();
    node.SetActive(true);
    // May run as the growth's completion callback, after Breeze has returned, so `duration` is
    // copied. The button is switched on nowhere else, which keeps a freshly reset bubble
    // untappable until it has grown.
    auto pulse = [this, &node, duration] {
        button_->SetInteractable(true);
        tween_ = NodeTweens::DOScale(node, 0.8f, duration)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, platform::tween::LoopType::Yoyo);
    };
    if (!reset) {
        node.Rect().localScale = {1, 1, 1};
        pulse();
        return;
    }
    node.Rect().localScale = {0, 0, 0};
    // Growing takes twice the pulse's half period: with a duration of 0.5 it lasts 1.0, then the
    // scale goes from 1 to 0.8 in 0.5 and back in 0.5.
    tween_ = NodeTweens::DOScale(node, 1.0f, 2.0f * duration).OnComplete(pulse);
}

void SnotBubble::Burst() {
    host_->PlaySE(BurstSound);
    Kill();
    main->GetNode().SetActive(false);
    // Reset leaves the effect's node inactive, so it is activated before Play; clearing first
    // starts a repeated burst from no particles.
    snotBubbleEffect->GetNode().SetActive(true);
    snotBubbleEffect->StopAndClear();
    snotBubbleEffect->Play();
}

void SnotBubble::Kill() {
    host_->StopSE(SnoreSound);
    button_->SetInteractable(false);
    tween_.Kill();
    Tweens::Kill(main->GetNode());
}

// Shifts add up until the next Reset with a full row sets the position afresh.
void SnotBubble::AdjustPostion(float dx, float dy) { GetNode().Rect().anchoredPosition += platform::Vec2{dx, dy}; }

// The growth's callback holds `this`, so the tween must not outlive the component.
void SnotBubble::OnDestroy() { tween_.Kill(); }

}  // namespace game
