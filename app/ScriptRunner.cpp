/*
 * Plays a parsed script against the running app, frame by frame. BeforeFrame starts steps until
 * one needs frames to pass, performs that step's input for this frame and returns the frame's
 * length; AfterFrame moves the simulated clock on and decides whether the waiting step is done,
 * has timed out or goes on. The two have to alternate around each frame. A step in progress is
 * held in `pending_`, and the run ends through Finish, with Fail reporting the step first. Clock
 * and free-space overrides are undone when the runner is destroyed.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "app/CameraChoice.h"
#include "platform/base/Log.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceInfo.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace app {
namespace {

using platform::Log;
using platform::Vec2;
using platform::scene::Node;
using Kind = ScriptStep::Kind;
using Key = ScriptStep::Key;

// A waited time counts as over within this much, so that float frame lengths add up to it.
constexpr double TimeEpsilon = 1e-6;
// A drag moves the pointer at most this many screen pixels a frame.
constexpr float DragPixelsPerFrame = 24.0f;
// Even a tiny drag is spread over this many moves, so the app sees motion and not a jump.
constexpr int MinDragMoves = 4;
// Failure reports list at most this many nodes under the parent.
constexpr size_t MaxListedNodes = 40;

// Drops the last part: `Demo/Buttons/Blue` gives `Demo/Buttons`, and `Demo` gives an empty string,
// which stands for the scene root.
std::string ParentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What a node shows as text: a text field's text, its own label's, or the first label beneath it
// (a labelled button keeps its label in a child).
std::optional<std::string> TextOf(const Node& node) {
    // The field is asked first, since it may also have a label beneath it whose text is not what
    // was typed.
    if (const auto* field = node.GetComponent<platform::ui::InputField>()) return field->Text();
    if (const auto* label = node.GetComponentInChildren<platform::ui::Label>(true)) return label->GetText();
    return std::nullopt;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, ScriptTarget target)
    : script_(std::move(script)), target_(std::move(target)) {
    // A headless run outpaces the wall clock, so the app's clock follows the simulated frames.
    if (target_.headless) SimulatedClock();
}

// The current clock is a member of this object, so the earlier one has to be put back before the
// member goes.
ScriptRunner::~ScriptRunner() {
    if (clock_) platform::Clock::SetCurrent(previousClock_);
    if (freeSpaceOverridden_) platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt);
}

// Created at the first call and installed as the app's current clock. It starts from the time and
// offset of the clock it replaces, or from offset 0 when that one knows none, so time does not
// jump. Since the installed pointer leads into this object, the runner must stay where it is.
platform::SimulatedClock& ScriptRunner::SimulatedClock() {
    if (!clock_) {
        const platform::Clock& current = platform::Clock::Current();
        clock_.emplace(current.UtcNow(), current.LocalOffsetTicks().value_or(0));
        previousClock_ = platform::Clock::SetCurrent(&*clock_);
    }
    return *clock_;
}

// Returns the length the coming frame should have. In a window that is the length passed in; a
// headless run picks its own.
float ScriptRunner::BeforeFrame(float frameSeconds) {
    // Steps that finish at once, such as expect or shot, run one after another within the same
    // frame. The loop watches the two members and not Start's result, because a failed step sets
    // `finished_`.
    while (!finished_ && !pending_) {
        if (next_ == script_.Steps().size()) {
            Finish(0);
            break;
        }
        // The index moves on before the step starts, so while a step is pending `next_ - 1` is its
        // place; Stop relies on this.
        Start(script_.Steps()[next_++]);
    }
    if (finished_) return frameSeconds;

    Pending& pending = *pending_;
    if (!pending.frames.empty()) {
        // One input event a frame, so the app can react to a press before it gets the release.
        // AfterFrame moves to the next entry.
        pending.frames[pending.frame]();
        return target_.headless ? GestureFrameSeconds : frameSeconds;
    }
    if (!target_.headless) return frameSeconds;
    const bool animating = platform::tween::TweenManager::Instance().ActiveCount() > 0;
    const double longest = animating ? AnimatedFrameSeconds : IdleFrameSeconds;
    // A wait is crossed in the longest frames allowed, shorter while tweens run so that they still
    // play in steps. The last frame shrinks to the time left, but not below a gesture frame, which
    // also keeps a wait of 0 from giving a frame without length.
    return static_cast<float>(std::min(longest, std::max(pending.secondsLeft, double(GestureFrameSeconds))));
}

void ScriptRunner::AfterFrame(float frameSeconds) {
    // Done before the early return, so the app's time goes on when no step is pending or the
    // script is over.
    if (clock_) clock_->Advance(frameSeconds);
    if (finished_ || !pending_) return;
    Pending& pending = *pending_;
    const ScriptStep& step = *pending.step;
    if (!pending.frames.empty()) {
        if (++pending.frame == pending.frames.size()) pending_.reset();
        return;
    }
    // Tested before the time is counted, so a condition that comes true in the very last frame
    // still passes.
    if (step.kind == Kind::WAIT_UNTIL && UntilMet(step)) {
        pending_.reset();
        return;
    }
    // A state is settled once it has held through a whole frame: the frame that opened input
    // drew its controls as they were before, and the step after should see them as they are.
    if (step.kind == Kind::WAIT_STATE) {
        // A single miss sets the count back to 0, so two checks in a row have to succeed.
        pending.settledFrames = UntilMet(step) ? pending.settledFrames + 1 : 0;
        if (pending.settledFrames >= 2) {
            pending_.reset();
            return;
        }
    }
    pending.secondsLeft -= frameSeconds;
    if (pending.secondsLeft > TimeEpsilon) return;
    // `pending` is dead from here on, but `step` stays usable: it refers to an element of the
    // script, not to the pending record. A plain wait simply ends here; for the other two kinds
    // running out of time is a failure.
    pending_.reset();
    if (step.kind == Kind::WAIT_UNTIL) {
        const char* wanted = step.active ? "active" : "inactive";
        Fail(step, Find(step.path) ? step.path + " was not " + wanted + " within " + Seconds(step.seconds)
                                   : "no node " + step.path + " appeared within " + Seconds(step.seconds));
    } else if (step.kind == Kind::WAIT_STATE) {
        // Asked again to tell three cases apart: no state at all, a different state, and the right
        // state that still takes no input.
        const std::optional<std::string> state = stateProvider_();
        Fail(step, !state                ? "no screen state was in front within " + Seconds(step.seconds)
                   : *state != step.text ? "the state in front is still " + *state + ", not " + step.text + ", after " +
                                               Seconds(step.seconds)
                                         : step.text + " still takes no input after " + Seconds(step.seconds));
    }
}

// Ends the run from outside. It passes when no step is left and otherwise fails at the step in
// progress or, between steps, at the next one.
void ScriptRunner::Stop(const std::string& why) {
    if (finished_) return;
    const size_t at = pending_ ? next_ - 1 : next_;
    if (at >= script_.Steps().size()) {
        Finish(0);
        return;
    }
    Fail(script_.Steps()[at], why + " before this step was done");
}

// Accepted only after a script has passed. The simulated clock and a free-space override stay in
// force, so the new script goes on from where the last one left the app.
bool ScriptRunner::Continue(Script more) {
    if (!finished_ || exitCode_ != 0) return false;
    script_ = std::move(more);
    next_ = 0;
    finished_ = false;
    return true;
}

// Either completes the step, leaves it in `pending_` for the coming frames, or fails it, which
// ends the run and returns false.
bool ScriptRunner::Start(const ScriptStep& step) {
    switch (step.kind) {
        case Kind::TAP:
        case Kind::PRESS:
        case Kind::RELEASE:
        case Kind::DRAG:
        case Kind::KEY:
        case Kind::TYPE: return StartGesture(step);
        case Kind::WAIT:
            // The record keeps a pointer into the script's step list, so the script must not be
            // replaced while a step is pending; Continue ensures that by demanding a finished run.
            pending_.emplace(&step);
            pending_->secondsLeft = step.seconds;
            return true;
        case Kind::WAIT_STATE:
            if (!stateProvider_) return Fail(step, "the app has registered no screen state machine to ask");
            pending_.emplace(&step);
            pending_->secondsLeft = step.seconds;
            // A state that is already right counts as one check, so the step then takes a single
            // frame; one that becomes right later needs two.
            pending_->settledFrames = UntilMet(step) ? 1 : 0;
            return true;
        case Kind::WAIT_UNTIL:
            // Already true: the step costs no frame and the next one starts at once.
            if (UntilMet(step)) return true;
            pending_.emplace(&step);
            pending_->secondsLeft = step.seconds;
            return true;
        case Kind::EXPECT: return Expect(step);
        case Kind::EXPECT_TEXT: return ExpectText(step);
        case Kind::EXPECT_STATE: return ExpectState(step);
        case Kind::SHOT: return Shot(step);
        case Kind::SET_CLOCK: return SetClock(step);
        case Kind::SET_FREE_SPACE:
            platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(step.megabytes);
            freeSpaceOverridden_ = true;
            return true;
        case Kind::CAMERA:
            // Headless runs ask for lockstep, since their simulated time has no tie to the wall
            // clock.
            if (platform::Status chosen =
                    CameraChoice::Apply(step.text, platform::camera::CameraRegistry::Shared(), target_.headless);
                !chosen)
                return Fail(step, chosen.error());
            return true;
        case Kind::QUIT:
            platform::device::Application::Quit();
            // Steps after quit are not run, and the script counts as passed.
            Finish(0);
            return true;
    }
    return true;
}

// Works out the whole gesture now, as one callback per frame, and only stores it if nothing
// failed. Positions are therefore those at the start: a node that moves during a drag is not
// followed.
bool ScriptRunner::StartGesture(const ScriptStep& step) {
    platform::ui::EventSystem& events = *target_.events;
    Pending pending(&step);
    switch (step.kind) {
        case Kind::KEY: {
            if (step.key == Key::ESCAPE) {
                pending.frames.push_back([&events] { events.BackKey(); });
                break;
            }
            using platform::ui::EditKey;
            constexpr std::pair<Key, EditKey> EditKeys[] = {
                {Key::ENTER, EditKey::Submit}, {Key::BACKSPACE, EditKey::Backspace}, {Key::DELETE, EditKey::Delete},
                {Key::LEFT, EditKey::Left},    {Key::RIGHT, EditKey::Right},         {Key::HOME, EditKey::Home},
                {Key::END, EditKey::End},
            };
            const auto* edit = std::find_if(std::begin(EditKeys), std::end(EditKeys),
                                            [&](const auto& k) { return k.first == step.key; });
            // Checked before the table entry is used. The entry itself is found for every key but
            // escape, which has been handled above.
            if (events.Selected() == nullptr) return Fail(step, "no text field has the focus: tap one first");
            const EditKey key = edit->second;
            pending.frames.push_back([&events, key] { events.Key(key); });
            break;
        }
        case Kind::TYPE:
            if (events.Selected() == nullptr) return Fail(step, "no text field has the focus: tap one first");
            // The step is captured by reference, which holds because it lives in the script's list
            // until the run is finished.
            pending.frames.push_back([&events, &step] { events.TextInput(step.text); });
            break;
        case Kind::TAP:
        case Kind::PRESS:
        case Kind::RELEASE: {
            const std::optional<Vec2> point = TouchPoint(step);
            if (!point) return false;
            const Vec2 at = *point;
            // A tap adds both entries and so takes two frames; press and release add one each,
            // which lets a script put a wait between them for a long press.
            if (step.kind != Kind::RELEASE) pending.frames.push_back([&events, at] { events.PointerDown(at); });
            if (step.kind != Kind::PRESS) pending.frames.push_back([&events, at] { events.PointerUp(at); });
            break;
        }
        case Kind::DRAG: {
            const std::optional<Vec2> point = TouchPoint(step);
            if (!point) return false;
            const Vec2 from = *point;
            // The distance is added in canvas units and the sum converted back, so the same script
            // drags equally far on the canvas at any window size.
            const Vec2 to = events.CanvasToScreen(events.ScreenToCanvas(from) + Vec2{step.dx, step.dy});
            const float pixels = std::hypot(to.x - from.x, to.y - from.y);
            // 240 pixels give 240 / 24 = 10 moves, twelve frames with press and release. 50 pixels
            // give 3 when rounded up, which the minimum raises to 4.
            const int moves = std::max(MinDragMoves, static_cast<int>(std::ceil(pixels / DragPixelsPerFrame)));
            pending.frames.push_back([&events, from] { events.PointerDown(from); });
            for (int i = 1; i <= moves; ++i) {
                // Starts at 1 / moves and ends at exactly 1, so the last move reaches the target
                // before the pointer lifts there.
                const float t = static_cast<float>(i) / static_cast<float>(moves);
                const Vec2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
                pending.frames.push_back([&events, at] { events.PointerMove(at); });
            }
            pending.frames.push_back([&events, to] { events.PointerUp(to); });
            break;
        }
        default: break;
    }
    pending_ = std::move(pending);
    return true;
}

// Gives the screen position of the node's centre, or reports why a finger could not touch the node
// there and returns nothing. The failure is already logged by then, so callers just return false.
std::optional<Vec2> ScriptRunner::TouchPoint(const ScriptStep& step) {
    Node* node = Find(step.path);
    if (node == nullptr) {
        Fail(step, "no node " + step.path);
        return std::nullopt;
    }
    platform::ui::EventSystem& events = *target_.events;
    const Vec2 point = events.CanvasToScreen(events.NodeToCanvas(*node).Apply(node->Rect().LocalRect().Center()));
    // A finger lifts wherever it is, whatever has opened above it during a long press.
    if (step.kind == Kind::RELEASE) return point;
    if (!node->ActiveInHierarchy()) {
        Fail(step, step.path + " is inactive");
        return std::nullopt;
    }
    if (const auto* canvas = target_.scene->FindComponent<platform::ui::Canvas>()) {
        const Vec2 screen = canvas->ScreenSize();
        // Written as a negated range so that a coordinate that is not a number is refused as well.
        if (!(point.x >= 0 && point.y >= 0 && point.x < screen.x && point.y < screen.y)) {
            Fail(step, step.path + " lies off the screen");
            return std::nullopt;
        }
    }
    // A person's finger lands on whatever is drawn on top; a covered node is a failed step, not
    // a tap on the cover. A hit on an ancestor is the node's own handler (a label on a button).
    Node* hit = events.Raycast(point);
    // True when one node is the other or lies above it in the tree. Hitting the label inside a
    // button counts for the button, and hitting the button counts for its label.
    auto related = [node](const Node* other) {
        for (const Node* n = other; n != nullptr; n = n->Parent())
            if (n == node) return true;
        for (const Node* n = node; n != nullptr; n = n->Parent())
            if (n == other) return true;
        return false;
    };
    // The root has to be ruled out separately: it is an ancestor of every node, so `related` would
    // accept it as a hit on anything.
    if (hit == nullptr || hit == &target_.scene->Root() || !related(hit)) {
        Fail(step, hit == nullptr || hit == &target_.scene->Root()
                       ? "nothing that takes input lies at the centre of " + step.path
                       : step.path + " is covered at its centre by " + Describe(*hit));
        return std::nullopt;
    }
    return point;
}

// For wait-state this needs a state provider, which Start has checked before the step can be
// pending.
bool ScriptRunner::UntilMet(const ScriptStep& step) const {
    if (step.kind == Kind::WAIT_STATE) {
        const std::optional<std::string> state = stateProvider_();
        // No state in front never equals the wanted name. Without an input provider the name alone
        // decides.
        return state == step.text && (!inputProvider_ || inputProvider_());
    }
    const Node* node = Find(step.path);
    // A missing node satisfies neither `active` nor `inactive`, so waiting for a destroyed node to
    // be inactive runs into the timeout.
    return node != nullptr && node->ActiveInHierarchy() == step.active;
}

bool ScriptRunner::Expect(const ScriptStep& step) {
    const Node* node = Find(step.path);
    if (node == nullptr) return Fail(step, "no node " + step.path);
    if (node->ActiveInHierarchy() != step.active)
        return Fail(step, step.path + " is " + (node->ActiveInHierarchy() ? "active" : "inactive"));
    return true;
}

bool ScriptRunner::ExpectText(const ScriptStep& step) {
    const Node* node = Find(step.path);
    if (node == nullptr) return Fail(step, "no node " + step.path);
    const std::optional<std::string> text = TextOf(*node);
    if (!text) return Fail(step, step.path + " shows no text");
    // The whole text has to match exactly; the quotes in the report make spaces at the ends
    // visible.
    if (*text != step.text) return Fail(step, step.path + " shows " + Quoted(*text) + ", not " + Quoted(step.text));
    return true;
}

// Looks once, at this moment, and does not ask whether the state takes input; wait-state does both
// over time.
bool ScriptRunner::ExpectState(const ScriptStep& step) {
    if (!stateProvider_) return Fail(step, "the app has registered no screen state machine to ask");
    const std::optional<std::string> state = stateProvider_();
    if (!state) return Fail(step, "no screen state is in front yet");
    if (*state != step.text) return Fail(step, "the state in front is " + *state + ", not " + step.text);
    return true;
}

bool ScriptRunner::SetClock(const ScriptStep& step) {
    platform::SimulatedClock& clock = SimulatedClock();
    // An offset in the script wins; otherwise the clock keeps the one it has.
    const int64_t offset = step.localOffsetTicks ? *step.localOffsetTicks : clock.LocalOffsetTicks().value_or(0);
    clock.SetLocalOffsetTicks(offset);
    // UTC is local time minus the offset: 07:30 at +09:00 becomes 22:30 UTC of the day before.
    clock.SetUtcNow(step.clock.AddTicks(-offset));
    return true;
}

bool ScriptRunner::Shot(const ScriptStep& step) {
    // A relative name lands in the output folder; an absolute one replaces that folder, as path
    // joining does.
    const std::filesystem::path file = target_.outputDir / step.text;
    if (platform::Status saved = Capture(file); !saved) return Fail(step, saved.error());
    Log::Info("shot " + file.string());
    return true;
}

// Draws one extra frame and saves it, so a picture can be taken between the app's own frames.
platform::Status ScriptRunner::Capture(const std::filesystem::path& file) {
    if (target_.renderer == nullptr || !target_.drawFrame)
        return platform::Error{"this run draws no frames to capture"};
    // Starts as an error, so a draw that never gets to the capture is not taken for success.
    platform::Status saved = platform::Error{"the frame was not captured"};
    // The callback writes to locals by reference, so it has to run within the drawFrame call
    // below. It is registered first because the picture is taken at the end of the next frame
    // drawn.
    target_.renderer->CaptureAtEndOfFrame([&](platform::Result<platform::render::PixelBuffer> pixels) {
        if (!pixels) {
            saved = platform::Error{"cannot capture the frame: " + pixels.error()};
            return;
        }
        std::error_code ignored;
        // An error here is ignored because saving into a folder that is not there fails anyway and
        // gives the message.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
        saved = platform::render::PngWriter::Save(*pixels, file, true);
    });
    target_.drawFrame();
    return saved;
}

// An empty path finds nothing, which saves callers from asking the scene for it.
Node* ScriptRunner::Find(const std::string& path) const { return path.empty() ? nullptr : target_.scene->Find(path); }

// Builds the path from the node upwards and leaves out the root, so the result can be used as a
// PATH in a script.
std::string ScriptRunner::Describe(const Node& node) const {
    std::string path = node.Name();
    for (const Node* n = node.Parent(); n != nullptr && n != &target_.scene->Root(); n = n->Parent())
        path = n->Name() + "/" + path;
    return path;
}

// Logs the step, the reason, the nodes near the wanted one and a picture, then ends the run. It
// returns false so that a step can end with `return Fail(...)`.
bool ScriptRunner::Fail(const ScriptStep& step, const std::string& reason) {
    Log::Error(script_.Name() + ":" + std::to_string(step.line) + ": " + step.source);
    Log::Error("  " + reason);
    if (!step.path.empty()) {
        // The nearest existing ancestor of the path shows what the screens did build.
        std::string parent = ParentPath(step.path);
        while (!parent.empty() && Find(parent) == nullptr) parent = ParentPath(parent);
        const Node& under = parent.empty() ? target_.scene->Root() : *Find(parent);
        std::string names;
        size_t listed = 0;
        for (const auto& child : under.Children()) {
            if (child->IsDestroyed()) continue;
            // Destroyed children were skipped without being counted; the 41st living one becomes
            // the dots.
            if (listed++ == MaxListedNodes) {
                names += ", ...";
                break;
            }
            names += (names.empty() ? "" : ", ") + child->Name() + (child->ActiveSelf() ? "" : " (inactive)");
        }
        Log::Error("  under " + (parent.empty() ? std::string("the scene root") : parent) + ": " +
                   (names.empty() ? std::string("no nodes") : names));
    }
    // Named after the script without its extension: `login.txt` gives `login.failed.png`.
    const std::filesystem::path picture =
        target_.outputDir / (std::filesystem::path(script_.Name()).stem().string() + ".failed.png");
    // A failed capture is passed over in silence, so a run that draws nothing still reports the
    // step's own failure.
    if (platform::Status saved = Capture(picture)) Log::Error("  screen: " + picture.string());
    pending_.reset();
    Finish(ExitFailed);
    return false;
}

void ScriptRunner::Finish(int exitCode) {
    // The first result stands; a later call cannot turn a failure into a pass.
    if (finished_) return;
    finished_ = true;
    exitCode_ = exitCode;
    // Said in the frame the last step passed, before the app winds down: what timings of a
    // scripted run (the start-up bench) wait for.
    if (exitCode == 0) Log::Info(script_.Name() + " passed");
}

}  // namespace app
