/*
 * Swaps in a sink that copies each line into a vector, and restores the previous sink when
 * destroyed. Captures may nest if they end in reverse order; meanwhile the outer one receives
 * nothing.
 */
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"

namespace platform {

// Collects log lines while it lives; for tests that check what was logged.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous_)); }
    // Not copyable: the installed sink points at this very object.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Refers to the live vector, so a line logged later may invalidate references to its elements.
    const std::vector<Line>& Lines() const { return lines_; }

    bool Contains(std::string_view fragment) const {
        for (const Line& line : lines_)
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace platform
