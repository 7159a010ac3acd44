/*
 * Builds a cave scene whose glows pulse in alpha and size. Build sets each glow's own brightness,
 * and Init records it before any fade can change it. SetActive then pairs `glowList` with
 * `glowAlphaList` by index, so Init must run before the first showing.
 */
#include "game/Landscape4.h"

#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

Landscape4& Landscape4::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape4").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape4>();
    land.stone = &root.Child("Stone")
                      .Anchor(Anchor::Bottom)
                      .Pivot(0.5f, 0.0f)
                      .Pos(0, 0)
                      .Size(480, 240)
                      .Image("Lands/Landscape4/Stone.png")
                      .NoRaycast()
                      .Node();
    // Over the stone's two crystals, and a few smaller glints.
    const float glows[][4] = {{-96, -280, 120, 0.9f},
                              {106, -300, 100, 0.8f},
                              {-20, -340, 60, 0.6f},
                              {180, -360, 50, 0.6f}};
    // A row holds x, y, the side of the square and the alpha.
    for (const auto& g : glows) {
        land.glowList.push_back(&root.Child("Glow")
                                     .Pos(g[0], g[1])
                                     .Size(g[2], g[2])
                                     .Image("Lands/Landscape4/Glow.png", {1, 1, 1, g[3]})
                                     .NoRaycast()
                                     .Node());
    }
    return land;
}

void Landscape4::Init() {
    const float f = AdjustAnchoredPosition(*stone);
    auto& size = stone->Rect().sizeDelta;
    // The stone spans the canvas and keeps its proportions: on a 720-wide canvas, 480 x 240
    // becomes 720 x 360. Both new values are worked out before the assignment, so the height still
    // uses the old width.
    size = {canvasSize.x, size.y * canvasSize.x / size.x};
    glowAlphaList.clear();
    for (Node* glow : glowList) {
        glow->Rect().localScale = {f, f, 1.0f};
        glowAlphaList.push_back(glow->GetComponent<platform::ui::Image>()->GetAlpha());
        glow->Rect().anchoredPosition = glow->Rect().anchoredPosition * f;
    }
}

void Landscape4::SetActive(bool on) {
    Landscape::SetActive(on);
    StopFlickers();
    if (!on) return;
    for (size_t i = 0; i < glowList.size(); ++i) {
        Node* glow = glowList[i];
        const float alpha = glowAlphaList[i];
        // Fades aim around the recorded alpha, not the current one, so the brightness cannot
        // wander off over time. For 0.9 the target lies between 0.8 and 1.0, for 0.6 between 0.5
        // and 0.7.
        Flicker([glow, alpha] { return NodeTweens::DOFade(*glow, alpha + Random(-0.1f, 0.1f), Random(1.0f, 2.0f)); });
        Flicker([glow] { return NodeTweens::DOScale(*glow, Random(0.5f, 1.0f), Random(1.0f, 2.0f)); });
    }
}

}  // namespace game
