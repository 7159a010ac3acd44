/*
 * Sends each line to the installed sink or, without one, to stderr. One mutex covers both writing
 * and swapping the sink, so lines do not interleave.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {

// Created on first use, so logging works during static initialisation too.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    if (CurrentSink()) {
        // Runs with the mutex held: a sink must not log or call SetSink itself, or it would lock
        // the same mutex again.
        CurrentSink()(level, message);
        return;
    }
    // The precision is needed because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

}  // namespace platform
