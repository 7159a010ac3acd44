/*
 * Decides whether an output must be built again by keeping a stamp file with the hash it was last
 * made from. The caller hashes its inputs, asks UpToDate, builds if needed and then calls Record.
 * Hasher wraps an OpenSSL SHA-256 context that takes parts through Add and is closed once by
 * Finish.
 */
#include "tools/pack/PackCache.h"

#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/base/AtomicFile.h"

namespace tools::pack {

PackCache::Hasher::Hasher() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr);
}

PackCache::Hasher::~Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void PackCache::Hasher::Add(std::string_view part) {
    // The length goes in as raw memory, so the hash depends on the machine's byte order.
    const std::uint64_t size = part.size();
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), &size, sizeof size);
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), part.data(), part.size());
}

std::string PackCache::Hasher::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    // Each byte gives two digits, high half first: 167 becomes "a7".
    for (unsigned int i = 0; i < length; ++i) {
        hex += Hex[digest[i] >> 4];
        hex += Hex[digest[i] & 15];
    }
    return hex;
}

std::filesystem::path PackCache::StampPath(const std::filesystem::path& output) const {
    // One stamp per output, named by the hash of its path so nested outputs need no folders.
    return dir_ / (Hash(output.string()) + ".stamp");
}

bool PackCache::UpToDate(const std::filesystem::path& output, std::string_view hash) const {
    std::error_code error;
    if (!std::filesystem::exists(output, error)) return false;
    std::ifstream in(StampPath(output));
    std::stringstream stamp;
    stamp << in.rdbuf();
    // A missing stamp leaves the stream failed, which counts as out of date.
    return in && stamp.str() == hash;
}

// Call this only once the output is written, or a failed build would pass as current.
platform::Status PackCache::Record(const std::filesystem::path& output, std::string_view hash) const {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    if (error) return platform::Error{"cannot create cache folder " + dir_.string() + ": " + error.message()};
    return platform::AtomicFile::Write(StampPath(output), hash);
}

}  // namespace tools::pack
