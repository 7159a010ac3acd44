/*
 * Shows a localised text in a bubble with an optional decoration, and runs the countdown before
 * play. Show asks rules_ first and touches the bubble only when the hint is accepted. Two
 * sequences then share the work: sqShow scales the bubble and times the auto-hide, while sqSub
 * plays either the decoration or the countdown. Hide shrinks the bubble with a tween of its own
 * and deactivates the node when that ends. Init must come before Show, because it fills the rules
 * and the text and sound functions.
 */
#include "game/Hint.h"

#include "core/data/DataTable.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::NodeTweens;
using platform::tween::Sequence;
using platform::tween::TweenHandle;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr float BubbleWidth = 470;
constexpr float TextInset = 24;
constexpr float BubblePadding = 36;
constexpr float TextSize = 30;
// 470 - 2 x 24 = 422. Show wraps and measures the text against this width, so it has to agree with
// the insets Build gives the label.
constexpr float TextWidth = BubbleWidth - 2 * TextInset;

// Sets the start pose for a tween. Callers that pass the node's own position change only its
// scale.
void Place(Node& node, Vec2 position, float scale) {
    node.Rect().anchoredPosition = position;
    node.Rect().localScale = {scale, scale, scale};
}

}  // namespace

Hint& Hint::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Hint").Anchor(Anchor::Top).Pos(30, -250).Size(BubbleWidth, 0);
    auto& hint = root.Node().AddComponent<Hint>();
    // The bubble grows out of its tail, at the lower left, towards the partner below it.
    UiBuilder main = root.Child("Main")
                         .Pivot(0.15f, 0.0f)
                         .Pos(-BubbleWidth * 0.35f, 0)
                         .Size(BubbleWidth, 120)
                         .Image("Game/Hint/Bubble.png")
                         .NoRaycast()
                         .Keep(hint.main);
    // The tail hangs 0.15 x 470 = 70.5 from the left, the same point as the bubble's pivot, so it
    // keeps its place while the bubble scales.
    main.Child("Tail")
        .Anchor(Anchor::BottomLeft)
        .Pivot(0.2f, 1.0f)
        .Pos(BubbleWidth * 0.15f, 16)
        .Size(50, 50)
        .Image("Game/Hint/Tail.png")
        .NoRaycast();
    UiBuilder text = main.Child("Text")
                         .Anchor(Anchor::Stretch)
                         .Inset(TextInset, BubblePadding * 0.5f, TextInset, BubblePadding * 0.5f);
    core::UIStyle::Text(text, "", TextSize, core::UIStyle::Ink()).Keep(hint.label);
    hint.label->raycastTarget = false;
    // A line a little too long shrinks to the bubble's width rather than run over it, never below
    // the readable size (a longer one wraps, see Show).
    hint.label->SetAutoSize(true);
    hint.label->fontSizeMax = TextSize;
    hint.label->fontSizeMin = MinTextSize;

    // Decorations stand on the bubble's upper left corner, left of the text or over the bubble's
    // top edge: the first line starts just under that edge, and they must not cover its first
    // letters, however far their animation swings.
    UiBuilder brush = main.Child("Brush").Anchor(Anchor::TopLeft).Pos(-24, 30).Size(0, 0).Keep(hint.brush);
    for (Vec2 at : {Vec2{-30, 26}, Vec2{34, 40}}) {
        hint.brushFxList.push_back(
            &brush.Child("Fx").Pos(at.x, at.y).Size(34, 34).Image("Game/Hint/Star.png").NoRaycast().Node());
    }
    hint.brushBrush = &brush.Child("Brush").Size(96, 96).Image("Game/Hint/Brush.png").NoRaycast().Node();
    UiBuilder quill = main.Child("Quill").Anchor(Anchor::TopLeft).Pos(6, 8).Size(0, 0).Keep(hint.quill);
    for (Vec2 at : {Vec2{-8, 6}, Vec2{40, 30}, Vec2{-36, -30}}) {
        hint.quillFxList.push_back(
            &quill.Child("Fx").Pos(at.x, at.y).Size(52, 52).Image("Game/Hint/Sparkle.png").NoRaycast().Node());
    }
    UiBuilder caution = main.Child("Caution").Anchor(Anchor::TopLeft).Pos(20, 44).Size(0, 0).Keep(hint.caution);
    hint.cautionCaution =
        &caution.Child("Caution").Pos(-62, -30).Size(84, 84).Image("Game/Hint/Caution.png").NoRaycast().Node();
    hint.cautionFinger = &caution.Child("Finger")
                              .Pos(10, 5)
                              .Pivot(0.1f, 0.7f)
                              .Size(74, 74)
                              .Image("Game/Hint/Finger.png")
                              .NoRaycast()
                              .Node();

    // The countdown: a big number in a ring under the bubble.
    UiBuilder countDown = root.Child("CountDown").Pos(0, -300).Size(220, 220).Keep(hint.countDown);
    countDown.Child("Plate").Anchor(Anchor::Stretch).Image("Game/Time/CountPlate.png").NoRaycast();
    countDown.Child("Number").Anchor(Anchor::Stretch).Label("", 150).Keep(hint.countLabel);
    hint.countLabel->raycastTarget = false;
    if (auto digits = Util::GetDigitSprites(); digits.ok()) hint.countLabel->SetSpriteSet(std::move(digits).value());

    hint.brush->SetActive(false);
    hint.quill->SetActive(false);
    hint.caution->SetActive(false);
    hint.countDown->SetActive(false);
    // Zero scale matches the state Hide leaves behind, and Show grows the bubble from there.
    main.Node().Rect().localScale = {0, 0, 0};
    root.Node().SetActive(false);
    return hint;
}

