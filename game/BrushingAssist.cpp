/*
 * Draws the brushing guide: a mouth diagram with the teeth to brush coloured and a brush swinging
 * over them. Build makes the node tree and keeps pointers to its parts in the component, then Init
 * supplies the table and hides the guide. Reset hands a list of ids to the sequence, and when
 * UpdateAssist gets a changed id from it, Draw finds that id's row and sets the view, the teeth
 * and the brush from it. The looping brush tween is shared by these steps: it is stopped before a
 * new one starts, on hiding and on destruction.
 */
#include "game/BrushingAssist.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/data/DataTable.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr float DiagramWidth = 240;
constexpr float DiagramHeight = 250;
// Height of the closed view, which holds both rows of teeth.
constexpr float HalfHeight = 150;
// One arch of the open mouth, in the gum picture's proportions.
constexpr float ArchWidth = 200;
constexpr float ArchHeight = 125;
constexpr int BrushTypes = 3;

// Six teeth of a half: `arch` spreads them round a gum arch (open mouth, seen from below or
// above), else in a gently curved row (closed mouth, front view). `up` is +1 for the upper half.
std::vector<platform::ui::Image*> MakeTeeth(UiBuilder& half, bool arch, float up) {
    std::vector<platform::ui::Image*> parts;
    for (int k = 0; k < BrushingAssist::PartCount; ++k) {
        float x, y, rotation, w, h;
        if (arch) {
            // From the left end of the arch round to the right end.
            const float a = (165.0f - 30.0f * float(k)) * platform::Pi / 180.0f;
            // Along the middle of the gum picture's arch.
            x = 73.0f * std::cos(a);
            // The arch is shifted to lie evenly about the half's centre: for the upper half, the
            // end tooth at 165 degrees gets about -35 and the one at 105 degrees about 34. The
            // lower half negates both.
            y = up * (97.5f * std::sin(a) - 60.0f);
            // Turns each tooth to point outwards from the arch, in degrees: 75 at the left end,
            // -75 at the right.
            rotation = up * (a * 180.0f / platform::Pi - 90.0f);
            w = 26, h = 32;
        } else {
            // Runs from -1 at the first tooth to 1 at the last, so the upper row drops from nearly
            // 21 in the middle to 15 at its ends.
            const float t = (float(k) - 2.5f) / 2.5f;
            x = 30.0f * (float(k) - 2.5f);
            y = up * (21.0f - 6.0f * t * t);
            rotation = up > 0 ? -8.0f * t : 8.0f * t;
            w = 27, h = 34;
        }
        UiBuilder tooth = half.Child("Part" + std::to_string(k))
                              .Pos(x, y)
                              .Size(w, h)
                              .Rotation(rotation)
                              .Image("Game/Assist/Tooth.png")
                              .NoRaycast();
        // The one tooth picture is drawn for the upper half, so the lower half flips it upside
        // down.
        if (up < 0) tooth.Node().Rect().localScale = {1, -1, 1};
        // The place in this list is the index that a table row's upper and lower lists refer to.
        parts.push_back(&tooth.Made<platform::ui::Image>());
    }
    return parts;
}

}  // namespace

