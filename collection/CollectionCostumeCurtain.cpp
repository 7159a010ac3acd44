/*
 * Slides one half of a two-part curtain off its side of the screen and back, tilting its hanging
 * pieces on the way. Create builds the node at design width, Init fits it to the canvas, and Open
 * and Close move between two rest states: x at 0 with upright pieces, or one curtain width
 * outwards with the node inactive. Both start with Stop, so a new move takes over from wherever
 * the last one had got to.
 */
#include "collection/CollectionCostumeCurtain.h"

#include <cmath>

#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// 480 / 2 / 4 gives 60 units, which puts the piece centres at 30, 90, 150 and 210.
constexpr float PieceWidth = CollectionCostumeCurtain::DesignWidth / 2 / CollectionCostumeCurtain::PieceCount;

}  // namespace

CollectionCostumeCurtain& CollectionCostumeCurtain::Create(platform::scene::Node& parent, std::string name,
                                                           bool mirrored) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    root.Anchor(mirrored ? Anchor::StretchRight : Anchor::StretchLeft).Pivot(0.0f, 0.5f).Width(DesignWidth / 2);
    // The pivot lies on the left edge, so the flip makes the right curtain reach inwards from the
    // right screen edge.
    if (mirrored) root.Node().Rect().localScale = {-1, 1, 1};
    auto& curtain = root.Node().AddComponent<CollectionCostumeCurtain>();
    for (int i = 0; i < PieceCount; ++i) {
        // Pieces hang from their top edge; the inner ones overlap their neighbours a little.
        UiBuilder piece = root.Child("Line" + std::to_string(i)).Anchor(Anchor::StretchTop).Pivot(0.5f, 1.0f);
        // One anchor point at the top left replaces the stretch, so x counts from the curtain's
        // left edge and the size is absolute.
        piece.Node().Rect().anchorMin = {0, 1};
        piece.Node().Rect().anchorMax = {0, 1};
        piece.Pos(PieceWidth * (static_cast<float>(i) + 0.5f), 20)
            .Size(PieceWidth * 1.12f, 1400)
            .Image("Costume/Curtain.png")
            .NoRaycast();
        curtain.lineList_.push_back(&piece.Node());
    }
    return curtain;
}

float CollectionCostumeCurtain::Sx() const { return GetNode().Rect().localScale.x; }

float CollectionCostumeCurtain::Width() const { return GetNode().Rect().sizeDelta.x; }

// Multiplies the authored sizes in place, so it must run only once per curtain. A canvas 720 wide
// gives scale 1.5: the curtain becomes 360 wide and the piece centred at 30 moves to 45.
void CollectionCostumeCurtain::Init() {
    const float scale = Util::canvasSizeDelta.x / DesignWidth;
    GetNode().Rect().sizeDelta.x = DesignWidth / 2 * scale;
    for (auto* piece : lineList_) {
        auto& rect = piece->Rect();
        rect.sizeDelta.x *= scale;
        rect.anchoredPosition.x *= scale;
        // The hem just shows at the bottom edge.
        rect.sizeDelta.y = Util::canvasSizeDelta.y + 30;
    }
    Close({}, 0);
}

void CollectionCostumeCurtain::Stop() {
    lineSequence_.Kill();
    slide_.Kill();
    for (auto* piece : lineList_) Tweens::Kill(*piece);
    // Close keeps no handle on its slide, so that tween can only be stopped through the node.
    Tweens::Kill(GetNode());
}

// Looks at the slide alone: still true during the short wait at the start of Open, whatever the
// pieces are doing.
bool CollectionCostumeCurtain::IsClosed() const {
    return GetNode().ActiveSelf() && std::abs(GetNode().Rect().anchoredPosition.x) < 0.5f;
}

void CollectionCostumeCurtain::Open(std::function<void()> callback, float duration) {
    Stop();
    const float angle = Sx() * -SwingDegrees;
    // The position is in the parent's space, which the flip does not touch, so the sign is needed:
    // at width 360 the left curtain ends at -360, the right at 360.
    const float end = -Sx() * Width();
    if (duration <= 0) {
        for (auto* piece : lineList_) piece->Rect().localRotationZ = angle;
        GetNode().Rect().anchoredPosition.x = end;
        GetNode().SetActive(false);
        if (callback) callback();
        return;
    }
    lineSequence_ = Tweens::CreateSequence();
    for (auto* piece : lineList_)
        lineSequence_.Insert(0, NodeTweens::DOLocalRotateZ(*piece, angle, 0.5f).SetEase(Ease::InBack));
    lineSequence_.SetUpdate(true);
    slide_ = Tweens::CreateSequence();
    // The pieces start to swing 0.2 seconds before the slide. A duration of 0.5 ends at 0.7, after
    // the 0.5 second swing, and only then is the node switched off.
    slide_.AppendInterval(0.2f)
        .Append(NodeTweens::DOAnchorPosX(GetNode(), end, duration).SetEase(Ease::InQuad))
        .AppendCallback([this, callback = std::move(callback)] {
            GetNode().SetActive(false);
            if (callback) callback();
        });
    slide_.SetUpdate(true);
}

void CollectionCostumeCurtain::Close(std::function<void()> callback, float duration) {
    Stop();
    GetNode().SetActive(true);
    if (duration <= 0) {
        for (auto* piece : lineList_) piece->Rect().localRotationZ = 0;
        GetNode().Rect().anchoredPosition.x = 0;
        if (callback) callback();
        return;
    }
    NodeTweens::DOAnchorPosX(GetNode(), 0, duration).SetEase(Ease::OutQuad).SetUpdate(true);
    lineSequence_ = Tweens::CreateSequence();
    for (auto* piece : lineList_)
        lineSequence_.Insert(0.2f, NodeTweens::DOLocalRotateZ(*piece, 0, 0.5f).SetEase(Ease::OutBack));
    // Runs when the swing ends, 0.7 seconds after the start whatever the duration, so a slide
    // longer than that is still moving.
    lineSequence_.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
    lineSequence_.SetUpdate(true);
}

}  // namespace collection
