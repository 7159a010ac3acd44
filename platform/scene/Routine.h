#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <variant>

namespace platform::scene {

// A routine is a C++20 coroutine returning Routine that the scene steps between frames, after
// Update. It runs at once up to its first co_await, and afterwards resumes when what it awaits
// is due:
//   co_await NextFrame{};                 the next frame
//   co_await WaitForSeconds{0.5f};        game time (stops while the time scale is 0)
//   co_await WaitForSecondsRealtime{2};   real time
//   co_await WaitUntil{[&] { return done; }};  polled once per frame
//   co_await OtherRoutine();              runs the inner routine to its end first
// Start one with Component::StartRoutine (it stops when the component's node goes inactive or the
// component dies) or RoutineHandler::StartStaticRoutine (for code without a component). An
// exception escaping a routine is logged and ends that routine.
struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        struct ResumeAtTime {
            double time;
        };
        struct ResumeAtRealtime {
            double time;
        };
        std::variant<NextFrame, ResumeAtTime, ResumeAtRealtime, WaitUntil> wait;
        Handle child;

        ~promise_type();
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);

        struct ChildAwaiter {
            bool finished;
            bool await_ready() const noexcept { return finished; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Routine child);

        bool Due() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Resumes the routine (or its innermost awaited routine) when what it waits for is due.
    // Returns true once the routine has finished.
    bool Step();

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    static bool Advance(Handle handle);

    Handle handle_;
};

}  // namespace platform::scene
