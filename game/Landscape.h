#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace game {

// The animated background of a session's land. Layouts are authored for a canvas 480 units
// wide and scaled to the canvas when the landscape is made; the ambient animations run only
// while it is shown.
class Landscape : public platform::scene::Component {
public:
    static constexpr float DesignWidth = 480.0f;

    // How re-entering clouds are varied: x and y scale ranges and the highest y.
    struct CloudLook {
        float xScaleMin, xScaleMax, yScaleMin, yScaleMax, yMax;
    };

    // Makes the land's landscape under `parent` (hidden, not yet initialised).
    static platform::Result<Landscape*> Make(int32_t landId, platform::scene::Node& parent, platform::Vec2 canvasSize);

    // Scales the authored layout and makes the generated parts; once, after it is made.
    virtual void Init() {}
    // Shows or hides it; animations start fresh on true and stop on false.
    virtual void SetActive(bool on);

    // Multiplies the element's position by canvas width / 480 and returns that factor.
    float AdjustAnchoredPosition(platform::scene::Node& element) const;

    platform::Vec2 canvasSize{DesignWidth, 800.0f};

protected:
    // Scales the holder's position, makes n copies of the cloud template in it, one every
    // canvas width / b centred on 0 at the template's y, varies each, and destroys the template.
    std::vector<platform::scene::Node*> MakeClouds(platform::scene::Node& box, platform::scene::Node& org, int n,
                                                   float b, const CloudLook& look);
    // Moves the clouds left; one that has left the canvas comes back in from the right, varied.
    void DriftClouds(const std::vector<platform::scene::Node*>& clouds, float speed, const CloudLook& look) const;
    static void VaryCloud(platform::scene::Node& cloud, const CloudLook& look);
    // A value for the look only (twinkles, flicker timing), from the cosmetic stream so that
    // backgrounds never shift the session's own random draws.
    static float Random(float min, float max);

    // Runs a tween made by `make` again and again with fresh random values while the landscape
    // is shown.
    void Flicker(std::function<platform::tween::TweenHandle()> make);
    void StopFlickers();
    void OnDestroy() override { StopFlickers(); }

    std::vector<platform::tween::TweenHandle> tweenList;

private:
    void RunFlicker(size_t slot, uint64_t generation, std::function<platform::tween::TweenHandle()> make);

    uint64_t generation_ = 0;
};

}  // namespace game