BrushingAssist& BrushingAssist::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent)
                         .Child("BrushingAssist")
                         .Anchor(Anchor::TopLeft)
                         .Pos(150, -165)
                         .Size(DiagramWidth, DiagramHeight);
    // Show and Hide play these animations by name, so the names must match theirs.
    root.Animation("Show", TweenProperty::Scale, Vec3{0, 0, 0}, Vec3{1, 1, 1}, 0.3f, 0.0f, Ease::OutBack)
        .Animation("Hide", TweenProperty::Scale, Vec3{1, 1, 1}, Vec3{0, 0, 0}, 0.2f, 0.0f, Ease::InBack);
    auto& assist = root.Node().AddComponent<BrushingAssist>();
    root.Child("Plate")
        .Anchor(Anchor::Stretch)
        .Inset(-18, -18, -18, -18)
        .Image("UI/Panel.png", Color{1, 1, 1, 0.82f})
        .NoRaycast();

    // Closed: the lips round both rows of front teeth.
    UiBuilder closed = root.Child("Closed").Size(DiagramWidth, HalfHeight);
    closed.Child("Mouth").Anchor(Anchor::Stretch).Image("Game/Assist/MouthClosed.png").NoRaycast();
    UiBuilder upper0 = closed.Child("Upper0").Size(0, 0).Keep(assist.upper0);
    UiBuilder lower0 = closed.Child("Lower0").Size(0, 0).Keep(assist.lower0);
    assist.upper0PartList = MakeTeeth(upper0, false, 1);
    assist.lower0PartList = MakeTeeth(lower0, false, -1);

    // Open: the upper arch above, the lower arch below.
    UiBuilder upper1 = root.Child("Upper1").Pos(0, ArchHeight / 2).Size(ArchWidth, ArchHeight).Keep(assist.upper1);
    upper1.Child("Gum").Anchor(Anchor::Stretch).Image("Game/Assist/GumUpper.png").NoRaycast();
    UiBuilder lower1 = root.Child("Lower1").Pos(0, -ArchHeight / 2).Size(ArchWidth, ArchHeight).Keep(assist.lower1);
    lower1.Child("Gum").Anchor(Anchor::Stretch).Image("Game/Assist/GumLower.png").NoRaycast();
    assist.upper1PartList = MakeTeeth(upper1, true, 1);
    assist.lower1PartList = MakeTeeth(lower1, true, -1);

    // The holder takes the row's position, turn and flip, while the picture inside it makes the
    // stroke. The stroke therefore follows the holder's rotation.
    UiBuilder brush = root.Child("Brush").Size(0, 0).Keep(assist.brush);
    brush.Child("Main")
        .Size(150, 56)
        .Pivot(0.12f, 0.5f)
        .Image("Game/Assist/Brush0.png")
        .NoRaycast()
        .Keep(assist.brushMain);
    for (int i = 0; i < BrushTypes; ++i) {
        auto sprite = platform::render::SpriteCache::Shared().Load("Game/Assist/Brush" + std::to_string(i) + ".png");
        // A picture that fails to load still takes its place as null, so that brushType keeps
        // matching the index.
        assist.brushSpriteList.push_back(sprite.ok() ? std::move(sprite).value() : nullptr);
    }
    // No view is active until Draw picks one.
    closed.Node().SetActive(false);
    upper1.Node().SetActive(false);
    lower1.Node().SetActive(false);
    return assist;
}

// A table that fails to load is logged and replaced by an empty one. No id then has a row, and
// Draw leaves the teeth white.
void BrushingAssist::Init() {
    auto table = core::DataTable::Load<core::BrushingAssistData>("BrushingAssistData");
    if (!table.ok()) platform::Log::Error("brushing guide: " + table.error());
    Init(table.ok() ? std::move(table).value() : std::vector<core::BrushingAssistData>{});
}

void BrushingAssist::Init(std::vector<core::BrushingAssistData> table) {
    brushingAssistDataList = std::move(table);
    Hide({}, true);
}

// The picture stays as it is until the next UpdateAssist.
void BrushingAssist::Reset(std::vector<int32_t> idList, bool loop) {
    sequence_.Reset(std::move(idList), loop);
    timer = 0;
}

void BrushingAssist::UpdateAssist() {
    if (const std::optional<int32_t> id = sequence_.UpdateAssist()) Draw(*id);
}

void BrushingAssist::SetActivePart(const std::vector<platform::ui::Image*>& parts, int32_t index,
                                   const std::vector<int32_t>& indices) {
    // Only adds colour and never clears it, so Draw must whiten the teeth first.
    if (index < 0 || size_t(index) >= parts.size()) return;
    if (std::find(indices.begin(), indices.end(), index) == indices.end()) return;
    parts[size_t(index)]->SetColor(activeColor);
    parts[size_t(index)]->GetNode().SetActive(true);
}

