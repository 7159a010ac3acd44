#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/KeyboardHandler.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerHandler.h"

union SDL_Event;

namespace platform::scene {
class Engine;
}

namespace platform::ui {

class Canvas;

// Routes the one pointer and the keys to the scene's UI.
//
// Input is queued (from SDL events or from tests through PointerDown/PointerMove/PointerUp/
// BackKey/TextInput/Key) and handled in ProcessInput, which the host runs from the engine's
// input hook, so every event lands at the same point of a frame.
//
// Routing: a raycast finds the topmost raycast target under the pointer (draw order, active
// nodes only, inside every clipping ancestor, under canvas groups that block raycasts). Each
// event then goes to the nearest node from that target upward that handles it:
//   press  Enter (to every newly covered node), Down (to the nearest down handler, or else the
//          nearest click handler), InitializePotentialDrag (to the nearest drag handler)
//   move   Exit/Enter as the covered nodes change; once the pointer has travelled dragThreshold
//          pixels from the press, BeginDrag and then Drag to the drag handler; when that is not
//          the pressed node, the pressed node gets Up and loses its click
//   lift   Up to the pressed node, Click to it (when it did not lose the click and the pointer is
//          still over its own rect, whatever may have appeared above it since), EndDrag to the
//          drag handler, Exit to every covered node
// Handlers that die or go inactive mid-gesture are skipped. One pointer only: a press while
// pressed is ignored. Mouse events stand in for touches; there is no hover without a press.
class EventSystem : public scene::Component {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 10.0f;

    // The newest enabled event system, or nullptr.
    static EventSystem* Current();
    // Makes the engine's input hook run the current event system's ProcessInput.
    static void InstallInputHook(scene::Engine& engine);

    // Injection (tests, SDL adapter); handled at the next ProcessInput.
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // Lifts at the last known position.
    void PointerUp();
    void BackKey();
    void TextInput(std::string utf8);
    void Key(EditKey key);

    // Queues what an SDL event means for the UI: left mouse button (touches arrive as synthetic
    // mouse events), Escape or the Android back key released, typed text and editing keys.
    // Returns true when the event was taken.
    bool HandleSdlEvent(const SDL_Event& event);

    // Runs the queued input. Called once per frame before the fixed steps.
    void ProcessInput();

    // True for the frame in which the Back key was released and no modal widget took it.
    bool BackKeyReleased() const { return backKeyReleased_; }
    // A modal widget takes the Back key while it is open; the newest capture gets it.
    using BackKeyCaptureId = uint64_t;
    BackKeyCaptureId CaptureBackKey(std::function<void()> onBack);
    void ReleaseBackKey(BackKeyCaptureId id);

    // Keyboard focus (a text field). Setting it deselects the previous holder.
    void SetSelected(scene::Component* component);
    scene::Component* Selected() const;

    // The topmost raycast target under a screen point, or nullptr.
    scene::Node* Raycast(Vec2 screen) const;
    // Screen pixels -> canvas units (y up), through the scene's Canvas scale.
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    // Screen point -> a node's local space. False when the node's transform has collapsed.
    bool ScreenToLocal(const scene::Node& node, Vec2 screen, Vec2& local) const;
    // A node's own space -> canvas units.
    Affine2 NodeToCanvas(const scene::Node& node) const;

    bool IsPointerDown() const { return pointerDown_; }
    const PointerEventData& Pointer() const { return data_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class InputKind { Down, Move, Up, Back, Text, Key };
    struct QueuedInput {
        InputKind kind;
        Vec2 position;
        std::string text;
        EditKey key = EditKey::Submit;
        bool atLastPosition = false;
    };
    using Tracked = scene::NodeRef<scene::Node>;

    void HandleDown(Vec2 position);
    void HandleMove(Vec2 position);
    void HandleUp(Vec2 position);
    void HandleBack();
    void UpdateHover(scene::Node* hit);
    void ExitAll();
    void Send(scene::Node* node, PointerEvent event);
    bool ContainsScreenPoint(const scene::Node& node, Vec2 screen) const;
    static scene::Node* FindHandler(scene::Node* start, PointerEvent event);
    Canvas* FindCanvas() const;

    std::vector<QueuedInput> queue_;
    PointerEventData data_;
    bool pointerDown_ = false;
    Vec2 lastPosition_;
    Tracked press_;
    Tracked rawPress_;
    Tracked clickTarget_;
    Tracked drag_;
    std::vector<Tracked> hovered_;
    scene::NodeRef<scene::Component> selected_;
    struct BackCapture {
        BackKeyCaptureId id;
        std::function<void()> onBack;
    };
    std::vector<BackCapture> backCaptures_;
    BackKeyCaptureId lastCaptureId_ = 0;
    bool backKeyReleased_ = false;
};

}  // namespace platform::ui
