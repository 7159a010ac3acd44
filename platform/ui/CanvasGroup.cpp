#include "platform/ui/CanvasGroup.h"

#include "platform/scene/Node.h"

namespace platform::ui {

namespace {

// Visits the groups from the node upward until one ignores its parents; `visit` returns false
// to stop early. Disabled groups do not count, as in the engine.
template <typename Visit>
void WalkGroups(const scene::Node& node, Visit visit) {
    for (const scene::Node* n = &node; n != nullptr; n = n->Parent()) {
        for (const auto& component : n->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || group->IsDestroyed() || !group->Enabled()) continue;
            if (!visit(*group)) return;
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::AlphaFactor(const scene::Node& node) {
    float factor = 1.0f;
    WalkGroups(node, [&](const CanvasGroup& group) {
        factor *= group.alpha;
        return true;
    });
    return factor;
}

bool CanvasGroup::AllowsInteraction(const scene::Node& node) {
    bool allowed = true;
    WalkGroups(node, [&](const CanvasGroup& group) {
        allowed = group.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const scene::Node& node) {
    bool allowed = true;
    WalkGroups(node, [&](const CanvasGroup& group) {
        allowed = group.blocksRaycasts;
        return allowed;
    });
    return allowed;
}

}  // namespace platform::ui
