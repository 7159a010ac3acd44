/*
 * Creates the landscape for a land number and provides helpers for drifting clouds and repeating
 * flickers. MakeClouds replaces a template node with varied copies, which DriftClouds then moves
 * left and brings back on the right. Flicker restarts a tween each time it completes, with
 * tweenList holding the running tweens and generation_ telling live flickers from stopped ones.
 */
#include "game/Landscape.h"

#include <string>

#include "game/Landscape1.h"
#include "game/Landscape2.h"
#include "game/Landscape3.h"
#include "game/Landscape4.h"
#include "game/Landscape5.h"
#include "game/Landscape6.h"
#include "game/Landscape7.h"
#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace game {

platform::Result<Landscape*> Landscape::Make(int32_t landId, platform::scene::Node& parent, platform::Vec2 canvasSize) {
    Landscape* made = nullptr;
    switch (landId) {
        case 1: made = &Landscape1::Build(parent); break;
        case 2: made = &Landscape2::Build(parent); break;
        case 3: made = &Landscape3::Build(parent); break;
        case 4: made = &Landscape4::Build(parent); break;
        case 5: made = &Landscape5::Build(parent); break;
        case 6: made = &Landscape6::Build(parent); break;
        case 7: made = &Landscape7::Build(parent); break;
        default: return platform::Error{"no landscape for land " + std::to_string(landId)};
    }
    // The size is stored after Build has returned, so Build itself cannot use the caller's canvas
    // size.
    made->canvasSize = canvasSize;
    made->GetNode().SetActive(false);
    return made;
}

void Landscape::SetActive(bool on) { GetNode().SetActive(on); }

float Landscape::AdjustAnchoredPosition(platform::scene::Node& element) const {
    // Both axes scale by the width ratio: on a canvas 1.2 times DesignWidth, {100, 50} becomes
    // {120, 60}. A second call on the same element would scale it again.
    const float f = canvasSize.x / DesignWidth;
    element.Rect().anchoredPosition = element.Rect().anchoredPosition * f;
    return f;
}

std::vector<platform::scene::Node*> Landscape::MakeClouds(platform::scene::Node& box, platform::scene::Node& org, int n,
                                                          float b, const CloudLook& look) {
    AdjustAnchoredPosition(box);
    const platform::Vec2 size = org.Rect().sizeDelta;
    const auto* image = org.GetComponent<platform::ui::Image>();
    std::vector<platform::scene::Node*> clouds;
    // The integer division centres the row: n = 5 gives offsets -2 to 2, and n = 4 gives -2 to 1,
    // in steps of a canvas width divided by b.
    for (int i = 0; i < n; ++i) {
        platform::ui::UiBuilder cloud = platform::ui::UiBuilder(box)
                                            .Child(org.Name())
                                            .Pos(canvasSize.x * float(i - n / 2) / b, org.Rect().anchoredPosition.y)
                                            .Size(size.x, size.y);
        if (image) cloud.Image(image->GetSprite(), image->GetColor());
        cloud.NoRaycast();
        VaryCloud(cloud.Node(), look);
        clouds.push_back(&cloud.Node());
    }
    // The template goes last, since the loop still reads its name and position.
    if (auto* scene = org.GetScene()) scene->Destroy(org);
    else org.SetActive(false);
    return clouds;
}

void Landscape::DriftClouds(const std::vector<platform::scene::Node*>& clouds, float speed,
                            const CloudLook& look) const {
    const float dx = speed * platform::scene::Time::deltaTime;
    for (platform::scene::Node* cloud : clouds) {
        auto& rect = cloud->Rect();
        rect.anchoredPosition.x -= dx;
        const float width = rect.sizeDelta.x;
        // The cloud is out of view once its right edge passes the left border: with width 200,
        // scale 1.5 and a canvas 1000 wide, that is x below -650.
        if (rect.anchoredPosition.x < -(width * rect.localScale.x + canvasSize.x) * 0.5f) {
            VaryCloud(*cloud, look);
            rect.anchoredPosition.x = (canvasSize.x + width) * 0.5f;
        }
    }
}

float Landscape::Random(float min, float max) { return platform::Random::Cosmetic().Range(min, max); }

// Changes scale and height but not x, which the callers set themselves.
void Landscape::VaryCloud(platform::scene::Node& cloud, const CloudLook& look) {
    auto& random = platform::Random::Cosmetic();
    auto& rect = cloud.Rect();
    rect.localScale = {random.Range(look.xScaleMin, look.xScaleMax), random.Range(look.yScaleMin, look.yScaleMax),
                       1.0f};
    rect.anchoredPosition.y = random.Range(0.0f, look.yMax);
}

void Landscape::Flicker(std::function<platform::tween::TweenHandle()> make) {
    // The slot is reserved first, so that each restart overwrites the finished tween and the list
    // keeps one entry per flicker.
    tweenList.emplace_back();
    RunFlicker(tweenList.size() - 1, generation_, std::move(make));
}

void Landscape::RunFlicker(size_t slot, uint64_t generation, std::function<platform::tween::TweenHandle()> make) {
    // Calling make again for every round lets it return a tween with new values each time.
    platform::tween::TweenHandle tween = make();
    tween.OnComplete([this, slot, generation, make] {
        // A flicker that ends after the landscape was hidden does not start again.
        if (generation != generation_ || !GetNode().ActiveInHierarchy()) return;
        RunFlicker(slot, generation, make);
    });
    if (slot < tweenList.size()) tweenList[slot] = tween;
}

void Landscape::StopFlickers() {
    // Raised before the kills, so a completion that arrives during or after them sees an old
    // generation and cannot restart into a cleared or reused slot.
    ++generation_;
    for (auto& tween : tweenList) tween.Kill();
    tweenList.clear();
}

}  // namespace game
