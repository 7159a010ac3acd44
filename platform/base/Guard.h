#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The boundaries that no exception may cross (a frame hook, a callback, a worker task, a routine)
// run their code through these.

// The text of the exception being handled: its what(), or "an unknown exception". Call only
// while an exception is being handled (inside a catch block or unhandled_exception).
std::string CurrentExceptionText();

// Logs an error "<context> threw: <text>".
void LogThrow(std::string_view context, std::string_view text);

// Runs fn; answers nothing when it ran through, else the text of what it threw.
template <typename Fn>
std::optional<std::string> Catch(Fn&& fn) noexcept {
    try {
        fn();
        return std::nullopt;
    } catch (...) {
        return CurrentExceptionText();
    }
}

// Runs fn and logs an error "<context> threw: <text>" when it throws; returns whether it ran through.
template <typename Fn>
bool RunGuarded(std::string_view context, Fn&& fn) noexcept {
    std::optional<std::string> failure = Catch(fn);
    if (failure) LogThrow(context, *failure);
    return !failure;
}

}  // namespace platform
