#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui::testing {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A scene whose root is a 720 x 1280 canvas drawn by a windowless software renderer at scale 1,
// so canvas units are screen pixels: the canvas centre is pixel (360, 640) and y flips.
class OffscreenCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        renderer = std::move(created).value();
        canvas = &scene.Root().AddComponent<Canvas>();
    }

    // Draws one frame on a black background and returns its pixels.
    render::PixelBuffer RenderFrame() {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        auto pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels.ok());
        renderer->EndFrame();
        return pixels.ok() ? std::move(pixels).value() : render::PixelBuffer{};
    }

    // A child of the canvas centred at `offset` from the canvas centre.
    scene::Node& AddNode(const char* name, Vec2 size, Vec2 offset = {}) {
        return UiBuilder(scene.Root()).Child(name).Size(size.x, size.y).Pos(offset.x, offset.y).Node();
    }

public:
    static Rgba At(const render::PixelBuffer& frame, int x, int y) {
        const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Rgba a, Rgba b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

protected:
    scene::Scene scene;
    std::unique_ptr<render::Renderer> renderer;
    Canvas* canvas = nullptr;
};

}  // namespace platform::ui::testing
