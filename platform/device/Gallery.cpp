/*
 * Saves a photo in two steps: the bytes go to a hidden temporary file, which is then hard-linked
 * to the first free final name, so that name never shows a half-written picture.
 */
#include "platform/device/Gallery.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/device/Paths.h"

namespace platform::device {
namespace {

std::mutex hookMutex;
Gallery::RescanHook rescanHook;

}  // namespace

Result<std::filesystem::path> Gallery::SavePng(std::span<const uint8_t> png, std::string_view name) {
    return SavePng(png, name, Paths::PicturesDir());
}

Result<std::filesystem::path> Gallery::SavePng(std::span<const uint8_t> png, std::string_view name,
                                               const std::filesystem::path& dir) {
    // The name becomes part of a path, so separators are refused. The explicit length 3 keeps the
    // NUL in the set.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return Error{"\"" + std::string(name) + "\" is not a plain file name"};
    // In the target folder because a hard link cannot cross file systems.
    const std::filesystem::path temp = dir / ("." + std::string(name) + ".png.partial");
    TRY(AtomicFile::Write(temp, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                          AtomicFile::Access::Shared));
    // link() fails instead of replacing an existing file, so a taken name moves on to the next.
    std::filesystem::path saved;
    // With "cat.png" taken the next try is "cat_1.png", up to "cat_999.png"; an error other than a
    // taken name ends the search.
    for (int suffix = 0; suffix < 1000 && saved.empty(); ++suffix) {
        std::filesystem::path candidate =
            dir / (std::string(name) + (suffix == 0 ? "" : "_" + std::to_string(suffix)) + ".png");
        if (::link(temp.c_str(), candidate.c_str()) == 0) saved = std::move(candidate);
        else if (errno != EEXIST) break;
    }
    // Kept now because unlink may overwrite errno.
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (saved.empty()) return Error{"cannot save the photo \"" + std::string(name) + "\": " + std::strerror(linkError)};

    // Copied under the lock but called outside it, so a hook may itself call SetRescanHook without
    // deadlock.
    RescanHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = rescanHook;
    }
    if (hook) hook(saved);
    return saved;
}

void Gallery::SetRescanHook(RescanHook hook) {
    std::lock_guard lock(hookMutex);
    rescanHook = std::move(hook);
}

}  // namespace platform::device
