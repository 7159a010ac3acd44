#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui::testing {

// An engine whose scene root is a 720 x 1280 canvas at scale 1 (screen pixel (x, y) is canvas
// point (x, 1280 - y)) with an event system on the engine's input hook. Input is injected in
// screen pixels and takes effect at the next Frame().
class UiTestScene : public ::testing::Test {
protected:
    UiTestScene() {
        canvas = &engine.GetScene().Root().AddComponent<Canvas>();
        events = &engine.GetScene().Root().CreateChild("EventSystem").AddComponent<EventSystem>();
        EventSystem::InstallInputHook(engine);
    }

    void Frame(float dt = 1.0f / 60.0f) { engine.Step(dt); }

    scene::Node& Root() { return engine.GetScene().Root(); }

    // A node with a raycast-target image, centred at `center` (canvas units from the lower left).
    static scene::Node& AddBox(scene::Node& parent, const char* name, Vec2 center, Vec2 size) {
        return UiBuilder(parent)
            .Child(name)
            .Anchor(Anchor::BottomLeft)
            .Pivot(0.5f, 0.5f)
            .Pos(center.x, center.y)
            .Size(size.x, size.y)
            .Image(Color::White())
            .Node();
    }
    // Inside a parent of a known rect: centred at `center` from the parent's lower-left corner.
    scene::Node& AddBox(const char* name, Vec2 center, Vec2 size) { return AddBox(Root(), name, center, size); }

    // Screen pixel of a canvas point.
    static Vec2 Screen(Vec2 canvasPoint) { return {canvasPoint.x, 1280.0f - canvasPoint.y}; }

    void Tap(Vec2 canvasPoint) {
        events->PointerDown(Screen(canvasPoint));
        events->PointerUp(Screen(canvasPoint));
        Frame();
    }
    // Press, move in steps to the end point, lift: one frame per step.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        events->PointerDown(Screen(from));
        Frame();
        for (int i = 1; i <= steps; ++i) {
            events->PointerMove(Screen(Vec2::Lerp(from, to, float(i) / float(steps))));
            Frame();
        }
        events->PointerUp(Screen(to));
        Frame();
    }

    scene::Engine engine;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// Writes every pointer event it takes as "<node>.<event>" into a shared log.
class PointerRecorder : public scene::Component, public PointerHandler {
public:
    PointerRecorder(std::vector<std::string>* log, uint32_t mask) : log_(log), mask_(mask) {}
    PointerRecorder(std::vector<std::string>* log, PointerEvent event)
        : log_(log), mask_(static_cast<uint32_t>(event)) {}
    uint32_t HandledPointerEvents() const override { return mask_; }
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnBeginDrag(PointerEventData&) override { Write("begindrag"); }
    void OnDrag(PointerEventData&) override { Write("drag"); }
    void OnEndDrag(PointerEventData&) override { Write("enddrag"); }

private:
    void Write(const char* what) { log_->push_back(GetNode().Name() + "." + what); }
    std::vector<std::string>* log_;
    uint32_t mask_;
};

constexpr uint32_t AllPointerEvents = 0x1ff;
constexpr uint32_t PressEvents = PointerEvent::Enter | PointerEvent::Exit | PointerEvent::Down | PointerEvent::Up |
                                 PointerEvent::Click;
constexpr uint32_t DragEvents = PointerEvent::BeginDrag | PointerEvent::Drag | PointerEvent::EndDrag;

}  // namespace platform::ui::testing
