#pragma once

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tween/AlphaTarget.h"
#include "platform/ui/DrawContext.h"

namespace platform::ui {

// Base of everything the canvas draws (images, labels, particles, widgets' own drawings). The
// canvas calls Draw for each active and enabled Graphic in draw order; `color` tints the
// graphic and its alpha multiplies with the canvas groups above it. `raycastTarget` says
// whether pointer events may stop at this graphic. Its colour alpha is what alpha tweens of
// kind Color animate.
class Graphic : public scene::Component, public tween::AlphaTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    tween::AlphaKind GetAlphaKind() const override { return tween::AlphaKind::Color; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    const render::MaterialRef& GetMaterial() const { return material_; }
    void SetMaterial(render::MaterialRef material) { material_ = std::move(material); }

    // Draws in node space: the node's LocalRect is where the graphic stands.
    virtual void Draw(DrawContext& context) = 0;
    // Whether a point of node space hits the graphic (for the event system).
    virtual bool RaycastHit(Vec2 local) const;
    // Whether drawing it with `toScreen` and the groups' `alpha` leaves nothing beneath it to
    // see on a screen of `screen` pixels (an opaque full-screen fill): the canvas then skips
    // everything drawn before it.
    virtual bool HidesScreen(const Affine2& toScreen, float alpha, Vec2 screen) const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    render::MaterialRef material_;
};

}  // namespace platform::ui
