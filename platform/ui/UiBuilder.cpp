/*
 * Turns chained calls into nodes and configured components. Layout calls write straight to the
 * node's rectangle, while component calls add or reuse a component and record it in made_, which
 * Made and Keep then read. Calls take effect at once and in order, so a later one can overwrite
 * what an earlier one set. Set-up mistakes such as a missing toggle or sprite are logged and the
 * chain goes on, but asking Made for the wrong type aborts.
 */
#include "platform/ui/UiBuilder.h"

#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

namespace {

// An axis whose anchorMin and anchorMax are equal hangs from a point; where they differ, the node
// spans the parent along that axis.
struct Preset {
    Vec2 anchorMin, anchorMax, pivot;
};

// Coordinates are fractions of the parent with y growing up, so {0, 1} is the top-left corner. The
// pivot sits on the same point, or at the middle of a spanned axis.
Preset PresetOf(Anchor anchor) {
    switch (anchor) {
        case Anchor::TopLeft: return {{0, 1}, {0, 1}, {0, 1}};
        case Anchor::Top: return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
        case Anchor::TopRight: return {{1, 1}, {1, 1}, {1, 1}};
        case Anchor::Left: return {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
        case Anchor::Center: return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        case Anchor::Right: return {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
        case Anchor::BottomLeft: return {{0, 0}, {0, 0}, {0, 0}};
        case Anchor::Bottom: return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
        case Anchor::BottomRight: return {{1, 0}, {1, 0}, {1, 0}};
        case Anchor::StretchTop: return {{0, 1}, {1, 1}, {0.5f, 1}};
        case Anchor::StretchMiddle: return {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
        case Anchor::StretchBottom: return {{0, 0}, {1, 0}, {0.5f, 0}};
        case Anchor::StretchLeft: return {{0, 0}, {0, 1}, {0, 0.5f}};
        case Anchor::StretchCenter: return {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}};
        case Anchor::StretchRight: return {{1, 0}, {1, 1}, {1, 0.5f}};
        case Anchor::Stretch: return {{0, 0}, {1, 1}, {0.5f, 0.5f}};
    }
    // Reached only by a value that is none of the enumerators; it is treated as Center.
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
}

}  // namespace

// Made ends here when its dynamic_cast fails, either because made_ holds another type or because
// no component call has been made on this builder yet. The message names the node, the type wanted
// and the type found.
void UiBuilder::WrongMade(const std::string& wanted) const {
    Log::Error("UiBuilder on \"" + node_->Name() + "\": asked for the " + wanted +
               " just made, but the last call made " +
               (made_ != nullptr ? DemangledName(typeid(*made_)) : std::string("no component")));
    std::abort();
}

// The returned builder starts with an empty made_, so Made on it needs a component call of its own
// first.
UiBuilder UiBuilder::Child(std::string name) const { return UiBuilder(node_->CreateChild(std::move(name))); }

// Ownership of the part passes to this node; the returned builder only points at it.
UiBuilder UiBuilder::Adopt(std::unique_ptr<scene::Node> part) const { return UiBuilder(node_->Adopt(std::move(part))); }

// Call it before Size, Width or Height: a spanned axis has its size set to 0 here, so Size(600,
// 90) followed by StretchTop ends with width 0. The position is left as it was.
UiBuilder& UiBuilder::Anchor(ui::Anchor preset) {
    const Preset p = PresetOf(preset);
    scene::RectTransform& rect = node_->Rect();
    rect.anchorMin = p.anchorMin;
    rect.anchorMax = p.anchorMax;
    rect.pivot = p.pivot;
    // Spanned axes start as wide as the parent.
    if (p.anchorMin.x != p.anchorMax.x) rect.sizeDelta.x = 0;
    if (p.anchorMin.y != p.anchorMax.y) rect.sizeDelta.y = 0;
    return *this;
}

UiBuilder& UiBuilder::Pos(float x, float y) {
    node_->Rect().anchoredPosition = {x, y};
    return *this;
}

UiBuilder& UiBuilder::Size(float width, float height) {
    node_->Rect().sizeDelta = {width, height};
    return *this;
}

UiBuilder& UiBuilder::Width(float width) {
    node_->Rect().sizeDelta.x = width;
    return *this;
}

UiBuilder& UiBuilder::Height(float height) {
    node_->Rect().sizeDelta.y = height;
    return *this;
}

UiBuilder& UiBuilder::Inset(float left, float bottom, float right, float top) {
    node_->Rect().SetOffsetMin({left, bottom});
    // The upper offsets are measured from the parent's top-right anchor outwards, so margins there
    // are negative: Inset(4, 4, 4, 4) sets the minimum to (4, 4) and the maximum to (-4, -4).
    node_->Rect().SetOffsetMax({-right, -top});
    return *this;
}

UiBuilder& UiBuilder::Pivot(float x, float y) {
    node_->Rect().pivot = {x, y};
    return *this;
}

UiBuilder& UiBuilder::Scale(float scale) {
    node_->Rect().localScale = {scale, scale, scale};
    return *this;
}

UiBuilder& UiBuilder::Rotation(float degrees) {
    node_->Rect().localRotationZ = degrees;
    return *this;
}

UiBuilder& UiBuilder::Active(bool active) {
    node_->SetActive(active);
    return *this;
}

UiBuilder& UiBuilder::Layer(int sortingOrder) {
    node_->sortingOverride = sortingOrder;
    return *this;
}

// Reuses the node's image, so Image, Fill and PreserveAspect in one chain shape the same
// component. made_ is set in both cases, which lets Made<ui::Image> work after a reuse too.
ui::Image& UiBuilder::ImageOrNew() {
    if (auto* image = node_->GetComponent<ui::Image>()) {
        made_ = image;
        return *image;
    }
    return Add<ui::Image>();
}

UiBuilder& UiBuilder::Image(Color color) {
    ImageOrNew().color = color;
    return *this;
}

UiBuilder& UiBuilder::Image(std::string_view spriteKey, Color tint) {
    Result<render::SpriteRef> sprite = render::SpriteCache::Shared().Load(spriteKey);
    if (!sprite) Log::Error("UiBuilder on \"" + node_->Name() + "\": " + sprite.error());
    // A failed load passes a null sprite on, so the tint is still applied and a sprite set earlier
    // is replaced.
    return Image(sprite ? *sprite : nullptr, tint);
}

UiBuilder& UiBuilder::Image(render::SpriteRef sprite, Color tint) {
    ui::Image& image = ImageOrNew();
    image.color = tint;
    // Must read the border before the sprite is moved away below. A sprite with a border also
    // overrides an earlier Filled type, so call Fill after Image; one without a border leaves the
    // type alone.
    if (sprite && !sprite->GetBorder().IsZero()) image.type = ImageType::Sliced;
    image.SetSprite(std::move(sprite));
    return *this;
}

UiBuilder& UiBuilder::Fill(FillMethod method, FillOrigin origin, float amount, bool clockwise) {
    ui::Image& image = ImageOrNew();
    image.type = ImageType::Filled;
    image.fillMethod = method;
    image.fillOrigin = origin;
    image.fillAmount = amount;
    image.fillClockwise = clockwise;
    return *this;
}

UiBuilder& UiBuilder::PreserveAspect() {
    ImageOrNew().preserveAspect = true;
    return *this;
}

UiBuilder& UiBuilder::NoRaycast() {
    // Reaches only graphics already on the node, so it belongs after the call that adds them.
    for (Graphic* graphic : node_->GetComponents<Graphic>()) graphic->raycastTarget = false;
    return *this;
}

UiBuilder& UiBuilder::Label(std::string text, float size, Color color, TextAnchor alignment) {
    scene::Node* holder = node_;
    // A graphic already on the node sends the text to a new child; a bare node takes the label
    // itself.
    if (node_->GetComponent<Graphic>() != nullptr) {
        holder = &node_->CreateChild("Label");
        // Stretch zeroes the size on both axes, so the child covers the node exactly.
        UiBuilder(*holder).Anchor(Anchor::Stretch);
    }
    ui::Label& label = holder->AddComponent<ui::Label>();
    // Set by hand because the label may sit on the child, where Add does not reach.
    // Made<ui::Label> then finds it, though Node() is still the outer node.
    made_ = &label;
    label.SetFontSize(size);
    label.color = color;
    label.alignment = alignment;
    // Text sits on what the pointer presses, it does not catch it.
    label.raycastTarget = false;
    label.SetText(std::move(text));
    return *this;
}

UiBuilder& UiBuilder::Button(std::function<void()> onClick) {
    ui::Button& button = Add<ui::Button>();
    // An empty std::function throws when called, so it is not added as a listener.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return *this;
}

UiBuilder& UiBuilder::Toggle(bool isOn, std::function<void(bool)> onChanged, ui::ToggleGroup* group) {
    ui::Toggle& toggle = Add<ui::Toggle>();
    // The order matters: the start state is set silently and the listener added last, so onChanged
    // does not hear of the set-up. Joining a group while on still turns its other toggles off, and
    // those do report.
    toggle.SetIsOnWithoutNotify(isOn);
    if (group != nullptr) toggle.SetGroup(group);
    if (onChanged) toggle.onValueChanged.AddListener(std::move(onChanged));
    return *this;
}

UiBuilder& UiBuilder::Check(const UiBuilder& mark) {
    if (auto* toggle = node_->GetComponent<ui::Toggle>()) {
        // Only stores the node. The toggle shows or hides it at its next state change or at Start.
        toggle->graphic = &mark.Node();
        made_ = toggle;
    } else {
        Log::Error("UiBuilder on \"" + node_->Name() + "\": a check mark needs a toggle on the node");
    }
    // Runs even when no toggle was found, so the mark stops taking the pointer in either case.
    for (Graphic* graphic : mark.Node().GetComponents<Graphic>()) graphic->raycastTarget = false;
    return *this;
}

UiBuilder& UiBuilder::Slider(float min, float max, float value, bool wholeNumbers,
                             std::function<void(float)> onChanged) {
    ui::Slider& slider = Add<ui::Slider>();
    // Range and snapping come before the value, which is clamped against them: with the default
    // range 0 to 1, a value of 15 meant for 10 to 20 would be cut to 1. The listener comes last,
    // so none of this is reported.
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    slider.SetWholeNumbers(wholeNumbers);
    slider.SetValueWithoutNotify(value);
    if (onChanged) slider.onValueChanged.AddListener(std::move(onChanged));
    return *this;
}

UiBuilder& UiBuilder::SliderParts(const UiBuilder& fill, const UiBuilder& handle) {
    auto* slider = node_->GetComponent<ui::Slider>();
    if (slider == nullptr) {
        Log::Error("UiBuilder on \"" + node_->Name() + "\": slider parts need a slider on the node");
        // Without a slider neither part is touched, and their graphics keep their raycast setting.
        return *this;
    }
    slider->fillRect = &fill.Node();
    slider->handleRect = &handle.Node();
    // Presses on the parts should land on the slider's own node, so their graphics stop catching
    // the pointer.
    for (const UiBuilder* part : {&fill, &handle})
        for (Graphic* graphic : part->Node().GetComponents<Graphic>()) graphic->raycastTarget = false;
    // Places the parts for the current value.
    slider->SetValueWithoutNotify(slider->Value());
    made_ = slider;
    return *this;
}

UiBuilder& UiBuilder::HorizontalLayout(float spacing, float padding) {
    auto& layout = Add<HorizontalLayoutGroup>();
    layout.spacing = spacing;
    // One padding value serves both ends of the layout.
    layout.paddingStart = layout.paddingEnd = padding;
    return *this;
}

UiBuilder& UiBuilder::VerticalLayout(float spacing, float padding) {
    auto& layout = Add<VerticalLayoutGroup>();
    layout.spacing = spacing;
    layout.paddingStart = layout.paddingEnd = padding;
    return *this;
}

UiBuilder& UiBuilder::Grid(Vec2 cellSize, Vec2 spacing, int columns) {
    auto& grid = Add<GridLayoutGroup>();
    grid.cellSize = cellSize;
    grid.spacing = spacing;
    grid.columns = columns;
    return *this;
}

UiBuilder& UiBuilder::ToggleGroup(bool allowSwitchOff) {
    // Does not enrol toggles below this node; pass the group to Toggle, for instance from
    // Made<ui::ToggleGroup>().
    Add<ui::ToggleGroup>().allowSwitchOff = allowSwitchOff;
    return *this;
}

UiBuilder& UiBuilder::CanvasGroup(float alpha) {
    Add<ui::CanvasGroup>().alpha = alpha;
    return *this;
}

UiBuilder& UiBuilder::Mask() {
    Add<ui::Mask>();
    return *this;
}

UiBuilder& UiBuilder::Animation(std::string id, tween::TweenProperty property, Vec3 from, Vec3 to, float duration,
                                float delay, tween::Ease ease) {
    // Adds a new component on each call, so one node can carry several animations, such as a
    // "Show" and a "Hide".
    auto& animation = Add<tween::TweenAnimation>();
    animation.id = std::move(id);
    animation.property = property;
    animation.from = from;
    animation.to = to;
    animation.duration = duration;
    animation.delay = delay;
    animation.ease = ease;
    animation.unscaled = true;
    return *this;
}

}  // namespace platform::ui
