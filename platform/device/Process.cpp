/*
 * Spawns helper programs and collects their exit status. Start is the base of the other launchers:
 * Run waits for the child in the calling thread, StartDetached in a thread of its own. A caller of
 * Start itself must pass the pid to Wait once, or the ended child stays a zombie.
 */
#include "platform/device/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform::device {

Result<pid_t> Process::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return Error{"no program to start"};
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings in argv, which outlive the spawn call; the cast only
    // satisfies its C signature.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Closes descriptors 3 and up in the child; output and error stay shared with the app.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (result != 0) return Error{"cannot start " + argv.front() + ": " + std::strerror(result)};
    return pid;
}

Status Process::StartDetached(const std::vector<std::string>& argv) {
    const pid_t pid = TRY(Start(argv));
    std::thread([child = pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only then is it repeated.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Status::Ok();
}

Result<int> Process::Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Error{std::string("cannot wait for a helper program: ") + std::strerror(errno)};
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return Error{"a helper program was ended by signal " + std::to_string(WTERMSIG(status))};
}

Result<int> Process::Run(const std::vector<std::string>& argv) { return Wait(TRY(Start(argv))); }

std::optional<std::filesystem::path> Process::FindOnPath(std::string_view program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string_view::npos) {
        if (::access(std::string(program).c_str(), X_OK) == 0) return std::filesystem::path(program);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        // Without a colon left, this takes the whole rest. For "/a::/b" the loop tries /a, skips
        // the empty entry and tries /b, so the working directory is not searched through an empty
        // entry.
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace platform::device
