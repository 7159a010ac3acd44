#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace platform {

// Whole-file reads and replacements. A write goes to a temporary file beside the target, is
// flushed to the disk, renamed over the target, and the directory is flushed too, so a crash or
// a full disk leaves either the old file or the new one, never a torn mix, and a finished write
// survives a power cut. A temporary file that a crash left behind is removed by the next write of
// its target.
class AtomicFile {
public:
    // Who may read a new file: the app's private storage (save data, settings, reminders) is its
    // owner's alone; what the user keeps (photos) follows the umask, so the desktop's viewer and
    // a backup run as another user can read it.
    enum class Access { OwnerOnly, Shared };

    static Status Write(const std::filesystem::path& path, std::string_view content, Access access = Access::OwnerOnly);
    static Result<std::string> Read(const std::filesystem::path& path);
    // Removes the temporary files of earlier writes of `path` that never finished (a crash
    // mid-write), so that deleting a file leaves no copy of its content behind. Writes still
    // running in this process keep theirs.
    static void RemoveLeftovers(const std::filesystem::path& path);
    // Removes a file; a missing file is no error.
    static Status Remove(const std::filesystem::path& path);
    // Moves a file that could not be understood to "<name>.damaged", so that writing fresh
    // content does not destroy what was there. Up to `keep` such copies are kept, the newest as
    // "<name>.damaged" and older ones as "<name>.damaged.2", "<name>.damaged.3", ...; the oldest
    // beyond that is dropped.
    static Status SetAside(const std::filesystem::path& path, int keep = 1);
    // The name of the n-th newest copy SetAside kept (1 = the newest).
    static std::filesystem::path SetAsidePath(const std::filesystem::path& path, int n = 1);

    // Where a change reaches the disk: a new file's bytes are about to be written, a written
    // temporary file is about to be renamed over its target, a file is about to be removed or
    // set aside.
    enum class Step { Write, Rename, Remove, SetAside };
    // Tests stand in for a failing disk or a kill between two steps: the hook is asked before
    // every step, and an error it answers is that step's failure (nothing of it is done). An
    // empty hook removes it.
    using StepHook = std::function<Status(Step, const std::filesystem::path&)>;
    static void SetStepHook(StepHook hook);
};

}  // namespace platform
