#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/base/Result.h"

namespace tools::pack::sound {

// One MIDI channel of a performance: which soundfont preset plays it and how it sits in the mix.
struct ChannelSetup {
    int channel = 0;
    int bank = 0;  // 128: the percussion kits
    int program = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
};

struct NoteEvent {
    int channel = 0;
    int key = 60;
    int velocity = 100;
    double start = 0.0;  // seconds
    double end = 0.0;
};

// A tune as the synthesiser plays it: channels, notes in start order, and its length in seconds
// (one pass of a loop, or the written end of a single-shot piece).
struct Performance {
    std::vector<ChannelSetup> channels;
    std::vector<NoteEvent> notes;
    double length = 0.0;
};

// Arranges a tune (sections of chords and melody, a form) in one of the styles (which parts
// play the melody, the bass, the chords and the drums, and their step patterns). `version`
// picks the style and may transpose, change the tempo or the form.
platform::Result<Performance> Arrange(const nlohmann::json& tune, const nlohmann::json& version,
                                      const nlohmann::json& styles);

// "C4" is 60; sharps and flats as "F#5", "Bb3".
platform::Result<int> ParsePitch(std::string_view text);

}  // namespace tools::pack::sound
