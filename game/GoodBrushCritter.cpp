/*
 * Runs a single fall of a creature from above the canvas to below it, after which the node
 * destroys itself. The order of calls is Build, Init, Drop: Init needs the host and canvas size
 * that Build stores, and Drop needs the creature that Init makes. The node stays inactive until
 * Drop, and moving that one node carries the creature and its speed lines together.
 */
#include "game/GoodBrushCritter.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/ui/UtilAssets.h"
#include "game/Critter.h"
#include "game/CritterHost.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::UiBuilder;

GoodBrushCritter& GoodBrushCritter::Build(Node& parent, CritterHost& host, Vec2 canvasSize) {
    UiBuilder root = UiBuilder(parent).Child("GoodBrushCritter").Size(0, 0);
    auto& dropping = root.Node().AddComponent<GoodBrushCritter>();
    dropping.host_ = &host;
    dropping.canvasSize_ = canvasSize;
    // Speed lines trail above the falling creature, clear of its head at its drop size.
    const float lines[][2] = {{-80, 400}, {0, 440}, {80, 400}};
    for (const auto& at : lines) {
        dropping.lineList.push_back(&root.Child("Line")
                                         .Pos(at[0], at[1])
                                         .Size(10, 150)
                                         .Image("UI/Bar.png", Color{1, 1, 1, 0.75f})
                                         .NoRaycast()
                                         .Node());
    }
    root.Node().SetActive(false);
    return dropping;
}

void GoodBrushCritter::Init(const core::CritterData& row) {
    GetNode().SetActive(false);
    critter = &Critter::Build(GetNode(), *host_, canvasSize_);
    auto sprites = Util::GetCritterSprites(row.rosterNumber);
    if (!sprites.ok()) platform::Log::Warning("good-brushing creature: " + sprites.error());
    // Missing sprites are only logged: the creature is reset with an empty list, so Drop still has
    // a creature to work with.
    critter->Reset(row, sprites.ok() ? std::move(sprites).value() : std::vector<platform::render::SpriteRef>{},
                   Critter::AttributeNormal);
    critter->SetScale(DropScale);
    // One world unit above the top edge of the screen (the canvas centre is the origin).
    GetNode().Rect().anchoredPosition = {0, canvasSize_.y * 0.5f + critter->pixelsPerUnit};
}

void GoodBrushCritter::Drop(std::function<void()> callback) {
    GetNode().SetActive(true);
    critter->Appear(
        [this, callback = std::move(callback)] {
            host_->PlaySE("Se_Sys_Fall");
            critter->MoveRandom(0.05f);
            // The lines are punched relative to their parent, so they shake by up to 30 units
            // while the fall carries them down.
            for (Node* line : lineList) NodeTweens::DOPunchAnchorPos(*line, {0, 30}, DropTime, 5, 1);
            // Two world units below the bottom edge, or the creature's height if it is taller.
            const float tall =
                Critter::MainBaseSize * critter->GetSpriteSizeRatio() * critter->GetNode().Rect().localScale.y;
            // With 100 pixels per unit and a creature 260 tall, this gives 260 rather than 200,
            // and a canvas 1000 high then ends the fall at y = -760.
            const float below = std::max(2 * critter->pixelsPerUnit, tall);
            NodeTweens::DOAnchorPosY(GetNode(), -canvasSize_.y * 0.5f - below, DropTime)
                .SetEase(Ease::Linear)
                .SetTarget(GetNode())
                .OnComplete([this, callback] {
                    host_->StopSE("Se_Sys_Fall");
                    critter->Disappear();
                    // The callback is held by the closure, not by the component, so running it
                    // after Destroy reads no member.
                    if (auto* scene = GetNode().GetScene()) scene->Destroy(GetNode());
                    if (callback) callback();
                });
        },
        0);
}

}  // namespace game
