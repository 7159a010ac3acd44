#include "platform/device/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/Log.h"

namespace platform::device {
namespace {

std::mutex overrideMutex;
std::filesystem::path dataRootOverride;
std::filesystem::path picturesOverride;

std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    return value;
}

std::filesystem::path HomeDir() {
    if (std::filesystem::path home = EnvPath("HOME"); !home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    // No home at all (a stripped-down service account): stay beside the working directory
    // rather than writing into the file-system root.
    return std::filesystem::current_path();
}

enum class Access { Shared, Private };

// Creates the directory and any missing parent. The app's own data folders are the owner's alone
// (other users could otherwise list the players' names), also when an older version made them
// open; folders made on the way to them get the same 0700 the XDG base-directory rules ask for.
std::filesystem::path Ensure(std::filesystem::path dir, Access access = Access::Private) {
    std::error_code error;
    std::filesystem::path missing = dir;
    while (missing.has_parent_path() && missing.parent_path() != missing &&
           !std::filesystem::exists(missing.parent_path(), error))
        missing = missing.parent_path();
    const bool made = std::filesystem::create_directories(dir, error);
    if (error) {
        Log::Warning("cannot create directory " + dir.string() + ": " + error.message());
        return dir;
    }
    if (access == Access::Shared) return dir;
    constexpr auto ownerOnly = std::filesystem::perms::owner_all;
    const auto restrict = [&](const std::filesystem::path& path) {
        std::error_code ignored;
        if ((std::filesystem::status(path, ignored).permissions() & ~ownerOnly) != std::filesystem::perms::none)
            std::filesystem::permissions(path, ownerOnly, std::filesystem::perm_options::replace, ignored);
    };
    restrict(dir);
    if (made)
        for (std::filesystem::path p = dir; p != missing && p.has_parent_path() && p.parent_path() != p;) {
            p = p.parent_path();
            restrict(p);
        }
    return dir;
}

std::filesystem::path DefaultDataRoot() {
    if (std::filesystem::path env = EnvPath("BRIGHTBRUSH_DATA_DIR"); !env.empty()) return env;
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (std::filesystem::path xdg = EnvPath("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "brightbrush";
    return HomeDir() / ".local" / "share" / "brightbrush";
}

// The pictures folder the desktop names in its user-dirs file, as xdg-user-dir reads it: a line
// XDG_PICTURES_DIR="$HOME/Bilder" or ="/abs/path"; the file is a shell script, so of several such
// lines the last one counts. Empty when the file or the line is missing or that line holds
// anything else.
std::filesystem::path UserDirsPictures() {
    std::filesystem::path config = EnvPath("XDG_CONFIG_HOME");
    if (!config.is_absolute()) config = HomeDir() / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    const auto parse = [](std::string_view text) -> std::filesystem::path {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        if (text.size() < 2 || text.front() != '"' || text.back() != '"') return {};
        text = text.substr(1, text.size() - 2);
        if (text == "$HOME") return HomeDir();
        if (text.starts_with("$HOME/")) return HomeDir() / std::string(text.substr(6));
        if (text.starts_with("/")) return std::string(text);
        return {};
    };
    std::filesystem::path named;
    for (std::string line; std::getline(in, line);) {
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (text.starts_with(key)) named = parse(text.substr(key.size()));
    }
    return named;
}

std::filesystem::path DefaultPicturesDir() {
    if (std::filesystem::path named = UserDirsPictures(); !named.empty()) return named / "Brightbrush";
    if (std::filesystem::path xdg = EnvPath("XDG_PICTURES_DIR"); xdg.is_absolute()) return xdg / "Brightbrush";
    return HomeDir() / "Pictures" / "Brightbrush";
}

}  // namespace

std::filesystem::path Paths::DataRoot() {
    std::filesystem::path root;
    {
        std::lock_guard lock(overrideMutex);
        root = dataRootOverride;
    }
    if (root.empty()) root = DefaultDataRoot();
    std::error_code error;
    if (std::filesystem::path absolute = std::filesystem::absolute(root, error); !error) root = std::move(absolute);
    return Ensure(root);
}

void Paths::SetDataRoot(std::filesystem::path root) {
    std::lock_guard lock(overrideMutex);
    dataRootOverride = std::move(root);
}

std::filesystem::path Paths::PrivateDir() { return Ensure(DataRoot() / "files"); }

std::filesystem::path Paths::PersistentDir() { return Ensure(DataRoot() / "persistent"); }

std::filesystem::path Paths::PicturesDir() {
    std::filesystem::path dir;
    {
        std::lock_guard lock(overrideMutex);
        dir = picturesOverride;
    }
    return Ensure(dir.empty() ? DefaultPicturesDir() : dir, Access::Shared);
}

void Paths::SetPicturesDir(std::filesystem::path dir) {
    std::lock_guard lock(overrideMutex);
    picturesOverride = std::move(dir);
}

}  // namespace platform::device
