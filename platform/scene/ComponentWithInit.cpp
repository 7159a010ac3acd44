#include "platform/scene/ComponentWithInit.h"

namespace platform::scene {

void ComponentWithInit::InitIfNeeded() {
    if (_isInitialized) return;
    // Marked before Init runs, so that an Init which looks its own manager up again does not
    // start a second set-up.
    _isInitialized = true;
    Init();
}

}  // namespace platform::scene
