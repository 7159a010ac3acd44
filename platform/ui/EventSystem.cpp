/*
 * Queues pointer, text, edit-key and back-key input and turns it into handler calls on scene nodes
 * when ProcessInput runs. A press raycasts for the node under it and walks up the parents to
 * choose press, click and drag targets; moves and the lift then work on those targets, sharing
 * data_ as the event record. Only one press is followed at a time. Text and edit keys go to the
 * selected component, and Back goes to the newest capture or else raises a flag. Of several
 * enabled systems, the engine hook feeds the one enabled last.
 */
#include "platform/ui/EventSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform::ui {

namespace {

// Event systems in the order they were enabled; the newest is current.
std::vector<EventSystem*>& Systems() {
    // Being local to the function, the list is built on first use and does not depend on the order
    // of static initialisation. The pointers are not owned, so a system has to take itself out
    // before it dies.
    static std::vector<EventSystem*> systems;
    return systems;
}

// Calls fn for each live, enabled component that accepts the event, in component order. It walks
// the node's own component list, so fn must not add or remove components; Send therefore only
// collects here and calls the handlers afterwards.
template <typename Fn>
void ForEachHandler(scene::Node& node, PointerEvent event, Fn fn) {
    for (const auto& component : node.Components()) {
        if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(component.get());
        if (handler != nullptr && handler->HandlesPointer(event)) fn(*handler);
    }
}

bool NodeHandles(scene::Node& node, PointerEvent event) {
    bool found = false;
    ForEachHandler(node, event, [&](PointerHandler&) { found = true; });
    return found;
}

// A node for a log line; a handler may have destroyed it.
std::string NodeLabel(const scene::Node& node, const std::weak_ptr<const void>& token) {
    // The token is tested first because the node reference must not be read once the node is gone.
    return token.expired() ? std::string("a destroyed node") : "'" + node.Name() + "'";
}

// SDL reports the mouse in window coordinates, while the canvas is laid out on the renderer's
// output pixels; on a high-density display (the window asks for one) the two differ by the
// display's scale.
Vec2 WindowToOutput(Uint32 windowId, int x, int y) {
    Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    if (renderer == nullptr) return point;
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // A zero window size would divide by zero below, and a failed query leaves no output size to
    // scale by; both fall back to plain window coordinates.
    if (windowWidth <= 0 || windowHeight <= 0 || SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0)
        return point;
    // A window 800 wide with an output of 1600 pixels turns x = 100 into 200.
    return {point.x * float(outputWidth) / float(windowWidth), point.y * float(outputHeight) / float(windowHeight)};
}

}  // namespace

// Returns false, leaving local untouched, when the data has no event system or the node's
// transform cannot be inverted.
bool PointerEventData::ToLocal(const scene::Node& node, Vec2& local) const {
    return eventSystem != nullptr && eventSystem->ScreenToLocal(node, position, local);
}

bool PointerEventData::PressToLocal(const scene::Node& node, Vec2& local) const {
    return eventSystem != nullptr && eventSystem->ScreenToLocal(node, pressPosition, local);
}

// When the newest system is disabled, the one enabled before it becomes current again.
EventSystem* EventSystem::Current() {
    auto& systems = Systems();
    return systems.empty() ? nullptr : systems.back();
}

// The hook looks up the current system on each call instead of capturing one, so it holds no
// pointer that could outlive its system, and it does nothing while none is enabled.
void EventSystem::InstallInputHook(scene::Engine& engine) {
    engine.SetInputHook([] {
        if (EventSystem* system = Current()) system->ProcessInput();
    });
}

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
    auto& systems = Systems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

// The system may already have left the list through OnDisable; removing it a second time changes
// nothing.
void EventSystem::OnDestroy() { OnDisable(); }

// These calls only append to the queue. No handler runs until ProcessInput, which keeps the order
// in which the input arrived.
void EventSystem::PointerDown(Vec2 screen) { queue_.push_back({InputKind::Down, screen, {}}); }
void EventSystem::PointerMove(Vec2 screen) { queue_.push_back({InputKind::Move, screen, {}}); }
void EventSystem::PointerUp(Vec2 screen) { queue_.push_back({InputKind::Up, screen, {}}); }
void EventSystem::PointerUp() {
    // The position is taken when the lift is handled, after any queued moves.
    QueuedInput input{InputKind::Up, {}, {}};
    input.atLastPosition = true;
    queue_.push_back(std::move(input));
}
void EventSystem::BackKey() { queue_.push_back({InputKind::Back, {}, {}}); }
void EventSystem::TextInput(std::string utf8) { queue_.push_back({InputKind::Text, {}, std::move(utf8)}); }
void EventSystem::Key(EditKey key) {
    QueuedInput input{InputKind::Key, {}, {}};
    input.key = key;
    queue_.push_back(std::move(input));
}

