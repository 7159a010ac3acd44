#pragma once

struct SDL_Texture;

namespace platform::render {

class Renderer;

// An off-screen picture the renderer can draw into (the costume layer, 864 x 1056) and read back
// with Renderer::ReadPixels while it is the current target. Made by Renderer::CreateRenderTarget;
// one that outlives its renderer is left empty and draws nothing.
class RenderTarget {
public:
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    friend class Renderer;
    RenderTarget(Renderer* owner, SDL_Texture* texture, int width, int height)
        : owner_(owner), texture_(texture), width_(width), height_(height) {}

    Renderer* owner_;
    SDL_Texture* texture_;
    int width_;
    int height_;
};

}  // namespace platform::render
