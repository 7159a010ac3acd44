// bbpack sound: the pack's music, jingles and sound effects, from the recipes under
// assets/sound/ (formats in assets/sound/README.md). Every sound is cached by the hash of its own recipe, the
// style it is arranged in, the soundfont and this renderer's version.
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "tools/pack/PackCache.h"
#include "tools/pack/Sound.h"
#include "tools/pack/sound/AudioBuffer.h"
#include "tools/pack/sound/EffectSynth.h"
#include "tools/pack/sound/Score.h"
#include "tools/pack/sound/SoundFontSynth.h"

namespace tools::pack {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;
using platform::Status;
using namespace sound;

namespace {

// Bump when a change to the renderers changes what the same recipe sounds like.
constexpr const char* RendererVersion = "sound-renderer 4";

// An unset `cache` is derived from `out` in ParseOptions. An unset `stamp` means none is written,
// and an unset `only` means all sounds are made.
struct Options {
    fs::path recipes = "assets/sound";
    fs::path out = "build/assets";
    fs::path cache;
    fs::path stamp;
    int jobs = 2;
    std::string only;
};

// Options come as name and value pairs, so a name at the very end is refused before it is even
// looked up.
Result<Options> ParseOptions(const std::vector<std::string_view>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (i + 1 >= args.size()) return Error{"option " + std::string(arg) + " needs a value"};
        const std::string value(args[++i]);
        // The job count is held between 1 and 16; text that is not a number reads as 0 and so
        // becomes 1.
        if (arg == "--recipes") options.recipes = value;
        else if (arg == "--out") options.out = value;
        else if (arg == "--cache") options.cache = value;
        else if (arg == "--stamp") options.stamp = value;
        else if (arg == "--only") options.only = value;
        else if (arg == "--jobs") options.jobs = std::clamp(std::atoi(value.c_str()), 1, 16);
        else return Error{"unknown option " + std::string(arg) + " (--recipes --out --cache --stamp --jobs --only)"};
    }
    // The cache sits beside the pack, never inside it: the pack is what the app ships.
    if (options.cache.empty()) options.cache = options.out.string() + "-cache";
    // Cache stamps are named by output path: one pack has one name however it is reached.
    std::error_code error;
    // Resolves the part of the path that exists and keeps the rest as written, so a first run may
    // name a folder that has not been made yet.
    options.out = fs::weakly_canonical(fs::absolute(options.out), error);
    if (error) return Error{"cannot resolve the output folder: " + error.message()};
    return options;
}

Result<nlohmann::json> ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read " + path.string()};
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments turn off exceptions, so that bad text comes back as a discarded
    // value, and allow comments in the recipe files.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (json.is_discarded()) return Error{path.string() + " is not valid JSON"};
    return json;
}

std::vector<fs::path> JsonFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a missing folder yields an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting keeps the job order, and the file named first in a
    // duplicate key error, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string FamilyOf(const std::string& key) {
    // The underscore is part of the match, so "Se_Click" belongs to "Se" while "Sea_Click" has no
    // family.
    for (const char* family : {"Bgm", "Jingle", "Se"})
        if (key.rfind(std::string(family) + "_", 0) == 0) return family;
    return "";
}

// Filled in by RunSound before the render threads start and only read by them afterwards. `tune`
// stays null for effects.
struct Job {
    std::string key;
    std::string family;
    nlohmann::json tune;    // music: the tune without its versions
    nlohmann::json recipe;  // music: the version; effects: the effect
    std::string hash;
    fs::path output;
};

// RunSound repeats these defaults when it reads pack.json and overwrites each field with the
// result, so a changed default has to be changed there too.
struct FamilySettings {
    int rate = 48000;
    // Seconds of ring-out rendered after the written end of music. Effects are rendered without
    // it.
    double tail = 3.0;
    float peak = 0.89f;
    float rms = 0.25f;
    // "wav" (16-bit PCM) or "ogg" (Vorbis at `quality`), which is also the files' extension.
    std::string format = "wav";
    float quality = 0.4f;
};

// One render thread's synthesisers, loaded when a sound first needs one.
class Worker {
public:
    Worker(std::string soundfont) : soundfont_(std::move(soundfont)) {}
    // The worker owns the synthesiser, so the pointer is good as long as the worker is. A failed
    // load leaves a null entry behind, and the next call for that rate tries again.
    Result<SoundFontSynth*> Synth(int rate) {
        auto& synth = synths_[rate];
        if (!synth) {
            synth = TRY(SoundFontSynth::Load(soundfont_, rate));
        }
        return synth.get();
    }

private:
    std::string soundfont_;
    std::map<int, std::unique_ptr<SoundFontSynth>> synths_;
};