void Hint::Init() {
    auto table = core::DataTable::Load<core::HintData>("HintData");
    if (!table.ok()) {
        platform::Log::Error("hints: " + table.error());
        // Going on with an empty table still sets getText and playSE. Each later Show is then
        // refused by the rules, while the countdown can still play its sound.
        Init({});
        return;
    }
    Init(std::move(table).value());
}

void Hint::Init(std::vector<core::HintData> table) {
    rules_ = HintRules(std::move(table));
    // A function assigned before Init is kept; only an empty one gets the default.
    if (!getText)
        getText = [](std::string_view document, std::string_view name) {
            return Util::GetLocalizeText(document, name);
        };
    if (!playSE) playSE = [](std::string_view key) { core::SoundManager::Play(key); };
    Hide(0);
}

// The countdown runs on sqSub too, so a hint accepted during a countdown ends it through this
// call.
void Hint::Reset() {
    sqSub.Kill();
    countDown->SetActive(false);
    brush->SetActive(false);
    quill->SetActive(false);
    caution->SetActive(false);
}

// Hide's shrink is not part of sqShow and has to be killed through its node. Left running, it
// would shrink a newly shown bubble and then deactivate it on completion.
void Hint::StopShow() {
    sqShow.Kill();
    Tweens::Kill(*main);
}

