#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace platform::assets {

// Assets addressed by keys relative to one root ("Data/CritterData.txt"). Loads are synchronous.
// A key that is absolute, empty or contains a ".." segment is refused, so no key can reach
// outside the root.
class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    // The app's store. Its root is BRIGHTBRUSH_ASSETS when set, else "assets" under the
    // working directory, until SetSharedRoot names another.
    static AssetStore& Shared();
    static void SetSharedRoot(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The file's text with a leading UTF-8 byte-order mark removed.
    Result<std::string> ReadText(std::string_view key) const;
    Result<std::vector<uint8_t>> ReadBytes(std::string_view key) const;
    bool Exists(std::string_view key) const;
    // Keys of the regular files directly inside a folder key, sorted by name.
    Result<std::vector<std::string>> List(std::string_view folderKey) const;
    // The file's path on disk, for libraries that open files themselves (fonts, models).
    Result<std::filesystem::path> ResolvePath(std::string_view key) const;

    static Status ValidateKey(std::string_view key);

private:
    std::filesystem::path root_;
};

}  // namespace platform::assets
