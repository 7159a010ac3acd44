#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/AssetStore.h"
#include "platform/audio/Clip.h"
#include "platform/base/Result.h"

namespace platform::audio {

// Clips loaded from the asset store by key and kept until released. Each Load of a key counts
// once and each Release drops one count; at zero the library forgets the clip, while players that
// still hold it play on to their end. A clip's name is its key's file name without the extension
// ("Audio/Se/Se_Ui_Click01.wav" is "Se_Ui_Click01"). Main thread only.
class ClipLibrary {
public:
    explicit ClipLibrary(const assets::AssetStore& store) : store_(store) {}

    // Decodes the asset on the first load of its key; later loads share the same clip.
    Result<std::shared_ptr<const Clip>> Load(std::string_view key);
    // False when the key is not loaded.
    bool Release(std::string_view key);

    // The loaded clip, or null when the key is not loaded.
    std::shared_ptr<const Clip> Find(std::string_view key) const;
    bool IsLoaded(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    int LoadCount(std::string_view key) const;

private:
    struct Entry {
        std::shared_ptr<const Clip> clip;
        int loads = 0;
    };

    const assets::AssetStore& store_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform::audio
