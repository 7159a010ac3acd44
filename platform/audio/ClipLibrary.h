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
    // Reads and decodes the key's clip on a worker ahead of the Load that plays it (a screen's
    // music while a transition covers the screen), so that Load finds it decoded; kept while the
    // returned handle lives, a loaded clip too, past its release. A Load that comes first decodes
    // the clip itself; a clip that fails, and a WAV clip (whose decoding stays on the main
    // thread), are left to the Load.
    using Held = std::shared_ptr<const void>;
    Held Prefetch(std::string_view key);
    // False when the key is not loaded.
    bool Release(std::string_view key);

    // The loaded clip, or null when the key is not loaded.
    std::shared_ptr<const Clip> Find(std::string_view key) const;
    bool IsLoaded(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    int LoadCount(std::string_view key) const;
    // True when the key is loaded with the clip a worker decoded ahead, so its first Load did not
    // decode it.
    bool WasDecodedAhead(std::string_view key) const;

private:
    struct Entry {
        std::shared_ptr<const Clip> clip;
        int loads = 0;
        bool decodedAhead = false;
    };

    // A clip being decoded ahead; filled on the main thread once the worker is done.
    struct Ahead {
        std::shared_ptr<const Clip> clip;
    };

    const assets::AssetStore& store_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::weak_ptr<Ahead>, std::less<>> ahead_;
};

}  // namespace platform::audio