// Returns true when the event was put in the queue and false when it is left for others.
bool EventSystem::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            PointerDown(WindowToOutput(event.button.windowID, event.button.x, event.button.y));
            return true;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, so hovering without a press is not
            // followed.
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0) return false;
            PointerMove(WindowToOutput(event.motion.windowID, event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            // A mouse's back button is the desktop's Back key, answered on its release too.
            if (event.button.button == SDL_BUTTON_X1) {
                BackKey();
                return true;
            }
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            PointerUp(WindowToOutput(event.button.windowID, event.button.x, event.button.y));
            return true;
        case SDL_KEYUP:
            // Answered on release, because SDL repeats key-down events for a held key and one long
            // press would otherwise go back several times.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                BackKey();
                return true;
            }
            return false;
        case SDL_KEYDOWN:
            // Editing keys act on key-down, so SDL's key repeat keeps deleting or moving the caret
            // while the key is held.
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE: Key(EditKey::Backspace); return true;
                case SDLK_DELETE: Key(EditKey::Delete); return true;
                case SDLK_LEFT: Key(EditKey::Left); return true;
                case SDLK_RIGHT: Key(EditKey::Right); return true;
                case SDLK_HOME: Key(EditKey::Home); return true;
                case SDLK_END: Key(EditKey::End); return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: Key(EditKey::Submit); return true;
                default: return false;
            }
        case SDL_TEXTINPUT: TextInput(event.text.text); return true;
        default: return false;
    }
}

void EventSystem::ProcessInput() {
    // The flag lasts from one call to the next, so whoever reads it has to look before input is
    // processed again.
    backKeyReleased_ = false;
    // Handlers may queue input of their own (tests do); that waits for the next frame.
    std::vector<QueuedInput> queue;
    // Swapping also keeps the loop valid: a handler that appends to queue_ could otherwise
    // reallocate the vector being walked.
    queue.swap(queue_);
    for (QueuedInput& input : queue) {
        switch (input.kind) {
            case InputKind::Down: HandleDown(input.position); break;
            case InputKind::Move: HandleMove(input.position); break;
            case InputKind::Up: HandleUp(input.atLastPosition ? lastPosition_ : input.position); break;
            case InputKind::Back: HandleBack(); break;
            case InputKind::Text:
                // The selection is looked up for each item, since a press earlier in the same
                // batch may have moved the focus. With nothing selected, or a component that takes
                // no keyboard input, the text is dropped.
                if (auto* handler = dynamic_cast<KeyboardHandler*>(Selected())) handler->OnTextInput(input.text);
                break;
            case InputKind::Key:
                if (auto* handler = dynamic_cast<KeyboardHandler*>(Selected())) handler->OnEditKey(input.key);
                break;
        }
    }
}

// Only the newest capture hears the key, and older ones wait until it is released. A capture with
// an empty function still swallows the key, so backKeyReleased_ is raised only when there are no
// captures at all.
void EventSystem::HandleBack() {
    if (!backCaptures_.empty()) {
        // Copied: the capture usually releases itself while it runs.
        std::function<void()> onBack = backCaptures_.back().onBack;
        if (onBack) onBack();
        return;
    }
    backKeyReleased_ = true;
}

// The counter goes up for each capture, so captures can be released in any order by their id, not
// just newest first.
EventSystem::BackKeyCaptureId EventSystem::CaptureBackKey(std::function<void()> onBack) {
    backCaptures_.push_back({++lastCaptureId_, std::move(onBack)});
    return lastCaptureId_;
}

void EventSystem::ReleaseBackKey(BackKeyCaptureId id) {
    backCaptures_.erase(std::remove_if(backCaptures_.begin(), backCaptures_.end(),
                                       [id](const BackCapture& capture) { return capture.id == id; }),
                        backCaptures_.end());
}

