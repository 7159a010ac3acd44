/*
 * Builds a sea scene and keeps its water, smoke and foam moving. Build nests parts that must move
 * together, so Init only has to scale the outer nodes. Init also saves the scale factor and the
 * foam's rest position, which SetActive reads, so it has to run before the landscape is first
 * shown. Two endless sways move the wave rows, while short random tweens do the rest.
 */
#include "game/Landscape2.h"

#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

Landscape2& Landscape2::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape2").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape2>();
    auto picture = [](UiBuilder at, const char* name) {
        return at.Image(std::string("Lands/Landscape2/") + name + ".png").NoRaycast();
    };
    // Far to near: the island and its smoke, the wave rows, the stone with its shadow and foam.
    land.smoke = &picture(root.Child("Smoke").Pos(-95, -40).Size(90, 90), "Smoke").Node();
    land.islandWave = &picture(root.Child("IslandWave").Pos(-110, -170).Size(260, 44), "IslandWave").Node();
    picture(
        UiBuilder(*land.islandWave).Child("Island").Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(0, 10).Size(170, 170),
        "Island");
    // The pictures are 560 wide in holders of 480, so 40 hangs over on each side and a sway of 14
    // bares no edge.
    for (int row = 0; row < 2; ++row) {
        UiBuilder holder = root.Child("WaveRow").Pos(0, row == 0 ? -230.0f : -290.0f).Size(480, 60);
        Node& waves =
            picture(holder.Child(row == 0 ? "Waves1" : "Waves2").Size(560, 60), row == 0 ? "Waves1" : "Waves2").Node();
        (row == 0 ? land.waves1 : land.waves2) = &waves;
        land.waveList.push_back(&holder.Node());
    }
    // The stone's shadow and foam hang under the stone, so they grow and move with it.
    UiBuilder stone = root.Child("StoneHolder").Pos(120, -320).Size(130, 130);
    land.stone = &stone.Node();
    land.stoneShadow = &picture(stone.Child("StoneShadow").Pos(0, -30).Size(150, 150), "StoneShadow").Node();
    picture(stone.Child("Stone").Anchor(Anchor::Stretch), "Stone");
    land.stoneWave = &picture(stone.Child("StoneWave").Pos(0, -48).Size(200, 34), "StoneWave").Node();
    return land;
}

void Landscape2::Init() {
    scale = AdjustAnchoredPosition(*stone);
    const float f = scale;
    for (Node* node : {islandWave, smoke}) node->Rect().anchoredPosition = node->Rect().anchoredPosition * f;
    for (Node* node : waveList) node->Rect().anchoredPosition = node->Rect().anchoredPosition * f;
    // The island, the wave pictures and the stone's shadow and foam are left out because they
    // inherit their parent's scale; listing them would scale them twice.
    std::vector<Node*> scaled{stone, islandWave, smoke};
    scaled.insert(scaled.end(), waveList.begin(), waveList.end());
    for (Node* node : scaled) node->Rect().localScale = {f, f, 1.0f};
    defaultStoneWavePos = stoneWave->Rect().anchoredPosition;
}

void Landscape2::SetActive(bool on) {
    Landscape::SetActive(on);
    StopFlickers();
    if (!on) return;
    const float f = scale;
    // A sway stopped midway leaves its row off centre, and the next one would swing from there, so
    // both rows go back to 0 first.
    waves1->Rect().anchoredPosition = waves2->Rect().anchoredPosition = {0, 0};
    auto sway = [](Node* waves, float x) {
        return NodeTweens::DOAnchorPosX(*waves, x, 2.0f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, platform::tween::LoopType::Yoyo);
    };
    // These tweens loop forever by themselves, so they need no Flicker to run them again. The
    // opposite signs make the rows slide against each other.
    tweenList.push_back(sway(waves1, 14.0f * f));
    tweenList.push_back(sway(waves2, -14.0f * f));
    for (Node* node : {smoke, islandWave, stoneWave, stoneShadow})
        Flicker([node] { return NodeTweens::DOFade(*node, Random(0.5f, 1.0f), Random(0.2f, 0.7f)); });
    Node* shadowNode = stoneShadow;
    // This is separate from the shadow's fade and draws its own durations, so size and alpha
    // change out of step.
    Flicker([shadowNode] { return NodeTweens::DOScale(*shadowNode, Random(0.9f, 1.0f), Random(0.2f, 0.7f)); });
    Node* foam = stoneWave;
    const platform::Vec2 home = defaultStoneWavePos;
    // Each punch starts from the saved rest position; otherwise one cut short would leave an
    // offset for the next to build on.
    Flicker([foam, home] {
        foam->Rect().anchoredPosition = home;
        return NodeTweens::DOPunchAnchorPos(*foam, {0, 3}, Random(2.0f, 3.0f), 1, 0.0f);
    });
}

}  // namespace game
