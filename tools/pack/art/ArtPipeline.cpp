// The picture half of bbpack. Every *.json under the recipe folder is one family of pictures:
//
//   { "family": "creatures",                 names the family's contact sheet
//     "vars": { ... },                       shared by every item
//     "pictures": [ picture, ... ],          drawn as they stand
//     "templates": [ picture, ... ],         drawn once per item, {{name}} replaced by its vars
//     "items": [ { "roster": 1, ... }, ... ] }
//
// A picture is { "key": "UI/Panel.png", "size": [w, h], "layers": [...] } with optional
//   "border": [left, bottom, right, top]   nine-slice border, written to the sidecar
//   "frames": [ vars, ... ], "columns": c  a sheet: the layers drawn once per frame with the
//                                          frame's vars, cells in reading order
//   "when": false                          skipped (for templates: a condition on the item's vars)
//   "contact": true                        shown on the family's contact sheet ("name": on that one)
//   "palette": false                       stored in true colour, never as a 256-colour palette
// Outputs whose recipe and inputs hash as before are left alone.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "tools/pack/Art.h"
#include "tools/pack/PackCache.h"
#include "tools/pack/art/Compose.h"
#include "tools/pack/art/ContactSheet.h"
#include "tools/pack/art/PngEncoder.h"

namespace tools::pack {

namespace {

using nlohmann::json;

// Bumped when drawing code changes what a recipe produces, so cached outputs are redrawn.
constexpr std::string_view ArtVersion = "art-2";

// `recipes` and `pack` must be given; ParseOptions fills in `emoji` and `cache` when they are
// empty. An empty `contact` means that no contact sheets are made.
struct Options {
    std::filesystem::path recipes;
    std::filesystem::path emoji;
    std::filesystem::path pack;
    std::filesystem::path cache;
    std::filesystem::path contact;
    int jobs = 4;
};

// Reads the arguments as pairs of name and value. The loop stops short of a last name without a
// value, which the check on the odd count then reports. The job count is held to 1..16, so "0" or
// text that is no number gives 1 and "50" gives 16.
platform::Result<Options> ParseOptions(const std::vector<std::string_view>& args) {
    Options options;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string_view name = args[i];
        const std::filesystem::path value{std::string(args[i + 1])};
        if (name == "--recipes") options.recipes = value;
        else if (name == "--emoji") options.emoji = value;
        else if (name == "--pack") options.pack = value;
        else if (name == "--cache") options.cache = value;
        else if (name == "--contact") options.contact = value;
        else if (name == "--jobs") options.jobs = std::clamp(std::atoi(std::string(args[i + 1]).c_str()), 1, 16);
        else return platform::Error{"unknown option " + std::string(name)};
    }
    if (args.size() % 2 != 0) return platform::Error{"option " + std::string(args.back()) + " needs a value"};
    if (options.recipes.empty() || options.pack.empty())
        return platform::Error{
            "usage: bbpack art --recipes DIR --emoji DIR --pack DIR [--cache DIR] [--contact DIR] [--jobs N]"};
    // The defaults are built from the two required folders, so they come after the check. A pack
    // at out/pack gets its cache at out/pack/../art-cache, beside the pack and not in it.
    if (options.emoji.empty()) options.emoji = options.recipes / "emoji";
    if (options.cache.empty()) options.cache = options.pack / ".." / "art-cache";
    return options;
}

// One picture to make, with the family's and the item's vars already filled in. `family` picks the
// contact sheet when the picture names none itself.
struct Job {
    json picture;
    std::string family;
};

// Works on the picture after substitution, where a condition taken from a var may have become
// text. So "", "0" and "false" count as no, while other text, even "no", counts as yes. Null is
// no, and a picture without "when" is wanted.
bool Wanted(const json& picture) {
    auto when = picture.find("when");
    if (when == picture.end()) return true;
    if (when->is_boolean()) return when->get<bool>();
    if (when->is_number()) return when->get<double>() != 0;
    if (when->is_string()) return !when->get<std::string>().empty() && *when != "0" && *when != "false";
    return !when->is_null();
}

platform::Status CollectFamily(const std::filesystem::path& file, std::vector<Job>& jobs) {
    // With exceptions off, a syntax error gives a discarded value, which is not an object, so
    // broken JSON and a wrong top level end in the same message.
    json doc = json::parse(TRY(platform::AtomicFile::Read(file)), nullptr, false);
    if (!doc.is_object()) return platform::Error{file.string() + ": not a JSON object"};
    const std::string family = doc.value("family", file.stem().string());
    const json shared = doc.value("vars", json::object());
    for (const json& picture : doc.value("pictures", json::array())) {
        json expanded = Substitute(picture, shared);
        if (Wanted(expanded)) jobs.push_back({std::move(expanded), family});
    }
    for (json item : doc.value("items", json::array())) {
        if (!item.is_object()) return platform::Error{file.string() + ": an item must be an object"};
        // Each item starts from a fresh copy of the shared vars, so nothing carries over from the
        // item before. The item's own values win, and a nested object is replaced whole, not
        // merged.
        json vars = shared;
        vars.update(item);
        // Every item goes through every template: 3 items and 2 templates give up to 6 jobs,
        // grouped by item.
        for (const json& picture : doc.value("templates", json::array())) {
            json expanded = Substitute(picture, vars);
            if (Wanted(expanded)) jobs.push_back({std::move(expanded), family});
        }
    }
    return platform::Status::Ok();
}

// Hashes of input files, read once per run.
class InputHashes {
public:
    // The lock is held while the file is read and hashed, so workers that need the same file read
    // it once, at the price of waiting for each other. The right side of the assignment is
    // evaluated first, so a failed read returns before an empty entry can be left in the map.
    platform::Result<std::string> Get(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        if (auto it = hashes_.find(path.string()); it != hashes_.end()) return it->second;
        return hashes_[path.string()] = PackCache::Hash(TRY(platform::AtomicFile::Read(path)));
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> hashes_;
};

// RecipeHash and Draw both get their layers here, so the inputs that are hashed belong to the same
// layers that are drawn.
json FrameLayers(const json& picture, const json& frame) { return Substitute(picture["layers"], frame); }

// Describes each cell of the sheet under the picture's file name and its index: "UI/Panel.png"
// gives Panel_0, Panel_1 and so on. The columns and the count must be the ones Draw laid the sheet
// out with.
json Sidecar(const json& picture, int width, int height, int columns, int count) {
    json sprites = json::array();
    const std::string stem = std::filesystem::path(picture["key"].get<std::string>()).stem().string();
    // Division rounded up: 7 frames in 3 columns need 3 rows.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        // y counts from the bottom of the sheet while the cells are filled from the top. With 7
        // cells 64 high in 3 columns, cell 0 gets y = (3 - 1 - 0) * 64 = 128 and cell 4, in the
        // second row, gets 64.
        json sprite = {{"name", stem + "_" + std::to_string(i)},
                       {"x", (i % columns) * width},
                       {"y", (rows - 1 - i / columns) * height},
                       {"width", width},
                       {"height", height},
                       {"pivotX", 0.5},
                       {"pivotY", picture.value("pivotY", 0.5)}};
        if (picture.contains("border")) sprite["border"] = picture["border"];
        sprites.push_back(std::move(sprite));
    }
    return {{"pixelsPerUnit", 100}, {"sprites", std::move(sprites)}};
}

// Composes each frame, lays the cells out on one sheet, encodes it and writes the picture and then
// its sidecar. Any failure returns an error, on which the caller does not record the hash, so the
// picture is tried again in the next run.
platform::Status Draw(const json& picture, const Options& options, const ArtSources& sources) {
    const std::string key = picture.value("key", "");
    const json size = picture.value("size", json::array());
    if (key.empty() || size.size() != 2)
        return platform::Error{"a picture needs \"key\" and \"size\": " + picture.dump().substr(0, 200)};
    const int width = size[0].get<int>(), height = size[1].get<int>();
    // A picture without "frames" counts as one frame with no vars, so plain pictures and sheets
    // share the code below.
    const json frames = picture.value("frames", json::array({json::object()}));
    const int count = static_cast<int>(frames.size());
    // Without "columns" all frames stand in one row, and 8 columns for 5 frames become 5. The
    // inner maximum keeps the upper limit from falling below the lower one, which clamp does not
    // allow.
    const int columns = std::clamp(picture.value("columns", count), 1, std::max(1, count));
    const int rows = (count + columns - 1) / columns;
    Image sheet(width * columns, height * rows);
    cairo_t* cr = cairo_create(sheet.surface());
    for (int i = 0; i < count; ++i) {
        auto cell = Compose(FrameLayers(picture, frames[i]), width, height, sources);
        if (!cell) {
            // The cairo context is a plain C handle that nothing frees on return, so it has to be
            // destroyed on this path too.
            cairo_destroy(cr);
            return platform::Error{key + ": " + cell.error()};
        }
        // Cairo's y runs downwards, so the first row of cells is at the top, the reverse of the
        // sidecar's count.
        cairo_set_source_surface(cr, cell->surface(), (i % columns) * width, (i / columns) * height);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    // Finishes any pending drawing, so that the sheet's pixels are complete when the encoder gets
    // them.
    cairo_surface_flush(sheet.surface());
    const std::filesystem::path out = options.pack / key;
    // Fetched as plain JSON so that a value of the wrong type reaches the check below and is
    // reported with the key, where asking for a bool would throw.
    const json palette = picture.value("palette", json(true));
    if (!palette.is_boolean()) return platform::Error{key + ": \"palette\" must be true or false"};
    auto encoded = PngEncoder::Encode(sheet, palette.get<bool>());
    if (!encoded) return platform::Error{key + ": " + encoded.error()};
    std::error_code made;
    // A key can hold folders, as in "UI/Panel.png". A folder that exists already, perhaps made by
    // another worker, is no error.
    std::filesystem::create_directories(out.parent_path(), made);
    if (made) return platform::Error{"cannot create folder " + out.parent_path().string() + ": " + made.message()};
    if (auto saved = platform::AtomicFile::Write(out, encoded->bytes); !saved) return saved;
    const std::filesystem::path sidecar = out.string() + ".sprites.json";
    // Goes by the presence of "frames", not by their number, so a sheet of a single frame still
    // gets its sidecar.
    if (picture.contains("frames") || picture.contains("border"))
        return platform::AtomicFile::Write(sidecar, Sidecar(picture, width, height, columns, count).dump(1));
    // A recipe that has lost its frames and border must not keep the sidecar of its earlier form.
    // Usually there is none, so the result of the removal does not matter.
    std::error_code ignored;
    std::filesystem::remove(sidecar, ignored);
    return platform::Status::Ok();
}

// The hash covers ArtVersion, the expanded picture as text and the content of each input file, so
// a change in any of them causes a redraw. The text comes from the parsed JSON, whose keys are
// sorted, so moving keys or spaces in a recipe does not.
platform::Result<std::string> RecipeHash(const json& picture, const ArtSources& sources, InputHashes& inputs) {
    std::vector<std::filesystem::path> files;
    const json frames = picture.value("frames", json::array({json::object()}));
    // Asked frame by frame, since a frame's vars may lead to other files.
    for (const json& frame : frames) ListInputs(FrameLayers(picture, frame), sources, files);
    // unique drops only equal neighbours, so the sort must come first. It also makes the hash
    // independent of the order in which the layers name their files.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::string parts = picture.dump();
    for (const auto& file : files) {
        auto hash = inputs.Get(file);
        if (!hash) return platform::Error{picture.value("key", "") + ": " + hash.error()};
        parts += *hash;
    }
    return PackCache::Hash(ArtVersion, parts);
}

}  // namespace

// Collects every job before drawing any, so a broken recipe file or a double key stops the run
// with the pack untouched. Workers then hash and draw the pictures, and the contact sheets follow
// from the finished files.
platform::Status RunArt(const std::vector<std::string_view>& args) {
    const Options options = TRY(ParseOptions(args));
    const ArtSources sources{options.recipes, options.emoji};
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::filesystem::path> files;
    std::error_code error;
    // If the folder cannot be opened, the loop runs zero times and the error is reported after it.
    // Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(options.recipes, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (error) return platform::Error{"cannot list " + options.recipes.string() + ": " + error.message()};
    // A directory is listed in no fixed order; sorting gives the same order of jobs, and so of
    // pictures on a contact sheet, in every run.
    std::sort(files.begin(), files.end());
    std::vector<Job> jobs;
    for (const auto& file : files)
        if (auto collected = CollectFamily(file, jobs); !collected) return collected;

    // Two recipes for one key would overwrite each other silently; refuse instead.
    std::map<std::string, std::size_t> keys;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!keys.emplace(jobs[i].picture.value("key", ""), i).second)
            return platform::Error{"two recipes make " + jobs[i].picture.value("key", "")};

