/*
 * Builds a town scene with a swinging balloon and a row of drifting clouds. Init scales the
 * balloon and building by the canvas factor, but sizes the cloud template from the canvas itself
 * before copying it. After that the clouds move in Update, and the balloon swings through a
 * repeating tween that SetActive starts.
 */
#include "game/Landscape6.h"

#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {
constexpr float CloudSpeed = 10.0f;
// The equal y limits keep the cloud height fixed, so only the width varies.
constexpr Landscape::CloudLook Look{0.6f, 0.9f, 1.0f, 1.0f, 100.0f};
}  // namespace

Landscape6& Landscape6::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape6").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape6>();
    UiBuilder sky = root.Child("Clouds").Pos(0, 140).Size(0, 0);
    land.clouds = &sky.Node();
    land.cloudOrg = &sky.Child("Cloud").Pos(0, 0).Size(200, 130).Image("Lands/Landscape6/Cloud.png").Node();
    land.building = &root.Child("Building")
                         .Anchor(Anchor::Bottom)
                         .Pivot(0.5f, 0.0f)
                         .Pos(0, 0)
                         .Size(480, 480)
                         .Image("Lands/Landscape6/Building.png")
                         .NoRaycast()
                         .Node();
    // The balloon hangs from its top, so it swings about it.
    land.balloon = &root.Child("Balloon")
                        .Pivot(0.5f, 1.0f)
                        .Pos(130, 330)
                        .Size(130, 130)
                        .Image("Lands/Landscape6/Balloon.png")
                        .NoRaycast()
                        .Node();
    return land;
}

void Landscape6::Init() {
    const float f = AdjustAnchoredPosition(*balloon);
    building->Rect().anchoredPosition = building->Rect().anchoredPosition * f;
    building->Rect().sizeDelta = building->Rect().sizeDelta * f;
    balloon->Rect().sizeDelta = balloon->Rect().sizeDelta * f;
    // The template must be sized before MakeClouds copies it. On a 480-wide canvas it becomes 120
    // wide, the same as the spacing, and x scales of 0.6 to 0.9 give clouds 72 to 108 wide with
    // gaps between them.
    cloudOrg->Rect().sizeDelta.x = canvasSize.x / 4.0f;
    cloudList = MakeClouds(*clouds, *cloudOrg, CloudNum, 4.0f, Look);
    cloudOrg = nullptr;
}

void Landscape6::SetActive(bool on) {
    Landscape::SetActive(on);
    if (!on) {
        StopFlickers();
        return;
    }
    Node* swinging = balloon;
    Flicker([swinging] {
        auto& random = platform::Random::Cosmetic();
        // The yoyo returns to the angle it started from, so a tilt left by an interrupted swing
        // would become the new rest angle without this reset. One swing goes out and back, two
        // loops of 1 to 2 each.
        swinging->Rect().localRotationZ = 0;
        return platform::tween::NodeTweens::DOLocalRotateZ(*swinging, random.Range(2.0f, 5.0f),
                                                           random.Range(1.0f, 2.0f))
            .SetEase(platform::tween::Ease::Linear)
            .SetLoops(2, platform::tween::LoopType::Yoyo);
    });
}

void Landscape6::Update() { DriftClouds(cloudList, CloudSpeed, Look); }

}  // namespace game