scene::Component* EventSystem::Selected() const { return selected_.Get(); }

// Passing null clears the focus, and selecting the current component again calls nothing. The new
// selection is stored before the callbacks, so Selected() already returns it inside OnDeselect,
// which runs before OnSelect.
void EventSystem::SetSelected(scene::Component* component) {
    scene::Component* previous = Selected();
    if (previous == component) return;
    selected_ = component;
    if (auto* handler = dynamic_cast<KeyboardHandler*>(previous)) handler->OnDeselect();
    if (auto* handler = dynamic_cast<KeyboardHandler*>(component)) handler->OnSelect();
}

Canvas* EventSystem::FindCanvas() const {
    scene::Scene* scene = GetScene();
    return scene != nullptr ? scene->FindComponent<Canvas>() : nullptr;
}

// Without a canvas the scene root stands for one at one pixel per unit.
Vec2 EventSystem::ScreenToCanvas(Vec2 screen) const {
    if (const Canvas* canvas = FindCanvas()) return canvas->ScreenToCanvas(screen);
    scene::Scene* scene = GetScene();
    const float height = scene != nullptr ? scene->Root().Rect().Size().y : 0.0f;
    // Flips y down to y up: on a root 600 high, screen y 100 becomes 500. CanvasToScreen applies
    // the same flip to get back.
    return {screen.x, height - screen.y};
}

Vec2 EventSystem::CanvasToScreen(Vec2 canvas) const {
    if (const Canvas* found = FindCanvas()) return found->CanvasToScreen(canvas);
    scene::Scene* scene = GetScene();
    const float height = scene != nullptr ? scene->Root().Rect().Size().y : 0.0f;
    return {canvas.x, height - canvas.y};
}

Affine2 EventSystem::NodeToCanvas(const scene::Node& node) const {
    if (const Canvas* canvas = FindCanvas()) return canvas->NodeToCanvas(node);
    // The scene root puts its lower-left corner at the world origin: world space is canvas space.
    return node.Rect().LocalToWorld();
}

bool EventSystem::ScreenToLocal(const scene::Node& node, Vec2 screen, Vec2& local) const {
    const Affine2 toCanvas = NodeToCanvas(node);
    // A node scaled to zero along an axis has no inverse, so no screen point maps into it and
    // ContainsScreenPoint reports a miss.
    if (toCanvas.Determinant() == 0.0f) return false;
    local = toCanvas.Inverse().Apply(ScreenToCanvas(screen));
    return true;
}

bool EventSystem::ContainsScreenPoint(const scene::Node& node, Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(node, screen, local) && node.Rect().LocalRect().Contains(local);
}

// Starts at the canvas node when there is one, so nodes outside it are not tested. The point and
// the root's transform are both given in canvas space, and the result is null with neither canvas
// nor scene.
scene::Node* EventSystem::Raycast(Vec2 screen) const {
    scene::Node* root = nullptr;
    if (Canvas* canvas = FindCanvas()) {
        root = &canvas->GetNode();
    } else if (scene::Scene* scene = GetScene()) {
        root = &scene->Root();
    }
    if (root == nullptr) return nullptr;
    return GraphicRaycaster::Raycast(*root, NodeToCanvas(*root), ScreenToCanvas(screen));
}

// Returns the nearest node, beginning with start itself, that has a handler for the event. A hit
// on a label inside a button thus resolves to the button when the label handles nothing.
scene::Node* EventSystem::FindHandler(scene::Node* start, PointerEvent event) {
    for (scene::Node* node = start; node != nullptr; node = node->Parent()) {
        if (NodeHandles(*node, event)) return node;
    }
    return nullptr;
}

