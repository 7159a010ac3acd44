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

// Settings for one synthesiser: the output rate, headroom for chords, and a small bright room.
fluid_settings_t* NewSettings(int rate) {
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.polyphony", 256);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(settings, "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings, "synth.reverb.width", 0.8);
    fluid_settings_setnum(settings, "synth.reverb.level", 0.7);
    return settings;
}

// A synthesiser with its settings, freed together.
struct Instance {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    explicit Instance(int rate) {
        std::lock_guard lock(CreateMutex());
        settings = NewSettings(rate);
        if (settings) synth = new_fluid_synth(settings);
    }
    ~Instance() {
        std::lock_guard lock(CreateMutex());
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
};

}  // namespace

struct SoundFontSynth::Loaded {
    Instance owner;  // holds the soundfont; renders borrow it
    fluid_sfont_t* font = nullptr;
    explicit Loaded(int rate) : owner(rate) {}
};

platform::Result<std::unique_ptr<SoundFontSynth>> SoundFontSynth::Load(const std::string& soundfont, int rate) {
    {
        std::lock_guard lock(CreateMutex());
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    }
    auto loaded = std::make_unique<Loaded>(rate);
    if (!loaded->owner.synth) return platform::Error{"cannot create the synthesiser"};
    const int id = fluid_synth_sfload(loaded->owner.synth, soundfont.c_str(), 0);
    if (id == FLUID_FAILED) return platform::Error{"cannot load the soundfont " + soundfont};
    loaded->font = fluid_synth_get_sfont_by_id(loaded->owner.synth, id);
    return std::unique_ptr<SoundFontSynth>(new SoundFontSynth(std::move(loaded), rate));
}

SoundFontSynth::SoundFontSynth(std::unique_ptr<Loaded> loaded, int rate) : loaded_(std::move(loaded)), rate_(rate) {}

SoundFontSynth::~SoundFontSynth() = default;

AudioBuffer SoundFontSynth::Render(const Performance& performance, double tailSeconds) {
    // A fresh synthesiser per sound: nothing of the last sound (voices, reverb, chorus) can
    // sound into this one, and the same recipe always renders the same samples.
    Instance instance(rate_);
    AudioBuffer out(rate_, 0);
    if (!instance.synth) return out;
    fluid_synth_t* synth = instance.synth;
    const int font = fluid_synth_add_sfont(synth, loaded_->font);
    for (const ChannelSetup& channel : performance.channels) {
        if (channel.bank == 128) fluid_synth_set_channel_type(synth, channel.channel, CHANNEL_TYPE_DRUM);
        else fluid_synth_set_channel_type(synth, channel.channel, CHANNEL_TYPE_MELODIC);
        fluid_synth_program_select(synth, channel.channel, font, channel.bank, channel.program);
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
    // The soundfont belongs to the loading synthesiser; this one only borrowed it.
    fluid_synth_remove_sfont(synth, loaded_->font);
    return out;
}

}  // namespace tools::pack::sound
