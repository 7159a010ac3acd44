/*
 * Builds a volcano scene with lava sparks, smoke and glows, and animates it while it is shown.
 * Init picks the first large smoke, hides the others and records the glows' alphas. From then on
 * `idx` names the visible large smoke, and CrossFade hands it on each time it completes. SetActive
 * drives the emitters directly and leaves the repeating fades to Flicker, so it relies on what
 * Init has set up.
 */
#include "game/Landscape5.h"

#include "platform/base/Random.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::scene::Node;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

platform::ui::ParticleEmitter& MakeLava(UiBuilder& root, const char* name, float x, float y) {
    Node& node = root.Child(name).Pos(x, y).Size(0, 0).Node();
    auto& fx = node.AddComponent<platform::ui::ParticleEmitter>();
    // Emission waits for SetActive, so nothing erupts while the landscape is hidden.
    fx.playOnAwake = false;
    fx.rateOverTime = 8;
    fx.spread = 50;
    fx.startSpeed = {80, 150};
    fx.startSize = {8, 16};
    fx.startLifetime = {0.8f, 1.4f};
    // The downward pull makes sparks arc: one sent straight up at 80 turns after 80 / 160 = 0.5,
    // well within its life of 0.8 to 1.4.
    fx.gravity = {0, -160};
    if (auto sprite = platform::render::SpriteCache::Shared().Load("Lands/Landscape5/Lava.png"); sprite.ok())
        fx.sprite = std::move(sprite).value();
    return fx;
}

}  // namespace

Landscape5& Landscape5::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape5").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape5>();
    land.main = &root.Child("Main")
                     .Anchor(Anchor::Bottom)
                     .Pivot(0.5f, 0.0f)
                     .Pos(0, 0)
                     .Size(480, 240)
                     .Image("Lands/Landscape5/Main.png")
                     .NoRaycast()
                     .Node();
    // The large smokes share one place and size, so a cross-fade looks like a single cloud
    // changing shape.
    for (const char* key : {"Lands/Landscape5/SmokeL1.png", "Lands/Landscape5/SmokeL2.png"})
        land.smokeLList.push_back(&root.Child("SmokeL").Pos(0, -250).Size(220, 220).Image(key).NoRaycast().Node());
    const float smallSmokes[][2] = {{-120, -300}, {100, -320}, {0, -260}};
    for (const auto& s : smallSmokes)
        land.smokeSList.push_back(
            &root.Child("SmokeS").Pos(s[0], s[1]).Size(90, 90).Image("Lands/Landscape5/SmokeS.png").NoRaycast().Node());
    const float glows[][3] = {{-60, -520, 0.8f}, {70, -560, 0.7f}};
    for (const auto& g : glows)
        land.glowList.push_back(&root.Child("Glow")
                                     .Pos(g[0], g[1])
                                     .Size(140, 140)
                                     .Image("Lands/Landscape5/Glow.png", {1, 1, 1, g[2]})
                                     .NoRaycast()
                                     .Node());
    land.lavaEffect1 = &MakeLava(root, "Lava1", -30, -380);
    land.lavaEffect2 = &MakeLava(root, "Lava2", 40, -390);
    return land;
}

void Landscape5::Init() {
    const float f = AdjustAnchoredPosition(*main);
    main->Rect().localScale = {f, f, 1.0f};
    // The emitters hang under the root, not under `main`, so they do not inherit its scale and get
    // the factor themselves.
    lavaEffect1->particleScale *= f;
    lavaEffect2->particleScale *= f;
    idx = size_t(platform::Random::Cosmetic().Range(0, int(smokeLList.size())));
    for (size_t i = 0; i < smokeLList.size(); ++i)
        smokeLList[i]->GetComponent<platform::ui::Image>()->SetAlpha(i == idx ? 1.0f : 0.0f);
    glowAlphaList.clear();
    for (Node* glow : glowList) glowAlphaList.push_back(glow->GetComponent<platform::ui::Image>()->GetAlpha());
}

platform::tween::TweenHandle Landscape5::CrossFade() {
    // Any large smoke but the one shown.
    size_t next = size_t(platform::Random::Cosmetic().Range(0, int(smokeLList.size()) - 1));
    // The draw covers one value fewer than there are smokes, and values from `idx` upwards move up
    // by one to skip it. With three smokes and idx 1, a draw of 0 stays 0 and a draw of 1 becomes
    // 2.
    if (next >= idx) ++next;
    const float duration = Random(0.7f, 1.0f);
    platform::tween::Sequence fade = platform::tween::Tweens::CreateSequence();
    fade.Append(NodeTweens::DOFade(*smokeLList[idx], 0.0f, duration));
    fade.Join(NodeTweens::DOFade(*smokeLList[next], 1.0f, duration));
    // The index changes only after both fades have finished, so a fade stopped midway still leaves
    // `idx` on the smoke it started from.
    fade.AppendCallback([this, next] { idx = next; });
    return fade;
}

void Landscape5::SetActive(bool on) {
    Landscape::SetActive(on);
    StopFlickers();
    if (!on) {
        lavaEffect1->Stop();
        lavaEffect2->Stop();
        return;
    }
    lavaEffect1->Play();
    lavaEffect2->Play();
    // With a single smoke CrossFade would find no other one and index past the end of the list.
    if (smokeLList.size() >= 2) Flicker([this] { return CrossFade(); });
    for (Node* smoke : smokeSList)
        Flicker([smoke] { return NodeTweens::DOFade(*smoke, Random(0.5f, 1.0f), Random(0.2f, 0.7f)); });
    for (size_t i = 0; i < glowList.size(); ++i) {
        Node* glow = glowList[i];
        const float alpha = glowAlphaList[i];
        // The random part is only subtracted, so a glow never aims above its authored alpha: 0.8
        // gives targets from 0.5 to 0.8.
        Flicker([glow, alpha] { return NodeTweens::DOFade(*glow, alpha - Random(0.0f, 0.3f), Random(0.5f, 1.0f)); });
    }
}

}  // namespace game
