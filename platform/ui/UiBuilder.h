#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/base/Math.h"
#include "platform/base/TypeName.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Easing.h"
#include "platform/tween/NodeProperty.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/Label.h"

namespace platform::ui {

class Image;
class ToggleGroup;

// Where a node hangs in its parent. The point presets put the anchors and the pivot at that
// point of the parent, so Pos is the offset from it (Top with Pos(0, -40) stands 40 below the
// parent's top edge). The stretch presets span the parent along one axis (StretchTop: the full
// width at the top) or both (Stretch); along a spanned axis the size is the difference from the
// parent's (0: as wide as the parent; -40: 20 inside each side).
enum class Anchor {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    StretchTop,
    StretchMiddle,
    StretchBottom,
    StretchLeft,
    StretchCenter,
    StretchRight,
    Stretch,
};

// Builds screens in code over the Node and component API, one call per thing a reader cares
// about:
//
//   UiBuilder screen = UiBuilder(root).Child("Home").Anchor(Anchor::Stretch).Image(Sky);
//   screen.Child("Title").Anchor(Anchor::Top).Pos(0, -40).Size(600, 90).Label("Home", 56);
//   screen.Child("Start").Anchor(Anchor::Bottom).Pos(0, 120).Size(360, 110)
//       .Image("UI/Button.png", Normal).Button([this] { OnStart(); }).Label("Start", 40);
//
// A builder is a small value naming one node; Child makes a builder of a new child, Adopt one of
// a part built detached (a list cell, a dialog frame: plain functions that return a node, which
// Scene::Instantiate and the recycling list also take). Node() is the node, Made<T>() the
// component the last call added, Keep() hands either to a screen's field.
//
// A node carries one graphic: a Label asked for on a node that already has an image goes to a
// stretched child "Label", which is how buttons get their text.
class UiBuilder {
public:
    explicit UiBuilder(scene::Node& node) : node_(&node) {}

    scene::Node& Node() const { return *node_; }
    // The component the last component call made; a wrong type is a programming error.
    template <typename T>
    T& Made() const;
    // The node's own component of that type, or null.
    template <typename T>
    T* Get() const {
        return node_->GetComponent<T>();
    }

    UiBuilder Child(std::string name) const;
    // Makes a detached part the last child.
    UiBuilder Adopt(std::unique_ptr<scene::Node> part) const;

    // Layout (canvas units). Defaults as RectTransform: centred, 100 x 100.
    UiBuilder& Anchor(ui::Anchor preset);
    UiBuilder& Pos(float x, float y);
    UiBuilder& Size(float width, float height);
    UiBuilder& Width(float width);
    UiBuilder& Height(float height);
    // Edges inside the anchor rectangle (for Stretch: left, bottom, right, top margins).
    UiBuilder& Inset(float left, float bottom, float right, float top);
    UiBuilder& Pivot(float x, float y);
    UiBuilder& Scale(float scale);
    UiBuilder& Rotation(float degrees);
    UiBuilder& Active(bool active);
    // Draws this subtree as its own layer above (or below) the rest of the canvas.
    UiBuilder& Layer(int sortingOrder);

    // A flat colour.
    UiBuilder& Image(Color color);
    // A picture from the sprite cache, tinted. A picture with a nine-slice border is sliced. A
    // picture that does not load is logged and leaves the tint alone.
    UiBuilder& Image(std::string_view spriteKey, Color tint = Color::White());
    UiBuilder& Image(render::SpriteRef sprite, Color tint = Color::White());
    // Turns this node's image into a fill of `amount` (0..1).
    UiBuilder& Fill(FillMethod method, FillOrigin origin, float amount, bool clockwise = true);
    UiBuilder& PreserveAspect();
    // Lets pointer events pass through this node's graphic.
    UiBuilder& NoRaycast();
    // Text in the node (see the one-graphic rule above), centred by default. The font is the
    // system's; app code sets language fonts through its own text helper.
    UiBuilder& Label(std::string text, float size, Color color = Color::White(),
                     TextAnchor alignment = TextAnchor::MiddleCenter);

    UiBuilder& Button(std::function<void()> onClick = {});
    UiBuilder& Toggle(bool isOn, std::function<void(bool)> onChanged = {}, ui::ToggleGroup* group = nullptr);
    // The toggle's check mark: shown only while it is on, transparent to the pointer.
    UiBuilder& Check(const UiBuilder& mark);
    UiBuilder& Slider(float min, float max, float value, bool wholeNumbers = false,
                      std::function<void(float)> onChanged = {});
    // The slider's fill (its right edge follows the value) and handle.
    UiBuilder& SliderParts(const UiBuilder& fill, const UiBuilder& handle);

    UiBuilder& HorizontalLayout(float spacing, float padding = 0.0f);
    UiBuilder& VerticalLayout(float spacing, float padding = 0.0f);
    UiBuilder& Grid(Vec2 cellSize, Vec2 spacing, int columns);
    UiBuilder& ToggleGroup(bool allowSwitchOff = false);
    UiBuilder& CanvasGroup(float alpha = 1.0f);
    UiBuilder& Mask();

    // A declarative animation of this node for AnimationSet::Play (id "Show", "Hide", ...). It
    // runs on real time, like the set's completion, so a paused game does not stall a menu.
    UiBuilder& Animation(std::string id, tween::TweenProperty property, Vec3 from, Vec3 to, float duration,
                         float delay = 0.0f, tween::Ease ease = tween::DefaultEase);

    // Hands the node or the last component made to a field.
    UiBuilder& Keep(scene::Node*& out) {
        out = node_;
        return *this;
    }
    UiBuilder& Keep(scene::NodeRef<scene::Node>& out) {
        out = node_;
        return *this;
    }
    template <typename T>
    UiBuilder& Keep(T*& out) {
        out = &Made<T>();
        return *this;
    }
    template <typename T>
    UiBuilder& Keep(scene::NodeRef<T>& out) {
        out = &Made<T>();
        return *this;
    }
    // Runs `f` on this builder, for set-up the builder has no call for.
    template <typename F>
    UiBuilder& With(F&& f) {
        f(*this);
        return *this;
    }

private:
    template <typename T>
    T& Add() {
        T& component = node_->AddComponent<T>();
        made_ = &component;
        return component;
    }
    ui::Image& ImageOrNew();
    [[noreturn]] void WrongMade(const std::string& wanted) const;

    scene::Node* node_;
    scene::Component* made_ = nullptr;
};

template <typename T>
T& UiBuilder::Made() const {
    if (auto* component = dynamic_cast<T*>(made_)) return *component;
    WrongMade(TypeName<T>());
}

}  // namespace platform::ui
