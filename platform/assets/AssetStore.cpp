/*
 * Turns asset keys into paths under one root and reads the files behind them. ReadText builds on
 * ReadBytes, and every lookup goes through ResolvePath, so ValidateKey sees each key before the
 * disk is touched. The shared store is made on first use under sharedMutex. Reads use root_
 * without that lock, so SetSharedRoot belongs before other threads start loading.
 */
#include "platform/assets/AssetStore.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

namespace platform::assets {
namespace {

std::mutex sharedMutex;
std::unique_ptr<AssetStore> shared;

std::filesystem::path DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRIGHTBRUSH_ASSETS"); env && *env) return env;
    return std::filesystem::current_path() / "assets";
}

}  // namespace

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

AssetStore& AssetStore::Shared() {
    std::lock_guard lock(sharedMutex);
    if (!shared) shared = std::make_unique<AssetStore>(DefaultRoot());
    return *shared;
}

void AssetStore::SetSharedRoot(std::filesystem::path root) {
    std::lock_guard lock(sharedMutex);
    // The store itself stays: callers may hold the reference Shared() gave them.
    if (!shared) shared = std::make_unique<AssetStore>(std::move(root));
    else shared->root_ = std::move(root);
}

Status AssetStore::ValidateKey(std::string_view key) {
    if (key.empty()) return Error{"asset key is empty"};
    // The colon test catches drive prefixes such as "C:".
    if (key.front() == '/' || key.front() == '\\' || (key.size() > 1 && key[1] == ':'))
        return Error{"asset key \"" + std::string(key) + "\" is absolute"};
    // C file functions stop at a NUL, so the name opened could differ from the name checked.
    if (key.find('\0') != std::string_view::npos) return Error{"asset key contains a NUL byte"};
    size_t start = 0;
    // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b" passes.
    // Both slash styles split, whatever the platform.
    while (start <= key.size()) {
        size_t end = key.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..")
            return Error{"asset key \"" + std::string(key) + "\" leaves the asset root"};
        start = end + 1;
    }
    return Status::Ok();
}

Result<std::filesystem::path> AssetStore::ResolvePath(std::string_view key) const {
    TRY(ValidateKey(key));
    return root_ / std::filesystem::path(std::string(key));
}

Result<std::vector<uint8_t>> AssetStore::ReadBytes(std::string_view key) const {
    const std::filesystem::path path = TRY(ResolvePath(key));
    // A folder opens like a file on Linux and then fails inside the stream buffer, so only
    // regular files are read, and through istream::read, which turns read errors into state.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return Error{"asset \"" + std::string(key) + "\" not found"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"asset \"" + std::string(key) + "\" could not be opened"};
    std::vector<uint8_t> bytes;
    // The size is only a hint for the reservation; the loop below decides how much is read.
    if (const auto size = std::filesystem::file_size(path, error); !error) bytes.reserve(static_cast<size_t>(size));
    // The last read usually falls short and fails, yet its bytes still count: a file of 100000
    // bytes arrives as 65536 and then 34464.
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    // Reaching the end also sets the fail state, so only bad() marks a real read error.
    if (in.bad()) return Error{"asset \"" + std::string(key) + "\" could not be read"};
    return bytes;
}

Result<std::string> AssetStore::ReadText(std::string_view key) const {
    const std::vector<uint8_t> bytes = TRY(ReadBytes(key));
    std::string text(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match only at the very start.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

bool AssetStore::Exists(std::string_view key) const {
    Result<std::filesystem::path> path = ResolvePath(key);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

Result<std::vector<std::string>> AssetStore::List(std::string_view folderKey) const {
    const std::filesystem::path path = TRY(ResolvePath(folderKey));
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    if (error) return Error{"asset folder \"" + std::string(folderKey) + "\" not found"};
    std::string prefix(folderKey);
    // The key cannot be empty here, since ResolvePath has refused that. "Data" and "Data/" give
    // the same prefix.
    if (prefix.back() != '/') prefix += '/';
    std::vector<std::string> keys;
    for (const auto& entry : it)
        if (entry.is_regular_file(error)) keys.push_back(prefix + entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace platform::assets
