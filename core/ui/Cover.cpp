/*
 * Builds a ball from two halves and animates it shutting, turning and opening. Create lays out the
 * halves and leaves them open; Close switches the node on and brings both to the seam, and Open
 * moves them apart and switches it off. Each movement takes an action to run at its end, which is
 * how a caller chains the steps. A duration of 0 or less in Open and Close places the halves at
 * once.
 */
#include "core/ui/Cover.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::Color;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::RotateMode;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr int CoverLayer = 300;
const Color CoralColor = Color::FromRgba255(255, 123, 107);
const Color SeamColor = Color::FromRgba255(60, 60, 60);

}  // namespace

Cover& Cover::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Cover");
    root.Anchor(Anchor::Stretch).Layer(CoverLayer);
    Cover& cover = root.Node().AddComponent<Cover>();
    const float h = Util::canvasSizeDelta.y;
    // Twice the long side wide, so that no corner of the screen shows while the ball turns.
    const float w = 2.0f * std::max(Util::canvasSizeDelta.x, Util::canvasSizeDelta.y);
    // The pivots lie on the facing edges, coral's bottom and white's top, so the halves meet when
    // both stand at y 0.
    root.Child("Coral").Pivot(0.5f, 0.0f).Size(w, h).Image(UIStyle::PanelSprite, CoralColor).Keep(cover.coral_);
    UiBuilder white = root.Child("White");
    white.Pivot(0.5f, 1.0f).Size(w, h).Image(UIStyle::PanelSprite).Keep(cover.white_);
    white.Child("Seam")
        .Anchor(Anchor::StretchTop)
        .Pos(0, 0)
        .Size(0, 34)
        .Image(UIStyle::BarSprite, SeamColor)
        .NoRaycast()
        .With([](UiBuilder& seam) { seam.Node().Rect().pivot.y = 0.5f; });
    // The button is a child of the white half, centred on its top edge, so it travels with that
    // half and reaches over the coral one.
    UiBuilder button = white.Child("Button");
    button.Anchor(Anchor::Top)
        .Pivot(0.5f, 0.5f)
        .Pos(0, 0)
        .Size(210, 210)
        .Image(UIStyle::CircleSprite, SeamColor)
        .NoRaycast();
    button.Child("Ring").Size(158, 158).Image(UIStyle::CircleSprite).NoRaycast();
    button.Child("Core").Size(92, 92).Image(UIStyle::CircleSprite, Color::FromRgba255(225, 232, 238)).NoRaycast();
    // Must follow the Keep calls: without both halves Open returns early and the new cover would
    // stay active.
    cover.Init();
    return cover;
}

// This is the coral half's full height, which Create set to the canvas height. On a canvas 1080
// high it gives 1080, and Open moves the halves to 540 and -540.
float Cover::HalfHeight() const { return coral_ ? coral_->Rect().sizeDelta.y : 0.0f; }

void Cover::Open(std::function<void()> action, float duration) {
    // When a half is gone nothing moves and the action does not run.
    if (!coral_ || !white_) return;
    Tweens::Kill(*coral_.Get());
    Tweens::Kill(*white_.Get());
    const float h = HalfHeight();
    auto opened = [this, action = std::move(action)] {
        // Switched off before the action runs, so an action that calls Close can switch the cover
        // on again.
        GetNode().SetActive(false);
        if (action) action();
    };
    if (duration <= 0) {
        coral_->Rect().anchoredPosition = {0, h / 2};
        white_->Rect().anchoredPosition = {0, -h / 2};
        opened();
        return;
    }
    NodeTweens::DOAnchorPosY(*coral_.Get(), h / 2, duration).SetEase(Ease::InQuad);
    // Both halves take the same time, so only one tween carries the completion and the action runs
    // once.
    NodeTweens::DOAnchorPosY(*white_.Get(), -h / 2, duration).SetEase(Ease::InQuad).OnComplete(std::move(opened));
}

void Cover::Close(std::function<void()> action, float duration) {
    if (!coral_ || !white_) return;
    // Open left the node inactive, so it has to be active before the halves move.
    GetNode().SetActive(true);
    // Also ends a turn or shake still running on the ball itself, which Open leaves alone.
    Tweens::Kill(GetNode());
    Tweens::Kill(*coral_.Get());
    Tweens::Kill(*white_.Get());
    if (duration <= 0) {
        coral_->Rect().anchoredPosition = {0, 0};
        white_->Rect().anchoredPosition = {0, 0};
        if (action) action();
        return;
    }
    NodeTweens::DOAnchorPosY(*coral_.Get(), 0.0f, duration).SetEase(Ease::InQuad);
    NodeTweens::DOAnchorPosY(*white_.Get(), 0.0f, duration)
        .SetEase(Ease::InQuad)
        .OnComplete([this, duration, action = std::move(action)] {
            // The shake starts after the halves meet and lasts as long again, so with 0.5 seconds
            // the action comes after about 1 second. An immediate close has neither sound nor
            // shake.
            SoundManager::Play("Se_Sys_BallClose");
            NodeTweens::DOShakeAnchorPos(GetNode(), duration, 5.0f, 10, 90.0f, true).OnComplete(action);
        });
}

void Cover::Rotate(float rotation, std::function<void()> action, float duration) {
    SoundManager::Play(newGenerationSound ? "Se_Sys_BallRotate_v2" : "Se_Sys_BallRotate");
    // The angle is added to the present one: two turns of 180 end at 360, and Reset brings it back
    // to 0.
    NodeTweens::DOLocalRotateZ(GetNode(), rotation, duration, RotateMode::Relative)
        .SetEase(Ease::InQuad)
        .OnComplete(std::move(action));
}

void Cover::Reset() {
    GetNode().Rect().localRotationZ = 0;
    // Duration 0 places the halves and hides the cover before this returns.
    Open({}, 0.0f);
}

void Cover::Init() { Reset(); }

}  // namespace core
