#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace platform::device {

// Starts helper programs (the browser opener, the desktop notifier) directly, never through a
// shell: every argument reaches the program exactly as given. The child gets /dev/null as its
// input and none of the app's other open files.
class Process {
public:
    // argv[0] is looked up on PATH unless it contains a slash.
    static Result<pid_t> Start(const std::vector<std::string>& argv);
    // Starts the program and reaps it in the background when it ends.
    static Status StartDetached(const std::vector<std::string>& argv);
    // Waits for a started program; its exit code, or an error when a signal ended it.
    static Result<int> Wait(pid_t pid);
    static Result<int> Run(const std::vector<std::string>& argv);

    static std::optional<std::filesystem::path> FindOnPath(std::string_view program);
};

}  // namespace platform::device