// Every handler gets the shared data_, so callers fill it in beforehand. A null or destroyed node
// is ignored, which lets callers pass the result of Get() unchecked.
void EventSystem::Send(scene::Node* node, PointerEvent event) {
    if (node == nullptr || node->IsDestroyed()) return;
    // The handler may destroy the node; the token says whether later handlers may still run.
    const std::weak_ptr<const void> token = node->LifeToken();
    // Gathered before any call, because a handler may change the node's component list while it
    // runs.
    std::vector<PointerHandler*> handlers;
    ForEachHandler(*node, event, [&](PointerHandler& handler) { handlers.push_back(&handler); });
    for (PointerHandler* handler : handlers) {
        // This has to come before the cast below, which reads the handler object: handlers may be
        // gone along with their node.
        if (token.expired()) return;
        auto* component = dynamic_cast<scene::Component*>(handler);
        // An earlier handler may have disabled or destroyed this one since the list was made.
        if (component != nullptr && (component->IsDestroyed() || !component->IsActiveAndEnabled())) continue;
        // A handler that throws must not leave the gesture half-done (the pointer would stay
        // pressed and the next lift would click again): it is logged and the gesture goes on.
        const auto failure = Catch([&] {
            switch (event) {
                case PointerEvent::Enter: handler->OnPointerEnter(data_); break;
                case PointerEvent::Exit: handler->OnPointerExit(data_); break;
                case PointerEvent::Down: handler->OnPointerDown(data_); break;
                case PointerEvent::Up: handler->OnPointerUp(data_); break;
                case PointerEvent::Click: handler->OnPointerClick(data_); break;
                case PointerEvent::InitializePotentialDrag: handler->OnInitializePotentialDrag(data_); break;
                case PointerEvent::BeginDrag: handler->OnBeginDrag(data_); break;
                case PointerEvent::Drag: handler->OnDrag(data_); break;
                case PointerEvent::EndDrag: handler->OnEndDrag(data_); break;
            }
        });
        if (failure) LogThrow("pointer handler on " + NodeLabel(*node, token), *failure);
    }
}

// The hover covers the hit node and all its parents. Moving between two buttons in one panel sends
// Exit to the first and Enter to the second, while the panel stays hovered and hears nothing. A
// null hit gives an empty chain, so everything exits.
void EventSystem::UpdateHover(scene::Node* hit) {
    std::vector<Tracked> chain;
    for (scene::Node* node = hit; node != nullptr; node = node->Parent()) chain.emplace_back(node);
    auto inChain = [](const std::vector<Tracked>& list, const scene::Node* node) {
        return std::any_of(list.begin(), list.end(), [node](const Tracked& t) { return t.Get() == node; });
    };
    // Exits go deepest first, as the pointer leaves the innermost node before its parents.
    const std::vector<Tracked> previous = hovered_;
    // Stored before any handler runs, and the loops below work on copies. A node destroyed on the
    // way reads as null and is skipped.
    hovered_ = chain;
    for (const Tracked& old : previous) {
        scene::Node* node = old.Get();
        if (node != nullptr && !inChain(chain, node)) Send(node, PointerEvent::Exit);
    }
    for (const Tracked& now : chain) {
        scene::Node* node = now.Get();
        if (node != nullptr && !inChain(previous, node)) Send(node, PointerEvent::Enter);
    }
}

// Called at the end of a lift, so a node is hovered only while the pointer is down.
void EventSystem::ExitAll() {
    const std::vector<Tracked> previous = hovered_;
    hovered_.clear();
    for (const Tracked& old : previous) Send(old.Get(), PointerEvent::Exit);
}

void EventSystem::HandleDown(Vec2 position) {
    // A second press before the lift is ignored, so it cannot replace the targets of the running
    // gesture.
    if (pointerDown_) return;
    pointerDown_ = true;
    lastPosition_ = position;
    // Starting from a fresh record keeps the previous gesture's drag state and positions out of
    // this one.
    data_ = PointerEventData{};
    data_.eventSystem = this;
    data_.position = position;
    data_.pressPosition = position;
    data_.eligibleForClick = true;

    scene::Node* hit = Raycast(position);
    data_.pointerCurrentRaycast = hit;
    UpdateHover(hit);

    scene::Node* press = FindHandler(hit, PointerEvent::Down);
    // A node that only handles clicks still counts as pressed; HandleUp sends no click without a
    // live press target.
    if (press == nullptr) press = FindHandler(hit, PointerEvent::Click);
    scene::Node* clickTarget = FindHandler(hit, PointerEvent::Click);
    // The three targets may be different nodes. For a button in a scroll view, the button can take
    // the press and the click while the scroll view takes the drag.
    scene::Node* drag = FindHandler(hit, PointerEvent::Drag);

    // A press anywhere but on the focused field takes its keyboard focus away.
    if (scene::Component* selected = Selected()) {
        // Compared by node, so a press that resolves to the field's own node keeps the focus
        // whichever component handles it.
        if (press == nullptr || &selected->GetNode() != press) SetSelected(nullptr);
    }

    press_ = press;
    rawPress_ = hit;
    clickTarget_ = clickTarget;
    drag_ = drag;
    data_.pointerPress = press;
    data_.pointerDrag = drag;
    data_.used = false;
    Send(press, PointerEvent::Down);
    data_.used = false;
    // The target is read again through drag_, because the Down handler may have destroyed it. The
    // used mark is cleared before each send here, so one event's mark does not carry into the
    // next.
    Send(drag_.Get(), PointerEvent::InitializePotentialDrag);
}