void BrushingAssist::Draw(int32_t id) {
    const auto row = std::find_if(brushingAssistDataList.begin(), brushingAssistDataList.end(),
                                  [id](const core::BrushingAssistData& r) { return r.id == id; });
    auto whiten = [](platform::ui::Image& part) {
        part.SetColor(Color::White());
        part.GetNode().SetActive(true);
    };
    const size_t closedCount = std::min(upper0PartList.size(), lower0PartList.size());
    for (size_t k = 0; k < upper1PartList.size() && k < lower1PartList.size(); ++k) {
        whiten(*upper1PartList[k]);
        whiten(*lower1PartList[k]);
        if (k < closedCount) {
            whiten(*upper0PartList[k]);
            whiten(*lower0PartList[k]);
        } else {
            // If the closed rows had four teeth and the arches six, open teeth 4 and 5 would be
            // hidden here, and shown again by SetActivePart only when the row names them.
            upper1PartList[k]->GetNode().SetActive(false);
            lower1PartList[k]->GetNode().SetActive(false);
        }
    }
    // For an unknown id the teeth are already white, but the view and the running brush stay as
    // they were.
    if (row == brushingAssistDataList.end()) return;
    const core::BrushingAssistData& r = *row;
    const size_t count = r.open ? upper1PartList.size() : closedCount;
    for (size_t k = 0; k < count; ++k) {
        SetActivePart(r.open ? upper1PartList : upper0PartList, int32_t(k), r.upper);
        SetActivePart(r.open ? lower1PartList : lower0PartList, int32_t(k), r.lower);
    }

    // The old tween would go on moving the picture after its start position is set below.
    StopBrush();
    // The parent of the upper row is the whole closed view, lips and lower row included, so one
    // switch covers it. The open arches are switched one by one.
    upper0->Parent()->SetActive(!r.open);
    upper1->SetActive(r.open);
    lower1->SetActive(r.open);
    // A type out of range or without a picture keeps the previous sprite.
    if (r.brushType >= 0 && size_t(r.brushType) < brushSpriteList.size() && brushSpriteList[size_t(r.brushType)])
        brushMain->SetSprite(brushSpriteList[size_t(r.brushType)]);
    auto& holder = brush->Rect();
    holder.localRotationZ = float(r.brushR);
    holder.anchoredPosition = {float(r.brushX), float(r.brushY)};
    holder.localScale = {r.brushFlip ? -1.0f : 1.0f, 1, 1};

    Node& main = brushMain->GetNode();
    if (r.moveVertical) {
        main.Rect().anchoredPosition = {0, 12};
        brushTween_ = NodeTweens::DOAnchorPosY(main, -12, 0.4f);
    } else {
        // The sweep widens with the longer of the two lists: three teeth give 12, so the brush
        // runs between 12 and -12. With both lists empty it is 0 and the brush stays in place.
        const float x = 4.0f * float(std::max(r.upper.size(), r.lower.size()));
        main.Rect().anchoredPosition = {x, 0};
        brushTween_ = NodeTweens::DOAnchorPosX(main, -x, 0.4f);
    }
    brushTween_.SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
}

bool BrushingAssist::IsBrushMoving() const { return brushTween_.IsPlaying(); }

// Init gets here through Hide before any Draw has made a tween, so Kill has to accept an empty
// handle.
void BrushingAssist::StopBrush() { brushTween_.Kill(); }

// Does not restart the brush that Hide stopped. That takes a new Draw, and after a Reset the
// sequence can yield the same id again.
void BrushingAssist::Show(std::function<void()> callback) {
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(callback), false);
}

void BrushingAssist::Hide(std::function<void()> callback, bool immediate) {
    // The brush stops at once, before the hide animation plays.
    StopBrush();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(callback), immediate);
}

// The tween moves the brush picture and has no end of its own, so it must not outlive this
// component.
void BrushingAssist::OnDestroy() { StopBrush(); }

}  // namespace game
