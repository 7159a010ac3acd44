/*
 * Shows a busy overlay whose highlighted dot walks round a ring while swelling and changing
 * colour. Create builds the nodes and hides them; Show fades the overlay in and then grows the
 * ring, and Hide does the reverse. Update runs the walk by itself on a timer, one pulse at a time.
 * ring_ holds the tween that scales the whole ring and sequence the pulse of the single dot, so
 * the two can be stopped separately.
 */
#include "core/ui/Loading.h"

#include <cmath>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::Color;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr int LoadingLayer = 600;
constexpr float RingRadius = 62.0f;
constexpr float DotSize = 26.0f;
constexpr float RingY = 50.0f;

}  // namespace

Loading& Loading::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Loading");
    root.Anchor(Anchor::Stretch)
        .Layer(LoadingLayer)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.2f)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    Loading& loading = root.Node().AddComponent<Loading>();
    loading.colorList = {UIStyle::ButtonColor(UIStyle::ColorIndexNormal), UIStyle::ButtonColor(UIStyle::ColorIndexSub),
                         Color::FromRgba255(255, 130, 160), Color::FromRgba255(120, 200, 90)};
    root.Child("Backdrop").Anchor(Anchor::Stretch).Image(Color(0, 0, 0, 0.45f));
    UiBuilder card = root.Child("Card");
    card.Size(300, 320).Image(UIStyle::PanelSprite).NoRaycast();
    UiBuilder ring = card.Child("Dots");
    // The ring sits high enough that its swelling dot (twice a dot's size) stays clear of two
    // lines of text under it.
    ring.Pos(0, RingY).Size(2 * RingRadius + DotSize, 2 * RingRadius + DotSize).Keep(loading.dots);
    // Nine dots round the ring, the first at the top; the highlighted one stands on the first.
    for (int i = 0; i < DotNum; ++i) {
        // Sine for x and cosine for y put angle 0 at the top and go clockwise: dot 1, at 40
        // degrees, sits at about (39.9, 47.5).
        const float angle = float(i) * 2.0f * 3.14159265f / DotNum;
        ring.Child("Dot" + std::to_string(i))
            .Pos(RingRadius * std::sin(angle), RingRadius * std::cos(angle))
            .Size(DotSize, DotSize)
            .Image(UIStyle::CircleSprite, Color::FromRgba255(205, 225, 235))
            .NoRaycast();
    }
    ring.Child("Dot")
        .Pos(0, RingRadius)
        .Size(DotSize, DotSize)
        .Image(UIStyle::CircleSprite)
        .NoRaycast()
        .Keep(loading.dot);
    UIStyle::Text(card.Child("Label").Anchor(Anchor::Bottom).Pos(0, 50).Size(280, 60), "", 30.0f)
        .NoRaycast()
        .Keep(loading.label);
    loading.Init();
    return loading;
}

// Puts the walk back on the first dot and first colour and hides without animation, which is how
// Create leaves a new overlay.
void Loading::Init() {
    rotationZ = 0;
    colorIndex = 0;
    Hide({}, 0.0f, true);
}

// Called before each new ring animation, so that a late Hide cannot go on shrinking a ring that
// Show is growing, or the other way round.
void Loading::StopRing() {
    ring_.Kill();
    if (dots) Tweens::Kill(*dots.Get());
}

void Loading::Show(std::string str, std::function<void()> action) {
    SoundManager::Play("Se_Ui_Notice");
    if (label) {
        label->GetNode().SetActive(!str.empty());
        if (!str.empty()) Util::SetText(*label.Get(), std::move(str));
    }
    // Lets the next Update start a pulse at once instead of waiting out the rest of an old
    // interval.
    timer = 0;
    StopRing();
    // The ring grows only after the fade-in has ended, and action waits for both.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)] {
        if (!dots) return;
        ring_ = NodeTweens::DOScale(*dots.Get(), 1.0f, 0.2f).OnComplete(action);
    });
}

void Loading::Hide(std::function<void()> action, float delay, bool soon) {
    StopRing();
    sequence.Kill();
    if (soon || !dots) {
        // Leaves the ring at zero, where the next Show starts growing it.
        if (dots) dots->Rect().localScale = {0, 0, 0};
        Util::PlayTweenAnimations(GetNode(), "Hide", {}, true);
        if (action) action();
        return;
    }
    ring_ = NodeTweens::DOScale(*dots.Get(), 0.0f, 0.2f).SetDelay(delay).OnComplete([this, action = std::move(action)] {
        Util::PlayTweenAnimations(GetNode(), "Hide", action);
    });
}

void Loading::Update() {
    timer -= platform::scene::Time::deltaTime;
    if (timer > 0 || !dots || !dot || colorList.empty()) return;
    // Turning the whole ring carries the highlighted child along. One step of 40 degrees is 360 /
    // 9, so the plain dots land on each other's places and only the highlighted one seems to move.
    dots->Rect().localRotationZ = -rotationZ;
    rotationZ += 40.0f;
    if (rotationZ >= 360.0f) rotationZ -= 360.0f;
    platform::ui::Image& image = *dot.Get();
    Node& node = image.GetNode();
    // A pulse lasts about 0.39 s of the 0.4 s interval; should one be cut short, this reset keeps
    // the next from starting half swollen or tinted.
    image.color = Color::White();
    node.Rect().localScale = {1, 1, 1};
    sequence.Kill();
    // The modulo keeps the index valid even if the public colorList has been replaced by a shorter
    // one.
    const Color next = colorList[size_t(colorIndex) % colorList.size()];
    const auto colorTo = [&image](Color c, float duration) {
        return Tweens::To<Color>([&image] { return image.color; }, [&image](const Color& v) { image.color = v; }, c,
                                 duration);
    };
    sequence = Tweens::CreateSequence();
    sequence.Append(NodeTweens::DOScale(node, 2.0f, 0.2f).SetEase(Ease::OutQuad))
        .Join(colorTo(next, 0.2f).SetEase(Ease::OutQuad))
        .AppendCallback([this] { colorIndex = (colorIndex + 1) % static_cast<int>(colorList.size()); })
        .Append(NodeTweens::DOScale(node, 1.0f, 0.1904762f).SetEase(Ease::InQuad))
        .Join(colorTo(Color::White(), 0.1904762f).SetEase(Ease::InQuad));
    sequence.SetTarget(node);
    // Adding instead of assigning carries the overshoot: a pulse that starts 0.01 s late leaves
    // 0.39 s to the next, which holds the average pace.
    timer += Interval;
}

}  // namespace core
