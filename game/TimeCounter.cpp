/*
 * Builds the countdown display and keeps it in step with the time. SetTime passes the seconds to
 * value_, and when that reports a redraw it starts or stops the pulse, refills the ring and
 * rewrites the digits. The pulse scales body while Show and Hide scale the component's own node,
 * so the two animations never write the same scale. Build must come first, because the other
 * methods work through the label, ring and body it stores.
 */
#include "game/TimeCounter.h"

#include <algorithm>
#include <cmath>

#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::FillMethod;
using platform::ui::FillOrigin;
using platform::ui::UiBuilder;

namespace {

// The digits' own colours, and the red they pulse to.
constexpr Color Normal = Color::White();
constexpr Color Pulse{1, 0, 0, 1};
constexpr Color RingColor{1.0f, 0.82f, 0.2f, 1.0f};
// The digits' largest size, and their box's distance from the plate's edge (inside the ring).
constexpr float DigitSize = 62;
constexpr float DigitInset = 30;

}  // namespace

TimeCounter& TimeCounter::Build(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("TimeCounter").Anchor(Anchor::TopRight).Pos(-90, -90).Size(150, 150);
    // The component is added before the children because each Keep below stores a child in one of
    // its fields.
    auto& counter = root.Node().AddComponent<TimeCounter>();
    UiBuilder body = root.Child("Body").Anchor(Anchor::Stretch).Keep(counter.body);
    body.Child("Plate").Anchor(Anchor::Stretch).Image("Game/Time/Plate.png").NoRaycast();
    // The ring runs clockwise from the top and empties as the session's time runs out.
    body.Child("Ring")
        .Anchor(Anchor::Stretch)
        .Inset(6, 6, 6, 6)
        .Image("Game/Time/Ring.png", RingColor)
        .Fill(FillMethod::Radial360, FillOrigin::Top, 1.0f)
        .NoRaycast()
        .Keep(counter.ring);
    // The digits stay on one line inside the ring: three of them ("120") shrink to fit where two
    // keep the full size.
    body.Child("Label")
        .Anchor(Anchor::Stretch)
        .Inset(DigitInset, DigitInset, DigitInset, DigitInset)
        .Label("", DigitSize, Normal)
        .Keep(counter.label);
    counter.label->raycastTarget = false;
    counter.label->SetWordWrap(false);
    counter.label->SetAutoSize(true);
    // Auto-sizing picks between 31 and 62 for a box 90 wide: the root's 150 less an inset of 30 on
    // both sides.
    counter.label->fontSizeMax = DigitSize;
    counter.label->fontSizeMin = DigitSize / 2;
    if (auto digits = Util::GetDigitSprites(); digits.ok()) counter.label->SetSpriteSet(std::move(digits).value());
    return counter;
}

void TimeCounter::Init() {
    Rewind();
    Hide(true);
}

bool TimeCounter::IsPulsing() const { return sequence.IsPlaying(); }

// Back to rest. The sequence is killed first, or its next step would overwrite the colour and
// scale set here.
void TimeCounter::Rewind() {
    sequence.Kill();
    label->SetColor(Normal);
    body->Rect().localScale = {1, 1, 1};
}

// The ring moves only when the whole second changes. After a forced 60, a time of 44.9 shows 45
// and fills 44.9 / 60, about 0.75; 44.5 still rounds up to 45 and returns early.
void TimeCounter::SetTime(float seconds, bool force) {
    if (force) fullTime_ = seconds;
    if (!value_.SetTime(seconds, force)) return;
    const int32_t n = value_.timeInt();
    if (!value_.Pulsing()) {
        Rewind();
    } else if (!sequence.IsPlaying()) {
        // Plain and full size, then red and large twice a second, without end.
        Rewind();
        platform::ui::Label* text = label;
        auto tint = Tweens::To<Color>([text] { return text->GetColor(); },
                                      [text](const Color& c) { text->SetColor(c); }, Pulse, 0.25f)
                        .SetEase(Ease::InQuad)
                        .SetLoops(2, LoopType::Yoyo);
        auto grow = NodeTweens::DOScale(*body, 1.2f, 0.25f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
        sequence = Tweens::CreateSequence();
        sequence.Append(tint).Join(grow);
        // The loop has no end of its own, so IsPlaying keeps later seconds from restarting the
        // pulse until Rewind kills it.
        sequence.SetLoops(-1).SetTarget(GetNode());
    }
    // A full time of 0 gives infinity or NaN here, which the next line turns into an empty ring.
    const float share = seconds / fullTime_;
    ring->fillAmount = fullTime_ > 0 && std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
    Util::SetSpriteNumber(*label, n);
}

void TimeCounter::Show() {
    GetNode().SetActive(true);
    if (sequence.IsPlaying()) return;
    showTween_.Kill();
    showTween_ = NodeTweens::DOScale(GetNode(), 1.0f, 0.3f).SetEase(Ease::OutBack);
}

void TimeCounter::Hide(bool immediate) {
    showTween_.Kill();
    Tweens::Kill(GetNode());
    auto done = [this] {
        GetNode().SetActive(false);
        Rewind();
    };
    if (immediate) {
        // Zero scale matches the end of the animated hide, so the next Show grows from nothing
        // either way.
        GetNode().Rect().localScale = {0, 0, 0};
        done();
        return;
    }
    showTween_ = NodeTweens::DOScale(GetNode(), 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete(done);
}

// The tweens hold pointers to this component and its label, so they must not outlive it.
void TimeCounter::OnDestroy() {
    sequence.Kill();
    showTween_.Kill();
}

}  // namespace game
