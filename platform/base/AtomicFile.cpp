/*
 * Replaces, reads, removes and sets aside whole files, answering failures as a Status or Result
 * instead of throwing them on. A write sweeps old temporary files, registers its own temporary
 * path, then fills, flushes, closes and renames that file before flushing the directory; the order
 * of these steps is what makes the replacement durable. Process-wide state is the step hook, a
 * counter for temporary names and a mutex-guarded set of running writes, which the sweep consults.
 * The hook is asked before each changing step and can stop it.
 */
#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TempMarker = ".tmp-";

// Gives each write in this process its own temporary name, even when two threads write the same
// target; the pid in the name separates processes.
std::atomic<unsigned> tempCounter{0};

// Reads errno as it stands, so call it before anything else that may overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }

AtomicFile::StepHook& Hook() {
    static AtomicFile::StepHook hook;
    return hook;
}

Status AskHook(AtomicFile::Step step, const fs::path& path) { return Hook() ? Hook()(step, path) : Status::Ok(); }

// Temporary files of writes running now in this process; RemoveLeftovers spares them.
struct InFlight {
    std::mutex mutex;
    std::set<std::string> paths;
};
InFlight& Writes() {
    static InFlight writes;
    return writes;
}

// Holds a path in the in-flight set for the life of a scope, so every return from Write takes it
// out again. Not copyable, because a copy's destructor would erase the path while the write still
// runs.
class InFlightWrite {
public:
    explicit InFlightWrite(std::string path) : path_(std::move(path)) {
        std::lock_guard lock(Writes().mutex);
        Writes().paths.insert(path_);
    }
    ~InFlightWrite() {
        std::lock_guard lock(Writes().mutex);
        Writes().paths.erase(path_);
    }
    InFlightWrite(const InFlightWrite&) = delete;
    InFlightWrite& operator=(const InFlightWrite&) = delete;

private:
    std::string path_;
};

// "<name>.tmp-<pid>-<count>" beside `target`.
bool IsTempOf(const fs::path& candidate, const fs::path& target) {
    const std::string name = candidate.filename().string();
    const std::string prefix = target.filename().string() + std::string(TempMarker);
    if (!name.starts_with(prefix)) return false;
    // For target "a.sav", "a.sav.tmp-412-7" leaves "412-7" here, and both halves are digits, so it
    // matches. "a.sav.tmp-412" has no second dash and "a.sav.tmp-4-1-2" leaves "1-2" as its second
    // half, so neither is taken for a temporary file.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const size_t dash = rest.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

// Makes a rename inside `directory` durable. File systems that cannot flush a directory say so
// with EINVAL; the rename is then as durable as they make it.
Status SyncDirectory(const fs::path& directory) {
    // A bare file name has an empty parent path, which open() would refuse; it means the current
    // directory.
    const fs::path dir = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot open " + dir.string() + " to flush it: " + ErrnoText()};
    const int synced = ::fsync(fd);
    // Saved at once, since close() may change errno.
    const int syncError = errno;
    ::close(fd);
    if (synced != 0 && syncError != EINVAL)
        return Error{"cannot flush " + dir.string() + ": " + std::strerror(syncError)};
    return Status::Ok();
}

}  // namespace

void AtomicFile::RemoveLeftovers(const fs::path& path) {
    std::error_code error;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Matches are gathered before any is removed, so the directory does not change under its own
    // iterator. If it cannot be listed, the list stays empty.
    std::vector<fs::path> leftovers;
    for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (IsTempOf(it->path(), path)) leftovers.push_back(it->path());
    std::lock_guard lock(Writes().mutex);
    for (const fs::path& leftover : leftovers)
        if (!Writes().paths.contains(leftover.string())) fs::remove(leftover, error);
}

void AtomicFile::SetStepHook(StepHook hook) { Hook() = std::move(hook); }

Status AtomicFile::Write(const std::filesystem::path& path, std::string_view content, Access access) {
    RemoveLeftovers(path);
    if (Status asked = AskHook(Step::Write, path); !asked) return asked;
    const std::filesystem::path temp =
        path.string() + std::string(TempMarker) + std::to_string(getpid()) + "-" + std::to_string(tempCounter++);
    // Registered before the file is created, so a sweep on another thread cannot find the file on
    // disk ahead of its entry in the set.
    const InFlightWrite running(temp.string());
    // The umask still applies: with 022, 0666 becomes 0644. As the rename puts this new file in
    // the target's place, its mode replaces the old file's.
    const mode_t mode = access == Access::Shared ? 0666 : 0600;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return Error{"cannot create " + temp.string() + ": " + ErrnoText()};
    // For failures while fd is open. The message is built first because close() and unlink() can
    // overwrite errno.
    auto fail = [&](const std::string& what) {
        const std::string message = what + " " + temp.string() + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temp.c_str());
        return Status(Error{message});
    };
    size_t written = 0;
    // write() may take fewer bytes than asked: if 4096 of 10000 go through, the next round starts
    // at offset 4096. EINTR means that nothing was written, so the same range is tried again.
    // Empty content skips the loop and yields an empty file.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete content.
    if (::fsync(fd) != 0) return fail("cannot flush");
    // close() can still report a late write error. `fail` is not used here because it would close
    // the descriptor a second time, when its number may already belong to another thread's file.
    if (::close(fd) != 0) {
        const std::string message = "cannot close " + temp.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return Error{message};
    }
    if (Status asked = AskHook(Step::Rename, path); !asked) {
        ::unlink(temp.c_str());
        return asked;
    }
    // rename() swaps the file in atomically within one file system, which is why the temporary
    // file lies beside the target.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string message = "cannot replace " + path.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return Error{message};
    }
    // An error from here comes after the rename, so the target already has the new content.
    return SyncDirectory(path.parent_path());
}

Result<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot open " + path.string()};
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{"cannot read " + path.string()};
    return content;
}

Status AtomicFile::Remove(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present and the
    // link itself is removed.
    if (!fs::exists(fs::symlink_status(path, error))) return Status::Ok();
    if (Status asked = AskHook(Step::Remove, path); !asked) return asked;
    fs::remove(path, error);
    if (error) return Error{"cannot remove " + path.string() + ": " + error.message()};
    return Status::Ok();
}

std::filesystem::path AtomicFile::SetAsidePath(const std::filesystem::path& path, int n) {
    std::string name = path.string() + ".damaged";
    if (n > 1) name += "." + std::to_string(n);
    return name;
}

Status AtomicFile::SetAside(const std::filesystem::path& path, int keep) {
    std::error_code error;
    if (!fs::exists(path, error)) return Error{"cannot set aside " + path.string() + ": there is no such file"};
    if (Status asked = AskHook(Step::SetAside, path); !asked) return asked;
    // The older copies move one place down first; the oldest beyond `keep` is overwritten.
    for (int n = keep - 1; n >= 1; --n) {
        const fs::path from = SetAsidePath(path, n);
        if (fs::exists(from, error)) fs::rename(from, SetAsidePath(path, n + 1), error);
    }
    fs::rename(path, SetAsidePath(path), error);
    if (error) return Error{"cannot set aside " + path.string() + ": " + error.message()};
    return Status::Ok();
}

}  // namespace platform