bool Hint::Show(int32_t id, bool autoHide, bool withSound, float duration) {
    // A refused hint leaves the bubble, its text and its running sequences as they were. After an
    // acceptance Current() is never null.
    if (!rules_.Show(id)) return false;
    const core::HintData& row = *rules_.Current();
    Reset();
    if (row.mode != core::HintData::ModeNone) {
        sqSub = Tweens::CreateSequence();
        sqSub.AppendInterval(0.1f);
        sqSub.Append(Decorate(row.mode));
        sqSub.SetUpdate(true).SetTarget(GetNode());
    }

    // A text with line breaks wraps where it says, and further where a line is too long. One
    // without keeps its one line while that stays readable; one that would shrink below the
    // readable size (a whole sentence in a long language) wraps at the full size instead.
    std::string text = getText(row.document, row.label);
    const bool breaks = text.find('\n') != std::string::npos;
    Util::SetText(*label, std::move(text));
    // The width is compared as it would be at the smallest size: a line may be up to 422 x 30 / 24
    // = 527.5 wide at full size. One of 500 shrinks to about 25.3 and stays on one line; one of
    // 600 would need 21.1, so it wraps.
    label->SetWordWrap(breaks || label->PreferredWidth() * MinTextSize > TextWidth * TextSize);

    StopShow();
    main->Rect().localScale = {0, 0, 0};
    // The height depends on the text and the wrap mode, so both must be set before this. The
    // padding is the sum of the label's top and bottom insets, 18 each.
    main->Rect().sizeDelta.y = label->GetPreferredHeight(TextWidth) + BubblePadding;
    GetNode().SetActive(true);
    if (withSound) playSE("Se_Ui_Notice2");

    sqShow = Tweens::CreateSequence();
    sqShow.Append(NodeTweens::DOScale(*main, 1.0f, duration).SetEase(Ease::OutBack));
    // With a duration of 0.3 the bubble starts to hide after 2.7 seconds and is gone at 2.9. Hide
    // kills sqShow from inside this callback, which is why the shrink is a separate tween.
    if (autoHide) sqShow.AppendInterval(AutoHideDelay).AppendCallback([this] { Hide(HideTime); });
    sqShow.SetUpdate(true).SetTarget(GetNode());
    return true;
}

// Start poses are set at once, but the decoration's node is activated by a callback in the
// returned sequence, so it stays hidden through the short delay that Show puts in front. The first
// tween is appended and the others join it, so that they play together.
TweenHandle Hint::Decorate(int32_t mode) {
    auto& random = platform::Random::Cosmetic();
    Sequence part = Tweens::CreateSequence();
    switch (mode) {
        case core::HintData::ModeCaution: {
            Place(*cautionFinger, {10, 5}, 0);
            Place(*cautionCaution, cautionCaution->Rect().anchoredPosition, 0);
            cautionCaution->Rect().localRotationZ = -45;
            part.AppendCallback([this] { caution->SetActive(true); });
            part.Append(NodeTweens::DOScale(*cautionFinger, 1.0f, 0.3f).SetEase(Ease::OutBack));
            // Six swings of 0.2 seconds last as long as the 1.2 second rotation below, and an even
            // count brings the finger back to {10, 5}.
            part.Join(NodeTweens::DOAnchorPos(*cautionFinger, {7, 0}, 0.2f).SetLoops(6, LoopType::Yoyo));
            part.Join(NodeTweens::DOScale(*cautionCaution, 1.0f, 0.3f).SetEase(Ease::OutBack));
            part.Join(NodeTweens::DOLocalRotateZ(*cautionCaution, 0, 1.2f).SetEase(Ease::OutElastic));
            break;
        }
        case core::HintData::ModeQuill: {
            part.AppendCallback([this] { quill->SetActive(true); });
            bool first = true;
            for (Node* fx : quillFxList) {
                Place(*fx, fx->Rect().anchoredPosition, 0);
                // An odd loop count matters here: growing, shrinking and growing again ends at
                // full scale, where an even count would leave the sparkle invisible. The random
                // length keeps the sparkles out of step.
                TweenHandle grow = NodeTweens::DOScale(*fx, 1.0f, random.Range(0.1f, 0.2f)).SetLoops(5, LoopType::Yoyo);
                first ? part.Append(grow) : part.Join(grow);
                first = false;
            }
            break;
        }
        case core::HintData::ModeBrush: {
            Place(*brushBrush, {-15, -10}, 0);
            part.AppendCallback([this] { brush->SetActive(true); });
            part.Append(NodeTweens::DOScale(*brushBrush, 1.0f, 0.3f).SetEase(Ease::OutBack));
            // Eight swings take 1.6 seconds and, being even in number, end at the start position.
            part.Join(NodeTweens::DOAnchorPos(*brushBrush, {-5, -20}, 0.2f).SetLoops(8, LoopType::Yoyo));
            for (Node* fx : brushFxList) {
                Place(*fx, fx->Rect().anchoredPosition, 0);
                part.Join(NodeTweens::DOScale(*fx, 1.0f, random.Range(1.0f, 2.0f))
                              .SetDelay(random.Range(0.0f, 0.1f))
                              .SetEase(Ease::OutElastic));
            }
            break;
        }
        // An unknown mode yields an empty sequence, so the hint still appears with its text alone.
        default: platform::Log::Warning("hints: no decoration " + std::to_string(mode)); break;
    }
    return part;
}

