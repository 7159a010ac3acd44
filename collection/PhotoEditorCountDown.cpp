/*
 * Builds a small captioned box with a ring under it, and runs a numeric countdown in the ring
 * before calling back. Create wires the nodes and Init must follow it to set the caption and put
 * the box away. Show then resets everything and plans the whole run as one sequence, whose last
 * step shrinks the box and runs the caller's callback. Hide cuts that sequence short but ends
 * through the same closing code, so its own callback runs instead of the one given to Show.
 */
#include "collection/PhotoEditorCountDown.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "game/GameBalance.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

namespace {

constexpr float CaptionSize = 34.0f;
constexpr float NumberSize = 130.0f;
// Each number pops in at twice its size and wobbles: the ring's centre hangs this far under the
// caption's box, so that even then the number stays clear of the caption.
constexpr float NumberDrop = 150.0f;

}  // namespace

PhotoEditorCountDown& PhotoEditorCountDown::Create(platform::scene::Node& parent) {
    UiBuilder box = UiBuilder(parent).Child("PhotoEditorCountDown");
    box.Anchor(Anchor::Top).Pos(0, -140).Size(620, 58).Image(core::UIStyle::PanelSprite).NoRaycast();
    auto& countDown = box.Node().AddComponent<PhotoEditorCountDown>();
    countDown.label_ = &core::UIStyle::Text(box.Child("Label").Anchor(Anchor::Stretch).Size(-40, -20), "", CaptionSize)
                            .NoRaycast()
                            .Made<platform::ui::Label>();
    // The caption is one line in every language: a long one shrinks.
    core::UIStyle::FitText(countDown.label_, CaptionSize);
    UiBuilder number = box.Child("CountDown");
    number.Anchor(Anchor::Bottom)
        .Pivot(0.5f, 0.5f)
        .Pos(0, -NumberDrop)
        .Size(NumberSize, NumberSize)
        .Image(core::UIStyle::CircleSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution))
        .NoRaycast();
    countDown.countDown_ = &number.Node();
    countDown.countLabel_ = &number.Child("Number")
                                 .Anchor(Anchor::Stretch)
                                 .Size(0, 0)
                                 .Label("3", 84, platform::Color::White())
                                 .NoRaycast()
                                 .Made<platform::ui::Label>();
    return countDown;
}

void PhotoEditorCountDown::Init() {
    ResetLocalize();
    Hide({}, 0);
}

void PhotoEditorCountDown::ResetLocalize() {
    Util::SetText(*label_, Util::GetLocalizeText("Decoration", "SealDelete"));
}

void PhotoEditorCountDown::SetNumber(int number) {
    number_ = number;
    countLabel_->SetText(std::to_string(number));
}

void PhotoEditorCountDown::Show(std::function<void()> callback) {
    sequence_.Kill();
    platform::scene::Node& box = GetNode();
    platform::scene::Node& number = countLabel_->GetNode();
    // The pop and the wobble are started from inside sequence callbacks and are not part of the
    // sequence, so killing it leaves them running; they are stopped here by their node.
    Tweens::Kill(number);
    box.Rect().localScale = {0, 0, 0};
    countDown_->Rect().localScale = {0, 0, 0};
    countDown_->SetActive(true);
    number.Rect().localScale = {1, 1, 1};
    number.Rect().localRotationZ = 0;
    // The first number is set already, so the ring does not grow in with the last number of an
    // earlier run.
    SetNumber(game::GameBalance::RemoveAllStampsCountDown);
    box.SetActive(true);
    // The label is 20 units shorter than the box, and 58 is the height Create gives: a caption 30
    // high makes the box 70, one 10 high leaves it at 58.
    box.Rect().sizeDelta.y = std::max(label_->PreferredHeight() + 40, 58.0f);
    sequence_ = Tweens::CreateSequence();
    sequence_.Append(NodeTweens::DOScale(box, 1, 0.3f).SetEase(Ease::OutBack))
        .Append(NodeTweens::DOScale(*countDown_, 1, 0.3f).SetEase(Ease::OutBack));
    for (int n = game::GameBalance::RemoveAllStampsCountDown; n >= 1; --n) {
        // `n` is captured by value, so each step shows its own number. With a count of 3 the two
        // pop-ins take 0.6 s and the steps 2.76 s, so closing starts at 3.36 s.
        sequence_.AppendCallback([this, &number, n] {
            number.Rect().localRotationZ = 0;
            number.Rect().localScale = {2, 2, 2};
            core::SoundManager::Play("Se_Countdown");
            SetNumber(n);
            NodeTweens::DOScale(number, 1, 0.3f).SetEase(Ease::InBack);
            NodeTweens::DOPunchRotation(number, 20, StepSeconds, 5, 1);
        });
        sequence_.AppendInterval(StepSeconds);
    }
    // The sequence ends here; it is not stopped from inside its own step.
    sequence_.AppendCallback([this, callback = std::move(callback)] { Close(callback, 0.2f); });
    sequence_.SetTarget(box);
}

void PhotoEditorCountDown::Hide(std::function<void()> callback, float duration) {
    sequence_.Kill();
    Close(std::move(callback), duration);
}

void PhotoEditorCountDown::Close(std::function<void()> callback, float duration) {
    platform::scene::Node& box = GetNode();
    // The callback runs last: if it calls Show again, the deactivation cannot undo that. A
    // duration of 0 runs all this before Close returns.
    const auto done = [this, &box, callback = std::move(callback)] {
        countDown_->SetActive(false);
        box.SetActive(false);
        if (callback) callback();
    };
    if (duration <= 0) {
        done();
        return;
    }
    NodeTweens::DOScale(box, 0, duration).SetEase(Ease::InQuad).OnComplete(done);
}

}  // namespace collection
