/*
 * Renders a JSON recipe into one stereo buffer by adding its layers together. A layer with notes
 * is played by a synth obtained from the caller; any other layer is read into a Layer and rendered
 * sample by sample through oscillator, filters and envelope, once per repeat. One random generator
 * runs through the whole recipe, so the order of layers and draws is part of the result. At the
 * end the buffer is either folded into a loop or trimmed as a single shot.
 */
#include "tools/pack/sound/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tools::pack::sound {

using platform::Error;
using platform::Result;

namespace {

constexpr double TwoPi = 2.0 * M_PI;

// A value that may sweep: a number, or [from, to] followed exponentially over the layer.
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    // x runs from 0 to 1. A sweep from 200 to 800 passes 400 halfway, equal musical steps in equal
    // time; when either end is zero or negative no ratio exists, so it moves in a straight line.
    double At(double x) const {
        if (from <= 0.0 || to <= 0.0) return from + (to - from) * x;
        return from * std::pow(to / from, x);
    }
};

// A missing value gives the constant fallback and a single number a constant sweep. An array with
// fewer than two entries throws, which RenderEffect turns into an error.
Sweep ReadSweep(const nlohmann::json& json, double fallback) {
    if (json.is_null()) return {fallback, fallback};
    if (json.is_array()) return {json.at(0).get<double>(), json.at(1).get<double>()};
    return {json.get<double>(), json.get<double>()};
}

