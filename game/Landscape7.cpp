/*
 * Fills the sky with one row of drifting clouds. Build makes a template, Init widens or narrows it
 * to a quarter of the canvas and replaces it with copies, and Update moves them.
 */
#include "game/Landscape7.h"

#include "platform/scene/Node.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {
constexpr float CloudSpeed = 10.0f;
constexpr Landscape::CloudLook Look{0.6f, 1.0f, 1.0f, 1.0f, 50.0f};
}  // namespace

Landscape7& Landscape7::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape7").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape7>();
    UiBuilder sky = root.Child("Clouds").Pos(0, 60).Size(0, 0);
    land.clouds = &sky.Node();
    land.cloudOrg = &sky.Child("Cloud").Pos(0, 0).Size(200, 130).Image("Lands/Landscape7/Cloud.png").Node();
    return land;
}

void Landscape7::Init() {
    cloudOrg->Rect().sizeDelta.x = canvasSize.x / 4.0f;
    // Five clouds a quarter of the canvas apart span more than its width, leaving a spare for the
    // edges.
    cloudList = MakeClouds(*clouds, *cloudOrg, CloudNum, 4.0f, Look);
    cloudOrg = nullptr;
}

void Landscape7::Update() { DriftClouds(cloudList, CloudSpeed, Look); }

}  // namespace game