void Hint::Hide(float duration) {
    if (!rules_.IsShowing()) return;
    // The rules are released before the shrink starts, so a new hint, even the same one or one of
    // lower priority, is accepted while the bubble is still closing.
    rules_.Hide();
    StopShow();
    auto done = [this] {
        // Decorations are cleared only once the bubble has closed, so they shrink along with it.
        Reset();
        GetNode().SetActive(false);
    };
    if (duration > 0) {
        NodeTweens::DOScale(*main, 0.0f, duration).SetEase(Ease::InQuad).SetUpdate(true).OnComplete(done);
    } else {
        main->Rect().localScale = {0, 0, 0};
        done();
    }
}

// Only the rules forget; a bubble on screen stays there until Hide.
void Hint::Clear() { rules_.Clear(); }

void Hint::ShowCountDown(std::function<void()> callback) {
    // Show has to come first, because its Reset hides countDown and kills sqSub, both of which are
    // set up below.
    Show(ID_Ready, false, false, 0.3f);
    int32_t n = GameBalance::CountDown;
    countDown->Rect().localScale = {0, 0, 0};
    countDown->SetActive(true);
    Util::SetSpriteNumber(*countLabel, n);
    Node& number = countLabel->GetNode();
    // Scaled time: a pause during the countdown freezes it.
    sqSub = Tweens::CreateSequence();
    sqSub.Append(NodeTweens::DOScale(*countDown, 1.0f, 0.3f).SetEase(Ease::OutBack));
    // The counter is shared by the callbacks of all steps, even if the closures are copied.
    // Starting from 3, they show 3, 2 and 1 and leave it at 0.
    auto current = std::make_shared<int32_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        // Each step starts upright at double size, undoing whatever pose the last step ended in.
        sqSub.AppendCallback([&number] {
            number.Rect().localRotationZ = 0;
            number.Rect().localScale = {2, 2, 2};
        });
        sqSub.AppendCallback([this, current] {
            playSE("Se_Countdown");
            Util::SetSpriteNumber(*countLabel, *current);
            --*current;
        });
        sqSub.Append(NodeTweens::DOScale(number, 1.0f, 0.3f).SetEase(Ease::InBack));
        // The joined punch is the longer tween, so it sets the length of a step: five steps take
        // 4.6 seconds after the 0.3 second opening.
        sqSub.Join(NodeTweens::DOPunchRotation(number, 20, 0.92f, 5, 1));
    }
    sqSub.AppendCallback([this, callback = std::move(callback)] {
        // The shrink only starts here, so the callback runs while the bubble is still closing. The
        // number is hidden at once instead of waiting for the Reset at the end of the shrink.
        Hide(HideTime);
        countDown->SetActive(false);
        if (callback) callback();
    });
    sqSub.SetTarget(GetNode());
}

// Also reached when Hide deactivates the node. Stopping both sequences keeps a disabled hint from
// playing sounds or counting on.
void Hint::OnDisable() {
    sqShow.Kill();
    Reset();
}

void Hint::OnDestroy() {
    // The sequences' callbacks capture this component, so they must not outlive it.
    sqShow.Kill();
    sqSub.Kill();
}

}  // namespace game
