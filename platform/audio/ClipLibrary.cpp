#include "platform/audio/ClipLibrary.h"

#include <filesystem>

namespace platform::audio {

Result<std::shared_ptr<const Clip>> ClipLibrary::Load(std::string_view key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        ++found->second.loads;
        return found->second.clip;
    }
    Result<std::vector<uint8_t>> bytes = store_.ReadBytes(key);
    if (!bytes) return Error{bytes.error()};
    Result<std::shared_ptr<const Clip>> clip =
        Clip::Decode(std::filesystem::path(std::string(key)).stem().string(), *bytes);
    if (!clip) return Error{clip.error()};
    entries_.emplace(std::string(key), Entry{*clip, 1});
    return clip;
}

bool ClipLibrary::Release(std::string_view key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    if (--found->second.loads == 0) entries_.erase(found);
    return true;
}

std::shared_ptr<const Clip> ClipLibrary::Find(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.clip;
}

int ClipLibrary::LoadCount(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? 0 : found->second.loads;
}

}  // namespace platform::audio
