#include "platform/scene/Routine.h"

#include <string>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/scene/Time.h"

namespace platform::scene {

Routine::promise_type::~promise_type() {
    if (child) child.destroy();
}

void Routine::promise_type::unhandled_exception() { LogThrow("a routine (now ended)", CurrentExceptionText()); }

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = NextFrame{};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = ResumeAtTime{Time::time + static_cast<double>(w.seconds)};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = ResumeAtRealtime{Time::unscaledTime + static_cast<double>(w.seconds)};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = std::move(w);
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine inner) {
    if (!inner.handle_) return {true};
    // The inner routine starts at once, like the outer one did; if it ends without waiting,
    // the outer one goes straight on.
    Handle handle = inner.handle_;
    inner.handle_ = {};
    handle.resume();
    if (handle.done()) {
        handle.destroy();
        return {true};
    }
    child = handle;
    return {false};
}

bool Routine::promise_type::Due() const {
    if (std::holds_alternative<NextFrame>(wait)) return true;
    if (const auto* at = std::get_if<ResumeAtTime>(&wait)) return Time::time >= at->time;
    if (const auto* at = std::get_if<ResumeAtRealtime>(&wait)) return Time::unscaledTime >= at->time;
    const auto& until = std::get<WaitUntil>(wait);
    return !until.condition || until.condition();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::Step() {
    // The handle is copied first: the routine's body may move or free the Routine object that
    // holds it (its owner's list can grow while it runs).
    const Handle handle = handle_;
    if (!handle || handle.done()) return true;
    return Advance(handle);
}

bool Routine::Advance(Handle handle) {
    promise_type& promise = handle.promise();
    if (promise.child) {
        if (!Advance(promise.child)) return false;
        promise.child.destroy();
        promise.child = {};
    } else if (!promise.Due()) {
        return false;
    }
    handle.resume();
    return handle.done();
}

}  // namespace platform::scene
