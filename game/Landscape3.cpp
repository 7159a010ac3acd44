/*
 * Fills the sky with two cloud layers that drift at different speeds. Build places one template
 * cloud in each holder, Init turns the templates into rows of copies, and Update moves those rows.
 * Until Init has run the lists are empty and nothing drifts.
 */
#include "game/Landscape3.h"

#include "platform/scene/Node.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {
constexpr float CloudSSpeed = 8.0f;
constexpr float CloudLSpeed = 12.0f;
constexpr Landscape::CloudLook Look{0.8f, 1.0f, 0.8f, 1.0f, 100.0f};
}  // namespace

Landscape3& Landscape3::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape3").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape3>();
    UiBuilder far = root.Child("CloudSBox").Pos(0, 160).Size(0, 0);
    land.cloudSBox = &far.Node();
    land.cloudSOrg =
        &far.Child("CloudS").Pos(0, 0).Size(150, 100).Image("Lands/Landscape3/CloudS.png", {1, 1, 1, 0.8f}).Node();
    UiBuilder near = root.Child("CloudLBox").Pos(0, -20).Size(0, 0);
    land.cloudLBox = &near.Node();
    land.cloudLOrg = &near.Child("CloudL").Pos(0, 0).Size(260, 170).Image("Lands/Landscape3/CloudL.png").Node();
    return land;
}

void Landscape3::Init() {
    cloudSList = MakeLayer(*cloudSBox, *cloudSOrg, CloudSNum, 4.0f);
    cloudLList = MakeLayer(*cloudLBox, *cloudLOrg, CloudLNum, 2.0f);
    // MakeClouds has destroyed both templates, so the pointers are cleared.
    cloudSOrg = cloudLOrg = nullptr;
}

std::vector<Node*> Landscape3::MakeLayer(Node& box, Node& org, int n, float b) {
    auto& size = org.Rect().sizeDelta;
    const float maxWidth = canvasSize.x / b;
    // A cloud wider than its spacing is shrunk in proportion before it is copied. At canvas width
    // 480 with b = 4 the limit is 120, so 150 x 100 becomes 120 x 80; at 720 it is 180 and the
    // size stays.
    if (size.x > maxWidth) size = {maxWidth, size.y * maxWidth / size.x};
    return MakeClouds(box, org, n, b, Look);
}

void Landscape3::Update() {
    DriftClouds(cloudSList, CloudSSpeed, Look);
    DriftClouds(cloudLList, CloudLSpeed, Look);
}

}  // namespace game
