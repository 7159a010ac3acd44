/*
 * Keeps one decoded clip per key with a count of its loads, and lets a worker decode Vorbis clips
 * before they are needed. Prefetch opens a slot that the caller's handle owns, the library keeping
 * only a weak pointer to it; Load looks there before it reads the store. Both maps and the slots
 * are touched on the main thread alone: the worker uses its own copies and posts the finished clip
 * back.
 */
#include "platform/audio/ClipLibrary.h"

#include <cstring>
#include <filesystem>
#include <span>

#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"

namespace platform::audio {

namespace {

// Keys in different folders may share a file name, and their clips then share a name too; the maps
// tell them apart by the whole key.
Result<std::shared_ptr<const Clip>> Decode(std::string_view key, std::span<const uint8_t> bytes) {
    return Clip::Decode(std::filesystem::path(std::string(key)).stem().string(), bytes);
}

bool IsVorbis(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

}  // namespace

// Tries the loaded entries, then a slot decoded ahead, then the store. A failed read or decode
// returns before an entry is added, so the next Load starts afresh.
Result<std::shared_ptr<const Clip>> ClipLibrary::Load(std::string_view key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        ++found->second.loads;
        return found->second.clip;
    }
    std::shared_ptr<const Clip> decoded;
    // The slot may be gone with its handle, or still be empty because the worker has not finished.
    // Both cases fall through to decoding here.
    if (auto ahead = ahead_.find(key); ahead != ahead_.end())
        if (const std::shared_ptr<Ahead> made = ahead->second.lock()) decoded = made->clip;
    const bool decodedAhead = decoded != nullptr;
    if (!decoded) {
        const std::vector<uint8_t> bytes = TRY(store_.ReadBytes(key));
        decoded = TRY(Decode(key, bytes));
    }
    entries_.emplace(std::string(key), Entry{decoded, 1, decodedAhead});
    return decoded;
}

ClipLibrary::Held ClipLibrary::Prefetch(std::string_view key) {
    // Sweeping first means that a slot found below still has an owner, and that a dead one cannot
    // block the emplace under the same key.
    std::erase_if(ahead_, [](const auto& entry) { return entry.second.expired(); });
    if (auto ahead = ahead_.find(key); ahead != ahead_.end()) return ahead->second.lock();
    auto ahead = std::make_shared<Ahead>();
    ahead_.emplace(std::string(key), ahead);
    // A loaded clip is kept as it is: released before its next Load (a session's music, let go
    // when the next session starts), that Load takes it back without decoding it again.
    if (auto found = entries_.find(key); found != entries_.end()) {
        ahead->clip = found->second.clip;
        return ahead;
    }
    // The job may run after this call has returned, so it takes copies of the store and the key.
    // The weak pointer lets a dropped handle cancel work not yet begun.
    ThreadPool::Shared().Submit([store = store_, key = std::string(key), weak = std::weak_ptr<Ahead>(ahead)] {
        if (weak.expired()) return;
        // Vorbis decodes on its own state; WAV goes through SDL's audio conversion, kept to the
        // main thread.
        Result<std::vector<uint8_t>> bytes = store.ReadBytes(key);
        if (!bytes || !IsVorbis(*bytes)) return;
        Result<std::shared_ptr<const Clip>> clip = Decode(key, *bytes);
        if (!clip) return;
        // Filling the slot on the main thread keeps the write from racing with Load. The handle
        // may have been dropped during decoding, hence the second lock.
        MainThread::Post([clip = std::move(clip).value(), weak] {
            if (const std::shared_ptr<Ahead> made = weak.lock()) made->clip = clip;
        });
    });
    return ahead;
}

// Two Loads need two Releases; a third returns false.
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

// Settled by the first Load: a worker that finishes after it does not change the answer.
bool ClipLibrary::WasDecodedAhead(std::string_view key) const {
    auto found = entries_.find(key);
    return found != entries_.end() && found->second.decodedAhead;
}

int ClipLibrary::LoadCount(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? 0 : found->second.loads;
}

}  // namespace platform::audio
