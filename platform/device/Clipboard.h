#pragma once

#include <string>
#include <string_view>

namespace platform::device {

// The system clipboard through SDL. Without SDL video (tests, a headless run) the text is kept
// in the app's memory instead, and SetText says so.
class Clipboard {
public:
    enum class Store { SYSTEM, MEMORY };

    static Store SetText(std::string_view text);
    // The clipboard's text; the remembered text when video is not up.
    static std::string Text();
};

}  // namespace platform::device