Result<AudioBuffer> Render(const Job& job, const FamilySettings& settings, const nlohmann::json& styles,
                           Worker& worker) {
    if (job.family == "Se") {
        // The seed depends on the key alone, so an effect keeps its noise from run to run, and
        // renaming it changes the noise. That is why RunSound puts the key into an effect's hash.
        const uint64_t seed = std::hash<std::string>{}(job.key);
        return RenderEffect(job.recipe, settings.rate, seed, [&](int rate) { return worker.Synth(rate); });
    }
    const auto performance = TRY(Arrange(job.tune, job.recipe, styles));
    SoundFontSynth* synth = TRY(worker.Synth(settings.rate));
    AudioBuffer buffer = synth->Render(performance, settings.tail);
    // The frame passed on is the written end, so the rendered ring-out lies beyond it. Sounds that
    // do not loop are trimmed against a thousandth of their own peak, 60 dB below it, so quiet and
    // loud ones are judged alike.
    if (job.family == "Bgm") FoldTail(buffer, buffer.FrameAt(performance.length));
    else TrimTail(buffer, 1e-3f * Peak(buffer), 0.05);
    return buffer;
}

}  // namespace

// Reads all settings and recipes first, then renders what the cache lacks, then clears out stale
// files and writes the stamp. Invalid JSON, an unknown family or a key made twice therefore stops
// the run before any sound is written. Mistakes inside a score or an effect show only during
// rendering.
Status RunSound(const std::vector<std::string_view>& args) {
    const auto began = std::chrono::steady_clock::now();
    auto options = ParseOptions(args);
    if (!options) return options;

    auto pack = ReadJson(options->recipes / "pack.json");
    if (!pack) return pack;
    auto styles = ReadJson(options->recipes / "styles.json");
    if (!styles) return styles;

    std::map<std::string, FamilySettings> families;
    std::string soundfont;
    std::string shared;
    try {
        soundfont = pack->at("soundfont").get<std::string>();
        for (const auto& [name, json] : pack->at("families").items()) {
            FamilySettings& settings = families[name];
            settings.rate = json.value("rate", 48000);
            settings.tail = json.value("tail", 3.0);
            settings.peak = json.value("peak", 0.89f);
            settings.rms = json.value("rms", 0.25f);
            settings.format = json.value("format", "wav");
            settings.quality = json.value("quality", 0.4f);
            if (settings.format != "wav" && settings.format != "ogg")
                return Error{"format of " + name + " is neither wav nor ogg"};
            // The range of Vorbis quality settings, which begins slightly below zero.
            if (!(settings.quality >= -0.1f && settings.quality <= 1.0f))
                return Error{"quality of " + name + " out of range"};
            if (settings.rate < 8000 || settings.rate > 96000) return Error{"sample rate of " + name + " out of range"};
        }
    } catch (const std::exception& error) {
        return Error{std::string("pack.json: ") + error.what()};
    }
    std::error_code sizeError;
    const auto fontSize = fs::file_size(soundfont, sizeError);
    if (sizeError) return Error{"soundfont " + soundfont + " is missing (scripts/setup installs it)"};
    // Goes into each job's hash, so a soundfont with another path or size makes all sounds render
    // again.
    const std::string fontIdentity = soundfont + ":" + std::to_string(fontSize);

    std::vector<Job> jobs;
    std::map<std::string, std::string> seen;  // key -> recipe file, to refuse a key made twice
    // Notes the key in `seen` even when --only leaves the job out, so a key made twice is refused
    // in any run.
    auto addJob = [&](const std::string& key, const fs::path& file, Job job) -> Status {
        job.family = FamilyOf(key);
        if (job.family.empty() || !families.count(job.family))
            return Error{file.string() + ": key " + key + " has no known family"};
        // emplace() keeps an entry that is already there, so `it` still names the file that made
        // the key first.
        if (auto [it, fresh] = seen.emplace(key, file.string()); !fresh)
            return Error{"key " + key + " is made by both " + it->second + " and " + file.string()};
        job.key = key;
        job.output = options->out / "Audio" / job.family / (key + "." + families[job.family].format);
        if (options->only.empty() || options->only == key) jobs.push_back(std::move(job));
        return Status::Ok();
    };
    for (const fs::path& file : JsonFiles(options->recipes / "music")) {
        auto tune = ReadJson(file);
        if (!tune) return tune;
        if (!tune->contains("versions") || !(*tune)["versions"].is_object())
            return Error{file.string() + " has no versions"};
        // Hashed and stored without its versions, so editing one version does not make its
        // siblings render again.
        nlohmann::json bare = *tune;
        bare.erase("versions");
        for (const auto& [key, version] : (*tune)["versions"].items()) {
            Job job;
            job.tune = bare;
            job.recipe = version;
            const std::string style = version.value("style", "");
            // An unknown style is hashed as null here and reported later, when Arrange looks it
            // up.
            const nlohmann::json styleJson = styles->contains(style) ? (*styles)[style] : nlohmann::json();
            // Only the style this version uses is hashed, but the families block goes in whole: a
            // changed setting of one family renders the sounds of all families again.
            job.hash = PackCache::Hash(RendererVersion, fontIdentity, (*pack)["families"].dump(), bare.dump(),
                                       version.dump(), styleJson.dump());
            if (auto status = addJob(key, file, std::move(job)); !status) return status;
        }
    }
    for (const fs::path& file : JsonFiles(options->recipes / "effects")) {
        const auto effects = TRY(ReadJson(file));
        for (const auto& [key, recipe] : effects.items()) {
            Job job;
            job.recipe = recipe;
            job.hash = PackCache::Hash(RendererVersion, fontIdentity, (*pack)["families"].dump(), key, recipe.dump());
            if (auto status = addJob(key, file, std::move(job)); !status) return status;
        }
    }
    if (!options->only.empty() && jobs.empty()) return Error{"no recipe makes " + options->only};

    const PackCache cache(options->cache);
    // Holds pointers into `jobs`, which must not grow or move from here on.
    std::vector<const Job*> pending;
    for (const Job& job : jobs)
        if (!cache.UpToDate(job.output, job.hash)) pending.push_back(&job);

    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::string failure;
    auto work = [&] {
        Worker worker(soundfont);
        // The atomic counter hands each index to one thread, so no job is rendered twice and a
        // thread with short jobs simply takes more of them.
        for (size_t i = next++; i < pending.size(); i = next++) {
            const Job& job = *pending[i];
            // The threads share this map without a lock, so the lookup must not insert. It cannot,
            // because addJob refuses a job whose family is not in the map.
            const FamilySettings& settings = families[job.family];
            auto buffer = Render(job, settings, *styles, worker);
            Status status = Status::Ok();
            if (!buffer) {
                status = Status(buffer);
            } else {
                Normalise(*buffer, settings.peak, settings.rms);
                std::error_code error;
                fs::create_directories(job.output.parent_path(), error);
                const std::string bytes = settings.format == "ogg" ? EncodeVorbis(*buffer, settings.quality)
                                                                   : EncodeWav16(*buffer);
                status = bytes.empty()
                             ? Status(Error{"the Vorbis encoder refuses the rate " + std::to_string(buffer->rate)})
                             : platform::AtomicFile::Write(job.output, bytes);
                // Recorded only once the file is written. A run that fails between the two renders
                // the sound again next time instead of trusting an old file.
                if (status) status = cache.Record(job.output, job.hash);
            }
            if (!status) {
                std::lock_guard lock(failureMutex);
                // The first failure is kept. Moving the counter to the end makes the other threads
                // stop after the job they are on, and what they finish is still cached.
                if (failure.empty()) failure = job.key + ": " + status.error();
                next = pending.size();
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than sounds to render, and none at all when everything is cached.
    const size_t count = std::min<size_t>(static_cast<size_t>(options->jobs), pending.size());
    for (size_t i = 0; i < count; ++i) threads.emplace_back(work);
    // `failure` is read below without the lock, which is sound only because all threads have ended
    // here.
    for (std::thread& thread : threads) thread.join();
    if (!failure.empty()) return Error{failure};

    // The sound folders hold only what the recipes make: a renamed key leaves no stale file.
    if (options->only.empty()) {
        for (const auto& [family, settings] : families) {
            std::error_code error;
            // A family that changed its format leaves no file of the old one either.
            for (const auto& entry : fs::directory_iterator(options->out / "Audio" / family, error)) {
                const fs::path& path = entry.path();
                const bool sound = path.extension() == ".wav" || path.extension() == ".ogg";
                // With format "ogg", a leftover "Se_Click.wav" goes even though its key still
                // exists. Files with other extensions are left alone.
                if (sound && (!seen.count(path.stem().string()) || path.extension() != "." + settings.format))
                    fs::remove(path, error);
            }
        }
    }

    // Reached only when no job failed, so the stamp marks a completed run.
    if (!options->stamp.empty()) {
        if (auto status = platform::AtomicFile::Write(options->stamp, std::to_string(jobs.size()) + " sounds\n");
            !status)
            return status;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("bbpack sound: %zu sounds, %zu rendered, %zu cached, %.1f s\n", jobs.size(), pending.size(),
                jobs.size() - pending.size(), seconds);
    return Status::Ok();
}

}  // namespace tools::pack
