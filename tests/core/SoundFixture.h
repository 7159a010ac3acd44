/*
 * Writes small WAV files into a temporary directory and plays them through a real SoundManager and
 * Mixer, whose null back end records the starts. AddClip supplies the files, Attach connects a
 * manager to the store and mixer held here, and Started and StartCount read the record back. An
 * attached manager keeps plain pointers into the fixture, so the fixture has to outlive it.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/services/SoundManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullBackend.h"
#include "platform/scene/Node.h"

// A sound manager on the null back end, over a temporary pack of short tones
// (at SoundManager::AssetKey, WAV bytes whatever the name says, `seconds` long), so tests can count what was started.
class SoundFixture {
public:
    SoundFixture() {
        auto backend = std::make_unique<platform::audio::NullBackend>(8000);
        // Taken before the move below hands the back end to the mixer.
        null = backend.get();
        mixer = std::make_unique<platform::audio::Mixer>(std::move(backend));
        store = std::make_unique<platform::assets::AssetStore>(dir.Path());
    }

    void AddClip(const std::string& folder, const std::string& key, double seconds = 1.0) {
        const std::filesystem::path path = dir.Path() / core::SoundManager::AssetKey(folder, key);
        std::filesystem::create_directories(path.parent_path());
        const uint32_t rate = 8000;
        // 0.5 s gives 4000 frames, or 8000 bytes of samples after the 44 byte header.
        const auto frames = static_cast<uint32_t>(seconds * rate);
        std::vector<uint8_t> bytes;
        bytes.reserve(44 + size_t{frames} * 2);
        // Appends the low `size` bytes, lowest first, as WAV needs on any host: 8000 in four bytes
        // is 40 1F 00 00.
        const auto put = [&bytes](uint32_t value, int size) {
            for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        const auto tag = [&bytes](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
        // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus the
        // samples.
        tag("RIFF"), put(36 + frames * 2, 4), tag("WAVE");
        // Uncompressed mono with 16 bits a sample, hence 2 bytes per frame and rate * 2 bytes per
        // second.
        tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
        tag("data"), put(frames * 2, 4);
        // A square wave of 16 frames, 500 Hz at this rate. The cast turns -6000 into 59536, the
        // same 16 bits.
        for (uint32_t i = 0; i < frames; ++i) put(i % 16 < 8 ? 6000u : static_cast<uint16_t>(-6000), 2);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The manager on `node`, wired to this pack and mixer.
    core::SoundManager& Attach(platform::scene::Node& node, SoundParamList params = {}) {
        core::SoundManager& sound = node.AddComponent<core::SoundManager>();
        sound.mixer = mixer.get();
        sound.assets = store.get();
        sound.soundParamListTemplate = std::move(params);
        return sound;
    }

    // Clip names of every start so far, oldest first.
    std::vector<std::string> Started() const {
        std::vector<std::string> names;
        for (const auto& play : null->Played()) names.push_back(play.clip);
        return names;
    }
    size_t StartCount(const std::string& clip) const {
        size_t n = 0;
        for (const auto& play : null->Played()) n += play.clip == clip;
        return n;
    }

    TempDir dir;
    // Borrowed from the mixer, which owns it.
    platform::audio::NullBackend* null = nullptr;
    std::unique_ptr<platform::audio::Mixer> mixer;
    std::unique_ptr<platform::assets::AssetStore> store;
};
