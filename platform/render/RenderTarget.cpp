/*
 * Ends a render target's life: its renderer, if any, forgets it before the texture is destroyed.
 */
#include "platform/render/RenderTarget.h"

#include <SDL.h>

#include "platform/render/Renderer.h"

namespace platform::render {

RenderTarget::~RenderTarget() {
    if (owner_) owner_->ForgetTarget(this);
    if (texture_) SDL_DestroyTexture(texture_);
}

}  // namespace platform::render
