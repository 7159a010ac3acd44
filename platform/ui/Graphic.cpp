/*
 * Default answers for a graphic that overrides neither: its whole LocalRect is hit, and it hides
 * nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/Node.h"

namespace platform::ui {

bool Graphic::RaycastHit(Vec2 local) const { return GetNode().Rect().LocalRect().Contains(local); }

bool Graphic::HidesScreen(const Affine2&, float, Vec2) const { return false; }

}  // namespace platform::ui
