#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tools::pack {

// Remembers, for each output file, the hash of everything that made it (recipe text, source
// bytes, tool version). An output is rebuilt only when that hash changes or the file is gone,
// so a rebuild without changes costs a hash per recipe.
class PackCache {
public:
    explicit PackCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // SHA-256 of the given parts, as lower-case hex. Parts are length-prefixed so that
    // ("ab", "c") and ("a", "bc") differ.
    template <typename... Parts>
    static std::string Hash(const Parts&... parts) {
        Hasher hasher;
        (hasher.Add(std::string_view(parts)), ...);
        return hasher.Finish();
    }

    bool UpToDate(const std::filesystem::path& output, std::string_view hash) const;
    platform::Status Record(const std::filesystem::path& output, std::string_view hash) const;

private:
    class Hasher {
    public:
        Hasher();
        ~Hasher();
        Hasher(const Hasher&) = delete;
        Hasher& operator=(const Hasher&) = delete;
        void Add(std::string_view part);
        std::string Finish();

    private:
        void* context_;
    };

    std::filesystem::path StampPath(const std::filesystem::path& output) const;

    std::filesystem::path dir_;
};

}  // namespace tools::pack
