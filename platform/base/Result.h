#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// The error half of a Result: a message that tells the reader what went wrong.
struct Error {
    std::string message;
};

// A value or an error. Expected failures (a file that does not load, a server that does not
// answer) are returned as values; the caller decides what to do.
class Status;

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}
    // A failed result of another kind passes its error on as it stands (`return opened;`). Only a
    // failed one: a value cannot become an error.
    template <typename U>
    requires(!std::is_same_v<U, T>) Result(const Result<U>& failed) : state_(Error{failed.error()}) {
        assert(!failed.ok());
    }
    inline Result(const Status& failed);

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T value_or(T fallback) const { return ok() ? std::get<0>(state_) : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(state_).message; }

    // Moves the value out, for TRY.
    T TakeValue() { return std::get<0>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

// Success or an error, with no value.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error.message)) {}
    // A failed result passes its error on as it stands; only a failed one.
    template <typename U>
    Status(const Result<U>& failed) : error_(failed.error()) {
        assert(!failed.ok());
    }
    static Status Ok() { return {}; }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return *error_; }

    void TakeValue() {}

private:
    std::optional<std::string> error_;
};

template <typename T>
Result<T>::Result(const Status& failed) : state_(Error{failed.error()}) {
    assert(!failed.ok());
}

}  // namespace platform

// Evaluates a Result or Status; a failed one returns its error from the enclosing function (whose
// own Result or Status takes it), a good one gives its value (nothing, for a Status):
//     std::string text = TRY(ReadText(path));
//     TRY(Write(path, text));
// A GNU statement expression, as g++ and clang both build it.
#define TRY(expression)                                                     \
    __extension__({                                                         \
        auto tryResult_ = (expression);                                     \
        if (!tryResult_.ok()) return ::platform::Error{tryResult_.error()}; \
        tryResult_.TakeValue();                                             \
    })
