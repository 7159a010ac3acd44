#pragma once

#include <string_view>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/tween/AlphaTarget.h"

namespace platform::scene {
class Node;
}

namespace platform::tween {

// The node properties a declarative animation can move. Values travel as Vec3: one-number
// properties use x, two-number ones x and y.
enum class TweenProperty {
    AnchorPosX,
    AnchorPosY,
    AnchorPos,  // x, y
    SizeWidth,
    SizeHeight,
    SizeDelta,  // x, y
    Scale,      // uniform: x goes to all three axes
    ScaleX,
    ScaleY,
    ScaleVector,       // x, y, z per axis
    RotationZ,         // degrees
    CanvasGroupAlpha,  // the node's AlphaTarget of kind CanvasGroup
    ColorAlpha,        // the node's AlphaTarget of kind Color (image or label)
};

// Writes a TweenProperty of a node.
class NodeProperty {
public:
    // False when the node has nothing to carry the property.
    static bool Write(scene::Node& node, TweenProperty property, Vec3 value);

    // The first live component of the node that carries an alpha of this kind.
    static AlphaTarget* FindAlpha(const scene::Node& node, AlphaKind kind);

    static Result<TweenProperty> FromName(std::string_view name);
    static std::string_view Name(TweenProperty property);
};

}  // namespace platform::tween