    const PackCache cache(options.cache);
    InputHashes inputs;
    // Both lists have their full size before the workers start, and a worker writes only the
    // entries of its own job, so they need no lock.
    std::vector<std::string> hashes(jobs.size());
    // char and not bool, because vector<bool> packs several entries into one byte and workers
    // writing neighbouring entries would race.
    std::vector<char> changed(jobs.size(), 0);
    std::atomic<std::size_t> next = 0;
    std::atomic<int> drawn = 0;
    std::mutex failureMutex;
    std::string failure;
    // Each worker takes the next free index from the shared counter until none is left, so no job
    // is done twice and slow pictures do not hold up the others.
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const json& picture = jobs[i].picture;
            auto hash = RecipeHash(picture, sources, inputs);
            platform::Status status = platform::Status::Ok();
            if (!hash) {
                status = platform::Status(hash);
            } else {
                hashes[i] = *hash;
                const auto out = options.pack / picture.value("key", "");
                if (!cache.UpToDate(out, *hash)) {
                    status = Draw(picture, options, sources);
                    // Recorded only after the picture has been drawn and saved; a stamp written
                    // earlier would hide a failed drawing from the next run.
                    if (status) status = cache.Record(out, *hash);
                    changed[i] = 1;
                    ++drawn;
                }
            }
            if (!status) {
                std::lock_guard lock(failureMutex);
                // The first failure is the one reported. Moving the counter to the end stops
                // workers from taking new jobs, while those already drawing finish theirs.
                if (failure.empty()) failure = status.error();
                next = jobs.size();
            }
        }
    };
    // Workers only: the main thread keeps no drawing caches alive for the contact sheets.
    std::vector<std::thread> workers;
    for (int i = 0; i < options.jobs; ++i) workers.emplace_back(work);
    // After the joins nothing else touches the failure, the hashes or the change marks, so the
    // code below reads them without a lock.
    for (auto& worker : workers) worker.join();
    if (!failure.empty()) return platform::Error{failure};

    int sheets = 0;
    if (!options.contact.empty()) {
        std::map<std::string, std::vector<std::size_t>> families;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Text names the sheet to appear on, true means the family's own sheet, and anything
            // else leaves the picture out. The indexes keep the order of the jobs.
            const json contact = jobs[i].picture.value("contact", json(false));
            if (contact.is_string()) families[contact.get<std::string>()].push_back(i);
            else if (contact == true) families[jobs[i].family].push_back(i);
        }
        for (const auto& [family, members] : families) {
            std::string parts;
            bool any = false;
            std::vector<std::filesystem::path> pictures;
            // The sheet's hash is made of its members' hashes in order, so adding, removing,
            // moving or changing a picture makes the sheet anew.
            for (std::size_t i : members) {
                parts += hashes[i];
                any = any || changed[i];
                pictures.push_back(options.pack / jobs[i].picture.value("key", ""));
            }
            const auto out = options.contact / (family + ".png");
            const std::string hash = PackCache::Hash(ArtVersion, parts);
            // `any` catches what the hash cannot: a picture whose file was gone is drawn again
            // from the same recipe, which leaves the sheet's hash as it was.
            if (!any && cache.UpToDate(out, hash)) continue;
            // The sheet is made from the picture files in the pack, which is why it has to wait
            // for the workers.
            if (auto made = WriteContactSheet(pictures, out); !made) return made;
            if (auto recorded = cache.Record(out, hash); !recorded) return recorded;
            ++sheets;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("bbpack art: %zu pictures, %d drawn, %d contact sheets, %.2f s\n", jobs.size(), drawn.load(), sheets,
                seconds);
    return platform::Status::Ok();
}

}  // namespace tools::pack
