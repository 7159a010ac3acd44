/*
 * Writes one animated value into a node, choosing the destination by TweenProperty, and converts
 * properties to and from their text names. Most properties land in a field of the node's rect
 * transform; the two alpha properties go through FindAlpha, which searches the components again at
 * each write. Name and FromName read the same table, so the two directions agree.
 */
#include "platform/tween/NodeProperty.h"

#include <array>
#include <string>
#include <utility>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace platform::tween {
namespace {

// A new property needs a row here and a larger array size, as well as a case in Write. Without the
// row, FromName rejects its text and Name falls back to "AnchorPosX".
constexpr std::array<std::pair<TweenProperty, std::string_view>, 13> Names{{
    {TweenProperty::AnchorPosX, "AnchorPosX"},
    {TweenProperty::AnchorPosY, "AnchorPosY"},
    {TweenProperty::AnchorPos, "AnchorPos"},
    {TweenProperty::SizeWidth, "SizeWidth"},
    {TweenProperty::SizeHeight, "SizeHeight"},
    {TweenProperty::SizeDelta, "SizeDelta"},
    {TweenProperty::Scale, "Scale"},
    {TweenProperty::ScaleX, "ScaleX"},
    {TweenProperty::ScaleY, "ScaleY"},
    {TweenProperty::ScaleVector, "ScaleVector"},
    {TweenProperty::RotationZ, "RotationZ"},
    {TweenProperty::CanvasGroupAlpha, "CanvasGroupAlpha"},
    {TweenProperty::ColorAlpha, "ColorAlpha"},
}};

}  // namespace

AlphaTarget* NodeProperty::FindAlpha(const scene::Node& node, AlphaKind kind) {
    for (const auto& component : node.Components()) {
        // A destroyed component can still be in the list, so it is passed over and a later live
        // one of the same kind can be found.
        if (component->IsDestroyed()) continue;
        auto* target = dynamic_cast<AlphaTarget*>(component.get());
        if (target && target->GetAlphaKind() == kind) return target;
    }
    return nullptr;
}

bool NodeProperty::Write(scene::Node& node, TweenProperty property, Vec3 value) {
    scene::RectTransform& rect = node.Rect();
    switch (property) {
        case TweenProperty::AnchorPosX: rect.anchoredPosition.x = value.x; return true;
        // One-number properties take value.x even for a y field: {40, 0, 0} puts 40 in
        // anchoredPosition.y.
        case TweenProperty::AnchorPosY: rect.anchoredPosition.y = value.x; return true;
        case TweenProperty::AnchorPos: rect.anchoredPosition = value.XY(); return true;
        case TweenProperty::SizeWidth: rect.sizeDelta.x = value.x; return true;
        case TweenProperty::SizeHeight: rect.sizeDelta.y = value.x; return true;
        case TweenProperty::SizeDelta: rect.sizeDelta = value.XY(); return true;
        // {2, 0, 0} gives a scale of {2, 2, 2} here, while ScaleVector would flatten y and z to 0.
        case TweenProperty::Scale: rect.localScale = {value.x, value.x, value.x}; return true;
        case TweenProperty::ScaleX: rect.localScale.x = value.x; return true;
        case TweenProperty::ScaleY: rect.localScale.y = value.x; return true;
        case TweenProperty::ScaleVector: rect.localScale = value; return true;
        case TweenProperty::RotationZ: rect.localRotationZ = value.x; return true;
        case TweenProperty::CanvasGroupAlpha:
        case TweenProperty::ColorAlpha: {
            AlphaTarget* target = FindAlpha(node, property == TweenProperty::CanvasGroupAlpha ? AlphaKind::CanvasGroup
                                                                                              : AlphaKind::Color);
            if (!target) return false;
            target->SetAlpha(value.x);
            return true;
        }
    }
    // Reached only by a value that matches no case above.
    return false;
}

// The match is exact, including case.
Result<TweenProperty> NodeProperty::FromName(std::string_view name) {
    for (const auto& [property, text] : Names)
        if (text == name) return property;
    return Error{"unknown tween property \"" + std::string(name) + "\""};
}

std::string_view NodeProperty::Name(TweenProperty property) {
    for (const auto& [value, text] : Names)
        if (value == property) return text;
    return "AnchorPosX";
}

}  // namespace platform::tween
