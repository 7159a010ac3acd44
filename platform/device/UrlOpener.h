#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace platform::device {

// Opens web pages (the store and support pages) in the desktop's browser.
class UrlOpener {
public:
    // Accepts only absolute http and https URLs with a host and no spaces or control
    // characters, so nothing else (local files, other handlers, options) reaches the opener.
    static Status Validate(std::string_view url);
    // Validates, then runs the opener program with the URL as its one argument, in the
    // background.
    static Status Open(std::string_view url);
    // The program and arguments that Open runs; the URL is appended. Default: {"xdg-open"}.
    static void SetCommand(std::vector<std::string> command);
    static std::vector<std::string> CommandFor(std::string_view url);
};

}  // namespace platform::device
