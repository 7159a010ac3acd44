#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {
namespace {

std::atomic<unsigned> tempCounter{0};

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

Status AtomicFile::Write(const std::filesystem::path& path, std::string_view content) {
    const std::filesystem::path temp =
        path.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(tempCounter++);
    // The app's files are its private storage (save data, settings, reminders): owner only.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Error{"cannot create " + temp.string() + ": " + ErrnoText()};
    auto fail = [&](const std::string& what) {
        const std::string message = what + " " + temp.string() + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temp.c_str());
        return Status(Error{message});
    };
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        const std::string message = "cannot close " + temp.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return Error{message};
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string message = "cannot replace " + path.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return Error{message};
    }
    return Status::Ok();
}

Result<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot open " + path.string()};
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{"cannot read " + path.string()};
    return content;
}

Status AtomicFile::SetAside(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::rename(path, path.string() + ".damaged", error);
    if (error) return Error{"cannot set aside " + path.string() + ": " + error.message()};
    return Status::Ok();
}

}  // namespace platform
