#include "tools/pack/sound/SoundFontSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tools::pack::sound {

namespace {

// libfluidsynth's one-time set-up inside new_fluid_synth is not guarded for threads.
std::mutex& CreateMutex() {
    static std::mutex mutex;
    return mutex;
}

fluid_synth_t* AsSynth(void* synth) { return static_cast<fluid_synth_t*>(synth); }

}  // namespace

platform::Result<std::unique_ptr<SoundFontSynth>> SoundFontSynth::Load(const std::string& soundfont, int rate) {
    std::lock_guard lock(CreateMutex());
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return platform::Error{"cannot create synthesiser settings"};
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.polyphony", 256);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(settings, "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings, "synth.reverb.width", 0.8);
    fluid_settings_setnum(settings, "synth.reverb.level", 0.7);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        return platform::Error{"cannot create the synthesiser"};
    }
    const int font = fluid_synth_sfload(synth, soundfont.c_str(), 1);
    if (font == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return platform::Error{"cannot load the soundfont " + soundfont};
    }
    return std::unique_ptr<SoundFontSynth>(new SoundFontSynth(settings, synth, font, rate));
}

SoundFontSynth::~SoundFontSynth() {
    std::lock_guard lock(CreateMutex());
    delete_fluid_synth(AsSynth(synth_));
    delete_fluid_settings(static_cast<fluid_settings_t*>(settings_));
}

AudioBuffer SoundFontSynth::Render(const Performance& performance, double tailSeconds) {
    fluid_synth_t* synth = AsSynth(synth_);
    fluid_synth_system_reset(synth);
    for (const ChannelSetup& channel : performance.channels) {
        if (channel.bank == 128) fluid_synth_set_channel_type(synth, channel.channel, CHANNEL_TYPE_DRUM);
        else fluid_synth_set_channel_type(synth, channel.channel, CHANNEL_TYPE_MELODIC);
        fluid_synth_program_select(synth, channel.channel, font_, channel.bank, channel.program);
        fluid_synth_cc(synth, channel.channel, 7, channel.volume);
        fluid_synth_cc(synth, channel.channel, 10, channel.pan);
        fluid_synth_cc(synth, channel.channel, 91, channel.reverb);
        fluid_synth_cc(synth, channel.channel, 93, channel.chorus);
    }

    struct Change {
        size_t frame;
        bool on;
        const NoteEvent* note;
    };
    AudioBuffer out(rate_, 0);
    std::vector<Change> changes;
    changes.reserve(performance.notes.size() * 2);
    const size_t lengthFrames = out.FrameAt(performance.length);
    for (const NoteEvent& note : performance.notes) {
        const size_t on = std::min(out.FrameAt(note.start), lengthFrames);
        // Every note is let go by the written end, so what sounds after it is only ring-out.
        const size_t off = std::clamp(out.FrameAt(note.end), on + 1, std::max(lengthFrames, on + 1));
        changes.push_back({on, true, &note});
        changes.push_back({off, false, &note});
    }
    // Releases first at a shared frame, so a repeated key is struck again rather than cut.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });

    const size_t total = out.FrameAt(performance.length + tailSeconds);
    out.samples.assign(total * 2, 0.0f);
    size_t rendered = 0;
    auto renderTo = [&](size_t frame) {
        frame = std::min(frame, total);
        while (rendered < frame) {
            const int block = static_cast<int>(std::min<size_t>(frame - rendered, 4096));
            fluid_synth_write_float(synth, block, out.samples.data(), static_cast<int>(rendered * 2), 2,
                                    out.samples.data(), static_cast<int>(rendered * 2 + 1), 2);
            rendered += static_cast<size_t>(block);
        }
    };
    for (const Change& change : changes) {
        renderTo(change.frame);
        if (change.on) fluid_synth_noteon(synth, change.note->channel, change.note->key, change.note->velocity);
        else fluid_synth_noteoff(synth, change.note->channel, change.note->key);
    }
    renderTo(total);
    fluid_synth_all_sounds_off(synth, -1);
    return out;
}

}  // namespace tools::pack::sound