// Small deterministic generator: the same recipe always renders the same bytes.
class Random {
public:
    // An xorshift state of zero would stay zero forever; the added constant keeps seed 0 from
    // starting there.
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, giving 0 up
    // to but not including 1.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Signed() { return Uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

// Zero-delay-feedback state-variable filter: stays stable while its cutoff sweeps per sample.
class Filter {
public:
    enum class Kind { Low, High, Band };
    Filter(Kind kind, double q) : kind_(kind), k_(1.0 / std::max(q, 0.1)) {}
    // Call once per sample in order, since each call advances the two integrator states. The
    // coefficients are worked out anew each time because the cutoff may have moved.
    double Process(double in, double cutoff, double rate) {
        // The tangent grows without bound at half the sample rate, so the cutoff stops at 0.45 of
        // it: 21600 Hz at 48000.
        const double g = std::tan(M_PI * std::clamp(cutoff, 10.0, rate * 0.45) / rate);
        const double a1 = 1.0 / (1.0 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (kind_) {
            case Kind::Low: return v2;
            case Kind::High: return in - k_ * v1 - v2;
            case Kind::Band: return v1;
        }
        return v2;
    }

private:
    Kind kind_;
    double k_;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// Phase counts cycles, not radians, and may be negative under modulation: -0.25 wraps to 0.75.
// Only noise draws from the generator, so the other waves leave its sequence untouched.
double Wave(const std::string& wave, double phase, double duty, Random& random) {
    const double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(TwoPi * p);
    if (wave == "triangle") return 4.0 * std::fabs(p - 0.5) - 1.0;
    if (wave == "square") return p < duty ? 1.0 : -1.0;
    if (wave == "saw") return 2.0 * p - 1.0;
    return random.Signed();  // noise
}

// Times are in seconds. The envelope, pan and sweeps are evaluated per render, so one Layer serves
// all its repeats unchanged.
struct Layer {
    std::string wave = "sine";
    Sweep frequency;
    double start = 0.0;
    double duration = 0.1;
    double attack = 0.002;
    // Exponential rate per second after the attack: 0 holds the level, 10 leaves about 37 % after
    // 0.1 s.
    double decay = 0.0;
    double release = 0.02;
    double gain = 0.5;
    double pan = 0.0;
    double duty = 0.5;
    bool hasLowpass = false, hasHighpass = false, hasBandpass = false;
    Sweep lowpass, highpass, bandpass;
    double q = 0.7;
    double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
    double tremoloRate = 0.0, tremoloDepth = 0.0;
    double fmRatio = 0.0, fmIndex = 0.0;
    double curve = 1.0;  // shapes the sweeps: x^curve
};

Result<Layer> ReadLayer(const nlohmann::json& json) {
    Layer layer;
    layer.wave = json.value("wave", "sine");
    if (layer.wave != "sine" && layer.wave != "triangle" && layer.wave != "square" && layer.wave != "saw" &&
        layer.wave != "noise")
        return Error{"unknown wave \"" + layer.wave + "\""};
    layer.frequency = ReadSweep(json.value("f", nlohmann::json()), 440.0);
    layer.start = json.value("t", 0.0);
    layer.duration = json.value("d", 0.1);
    layer.attack = json.value("a", 0.002);
    layer.decay = json.value("decay", 0.0);
    // Unless told otherwise a layer fades over its last quarter (at most 80 ms), so a layer
    // that is still loud at its end does not stop on a cut.
    layer.release = json.value("r", std::min(0.25 * layer.duration, 0.08));
    layer.gain = json.value("g", 0.5);
    layer.pan = std::clamp(json.value("pan", 0.0), -1.0, 1.0);
    layer.duty = json.value("duty", 0.5);
    layer.q = json.value("q", 0.7);
    layer.curve = json.value("curve", 1.0);
    if (json.contains("lp")) layer.hasLowpass = true, layer.lowpass = ReadSweep(json["lp"], 1000.0);
    if (json.contains("hp")) layer.hasHighpass = true, layer.highpass = ReadSweep(json["hp"], 100.0);
    if (json.contains("bp")) layer.hasBandpass = true, layer.bandpass = ReadSweep(json["bp"], 1000.0);
    if (json.contains("vib")) layer.vibratoRate = json["vib"].at(0), layer.vibratoDepth = json["vib"].at(1);
    if (json.contains("trem")) layer.tremoloRate = json["trem"].at(0), layer.tremoloDepth = json["trem"].at(1);
    if (json.contains("fm")) layer.fmRatio = json["fm"].at(0), layer.fmIndex = json["fm"].at(1);
    // FrameAt would quietly move a negative start to 0, so it is refused here.
    if (layer.duration <= 0.0 || layer.duration > 30.0 || layer.start < 0.0) return Error{"layer time out of range"};
    return layer;
}

// Adds one pass of the layer onto out, growing it as needed. Filters and phases are local, so each
// repeat starts from rest.
void RenderLayer(const Layer& layer, double semitones, double gainScale, double startShift, AudioBuffer& out,
                 Random& random) {
    const int rate = out.rate;
    const size_t first = out.FrameAt(layer.start + startShift);
    const size_t frames = std::max<size_t>(1, out.FrameAt(layer.duration));
    if (out.Frames() < first + frames) out.samples.resize((first + frames) * 2, 0.0f);
    const double pitch = std::pow(2.0, semitones / 12.0);
    // Equal-power panning: centre gives both sides about 0.707, and -1 gives left 1 and right 0.
    const double left = std::cos((layer.pan + 1.0) * M_PI / 4.0);
    const double right = std::sin((layer.pan + 1.0) * M_PI / 4.0);
    Filter low(Filter::Kind::Low, layer.q), high(Filter::Kind::High, layer.q), band(Filter::Kind::Band, layer.q);
    double phase = 0.0, modPhase = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        // The curve bends time for all sweeps alike: with 2, the halfway point reads them at 0.25.
        const double x = std::pow(static_cast<double>(f) / static_cast<double>(frames), layer.curve);
        // With a zero attack the first branch is never taken, so nothing divides by zero.
        double env = t < layer.attack ? t / layer.attack : std::exp(-layer.decay * (t - layer.attack));
        const double toEnd = layer.duration - t;
        if (toEnd < layer.release) env *= std::max(toEnd, 0.0) / layer.release;
        // Tremolo only lowers the level, swinging between 1 and 1 - depth.
        if (layer.tremoloRate > 0.0)
            env *= 1.0 - layer.tremoloDepth * 0.5 * (1.0 - std::cos(TwoPi * layer.tremoloRate * t));
        double frequency = layer.frequency.At(x) * pitch;
        if (layer.vibratoRate > 0.0)
            frequency *= std::pow(2.0, layer.vibratoDepth / 12.0 * std::sin(TwoPi * layer.vibratoRate * t));
        double modulation = 0.0;
        if (layer.fmRatio > 0.0) {
            // The bell's brightness fades with its loudness, as struck metal does.
            modulation = layer.fmIndex * env * std::sin(TwoPi * modPhase);
            modPhase += frequency * layer.fmRatio / rate;
        }
        // The modulation is in radians and Wave expects cycles, hence the division.
        double s = Wave(layer.wave, phase + modulation / TwoPi, layer.duty, random);
        // Phase is accumulated rather than computed from t, so a changing frequency bends the wave
        // without jumps.
        phase += frequency / rate;
        if (layer.hasLowpass) s = low.Process(s, layer.lowpass.At(x), rate);
        if (layer.hasHighpass) s = high.Process(s, layer.highpass.At(x), rate);
        if (layer.hasBandpass) s = band.Process(s, layer.bandpass.At(x), rate);
        s *= env * layer.gain * gainScale;
        out.samples[2 * (first + f)] += static_cast<float>(s * left);
        out.samples[2 * (first + f) + 1] += static_cast<float>(s * right);
    }
}

Result<Performance> ReadNotes(const nlohmann::json& json) {
    Performance performance;
    ChannelSetup channel;
    channel.bank = json.value("bank", 0);
    // Bank 128 goes to channel 9, the General MIDI percussion channel counted from zero.
    channel.channel = channel.bank == 128 ? 9 : 0;
    channel.program = json.value("prog", 0);
    channel.reverb = json.value("reverb", 30);
    channel.pan = json.value("pan", 64);
    performance.channels.push_back(channel);
    for (const nlohmann::json& note : json.at("notes")) {
        const double start = note.at(0);
        // The third and fourth entries of a note are optional: [0.5, 60] gets 100 and 0.3 s,
        // ending at 0.8 s.
        const double length = note.size() > 3 ? note.at(3).get<double>() : 0.3;
        performance.notes.push_back({channel.channel, note.at(1).get<int>(),
                                     note.size() > 2 ? note.at(2).get<int>() : 100, start, start + length});
        // The latest end counts, since an early long note may outlast the last one.
        performance.length = std::max(performance.length, start + length);
    }
    // Stable, so notes starting together keep their recipe order and the result stays repeatable.
    std::stable_sort(performance.notes.begin(), performance.notes.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return performance;
}

}  // namespace

Result<AudioBuffer> RenderEffect(const nlohmann::json& recipe, int rate, uint64_t seed, const SynthSource& synths) {
    try {
        AudioBuffer out(rate, 0);
        Random random(seed);
        for (const nlohmann::json& json : recipe.at("layers")) {
            if (json.contains("notes")) {
                const auto performance = TRY(ReadNotes(json));
                SoundFontSynth* synth = TRY(synths(rate));
                const AudioBuffer notes = synth->Render(performance, json.value("tail", 1.0));
                // Mixed from frame 0, because note times already count from the start of the
                // effect.
                out.MixIn(notes, 0, json.value("g", 1.0f));
                continue;
            }
            const auto layer = TRY(ReadLayer(json));
            const nlohmann::json repeat = json.value("rep", nlohmann::json::object());
            const int count = std::clamp(repeat.value("n", 1), 1, 400);
            double gain = 1.0;
            for (int i = 0; i < count; ++i) {
                // Each repeat makes the same three draws even when their amounts are zero, so
                // changing an amount does not shift the random sequence for later repeats or
                // layers.
                const double semitones = repeat.value("semi", 0.0) * i + repeat.value("rand", 0.0) * random.Signed();
                const double shift = repeat.value("dt", 0.0) * i + repeat.value("tj", 0.0) * random.Uniform();
                const double randomGain = 1.0 - repeat.value("grand", 0.0) * random.Uniform();
                RenderLayer(layer, semitones, gain * randomGain, shift, out, random);
                // Applied after rendering, so the first repeat is at full gain: 0.5 gives 1, 0.5,
                // 0.25.
                gain *= repeat.value("gmul", 1.0);
            }
        }
        if (out.samples.empty()) return Error{"effect has no layers"};
        if (recipe.contains("loop")) {
            FoldTail(out, out.FrameAt(recipe["loop"].get<double>()));
        } else {
            // The threshold follows the effect's own peak, about 70 dB below it, so quiet effects
            // are not cut short.
            TrimTail(out, 3e-4f * Peak(out), 0.004);
        }
        return out;
    } catch (const std::exception& error) {
        return Error{std::string("malformed effect: ") + error.what()};
    }
}

}  // namespace tools::pack::sound