void EventSystem::HandleMove(Vec2 position) {
    if (!pointerDown_) return;
    // Measured from the last handled position, so it must be computed before lastPosition_ is
    // overwritten.
    data_.delta = position - lastPosition_;
    data_.position = position;
    lastPosition_ = position;
    scene::Node* hit = Raycast(position);
    data_.pointerCurrentRaycast = hit;
    UpdateHover(hit);

    scene::Node* drag = drag_.Get();
    if (drag == nullptr) return;
    data_.pointerPress = press_.Get();
    data_.pointerDrag = drag;
    // The distance is taken from the press point, not the last move, so slow drags add up: with a
    // threshold of 10, single-pixel moves in a straight line start the drag on the tenth.
    if (!data_.dragging && Vec2::Distance(position, data_.pressPosition) >= dragThreshold) {
        data_.dragging = true;
        data_.used = false;
        Send(drag, PointerEvent::BeginDrag);
        scene::Node* press = press_.Get();
        // When one node is both pressed and dragged, it keeps the press and stays eligible for a
        // click. Otherwise clearing press_ also stops HandleUp from sending a second Up.
        if (press != nullptr && press != drag) {
            // The drag takes the pointer: the pressed control lets go without a click.
            data_.eligibleForClick = false;
            Send(press, PointerEvent::Up);
            press_ = Tracked{};
            data_.pointerPress = nullptr;
        }
    }
    // Read again because the handlers above may have destroyed the target. The move that starts a
    // drag also sends its first Drag.
    drag = drag_.Get();
    if (data_.dragging && drag != nullptr) {
        data_.used = false;
        Send(drag, PointerEvent::Drag);
    }
}

// Finishes the gesture in a fixed order: Up, Click, EndDrag, then the hover exits. A lift without
// a press does nothing.
void EventSystem::HandleUp(Vec2 position) {
    if (!pointerDown_) return;
    data_.delta = position - lastPosition_;
    data_.position = position;
    lastPosition_ = position;
    data_.pointerCurrentRaycast = Raycast(position);
    data_.pointerPress = press_.Get();
    data_.pointerDrag = drag_.Get();

    if (scene::Node* press = press_.Get()) {
        data_.used = false;
        Send(press, PointerEvent::Up);
    }
    // The click follows the press, not the raycast: a blocker that appeared over the pressed
    // control since the press does not steal it, while lifting away from the control cancels it.
    scene::Node* clickTarget = clickTarget_.Get();
    scene::Node* raw = rawPress_.Get();
    // The press target must have survived its Up handler, and the lift must fall inside either the
    // node first hit or the click target. Testing both lets a label that sticks out of its button
    // still click it when pressed and released on the part outside.
    if (data_.eligibleForClick && clickTarget != nullptr && press_.Get() != nullptr &&
        clickTarget->ActiveInHierarchy() &&
        ((raw != nullptr && raw->ActiveInHierarchy() && ContainsScreenPoint(*raw, position)) ||
         ContainsScreenPoint(*clickTarget, position))) {
        data_.used = false;
        Send(clickTarget, PointerEvent::Click);
    }
    // The dragging flag stays set until the end, so Up and Click handlers can tell that a drag was
    // under way. EndDrag is sent only when a drag began and its target still exists.
    if (data_.dragging) {
        if (scene::Node* drag = drag_.Get()) {
            data_.used = false;
            Send(drag, PointerEvent::EndDrag);
        }
    }
    ExitAll();

    // Cleared last, because the sends above still read the targets and data_. From here moves and
    // lifts are ignored until the next press.
    pointerDown_ = false;
    press_ = Tracked{};
    rawPress_ = Tracked{};
    clickTarget_ = Tracked{};
    drag_ = Tracked{};
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.eligibleForClick = false;
}

}  // namespace platform::ui
