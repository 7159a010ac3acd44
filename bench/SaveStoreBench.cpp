// Saving and loading the store "savedata" with the device record and three full player records
// (every list at catalogue size, a full date list).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/data/Util.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"

namespace {

namespace fs = std::filesystem;

// Builds the same record on each call except for the slot number, so the stored data does not vary
// between runs.
core::PlayerData FullPlayer(int slot) {
    core::PlayerData player;
    player.index = slot;
    player.critterNumList.assign(255, 99);
    player.costumeList.assign(41, true);
    player.titleList.assign(9, true);
    player.stampList.assign(41, true);
    player.adviceList.assign(40, 3);
    const platform::DateTime start = platform::DateTime::FromCivil(2020, 1, 1, 8, 0, 0, platform::DateKind::Utc);
    // Adds 999 dates one day apart, from the start day itself (day 0) to 998 days after it.
    for (int day = 0; day < 999; ++day) player.dateList.push_back(Util::DateTimeToBinary(start.AddDays(day)));
    // Needs the date list filled first, as it repeats its last entry.
    player.critterCompletedDateList.push_back(player.dateList.back());
    player.landDataIndexList = {0, 3, 6};
    player.landDataPageList = {1, 2, 3};
    player.playNum = 1000000;
    return player;
}

// A store in a temporary folder of its own, with its records set in memory but not yet saved.
// Benchmarks that load must call Save first.
struct Fixture {
    // The process id in the folder name keeps two runs at the same time from sharing files.
    Fixture()
        : dir(fs::temp_directory_path() / ("bb-bench-" + std::to_string(::getpid()))),
          store("savedata", dir, dir / "legacy") {
        fs::create_directories(dir);
        for (int slot = 0; slot < 3; ++slot) players.push_back(FullPlayer(slot));
        for (const core::PlayerData& player : players) (void)core::SaveRecords::SetPlayerData(store, player);
        store.SetClass("global", core::GlobalData{});
    }
    // Deletes the folder with all that was saved in it, so a reader must be done with its files by
    // then.
    ~Fixture() { fs::remove_all(dir); }
    // Must stay declared before store: members are initialised in declaration order, and the
    // store's paths are made from dir.
    fs::path dir;
    core::SaveData store;
    std::vector<core::PlayerData> players;
};

void SaveStore(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        if (!fixture.store.Save()) state.SkipWithError("save failed");
    }
    // Read after the loop, when the file exists, and reported beside the time.
    state.counters["bytes"] = static_cast<double>(fs::file_size(fixture.store.GetSavePath(false)));
}
BENCHMARK(SaveStore)->Unit(benchmark::kMillisecond);

void LoadStore(benchmark::State& state) {
    Fixture fixture;
    (void)fixture.store.Save();
    // A second store object on the same folder, so the data comes from the saved file and not from
    // the records the fixture set in memory.
    core::SaveData reader("savedata", fixture.dir, fixture.dir / "legacy");
    for (auto _ : state) {
        if (!reader.Load()) state.SkipWithError("load failed");
    }
}
BENCHMARK(LoadStore)->Unit(benchmark::kMillisecond);

// Does the work of LoadStore and then reads the global record and all three players, so the
// difference between the two times is the cost of getting the records out.
void LoadStoreAndReadRecords(benchmark::State& state) {
    Fixture fixture;
    (void)fixture.store.Save();
    core::SaveData reader("savedata", fixture.dir, fixture.dir / "legacy");
    for (auto _ : state) {
        if (!reader.Load()) state.SkipWithError("load failed");
        // The results are not used otherwise; DoNotOptimize keeps the compiler from dropping the
        // work.
        benchmark::DoNotOptimize(core::SaveRecords::GetGlobalData(reader));
        for (int slot = 0; slot < 3; ++slot) benchmark::DoNotOptimize(core::SaveRecords::GetPlayerData(reader, slot));
    }
}
BENCHMARK(LoadStoreAndReadRecords)->Unit(benchmark::kMillisecond);

// The encoding work of a save without the disk: records to JSON, encryption, Base64.
void BuildStoreText(benchmark::State& state) {
    Fixture fixture;
    // The records are set again on each pass so that their conversion is timed along with the
    // building of the text.
    for (auto _ : state) {
        for (const core::PlayerData& player : fixture.players)
            (void)core::SaveRecords::SetPlayerData(fixture.store, player);
        benchmark::DoNotOptimize(core::SaveData::BuildFileText(fixture.store.Dictionary()));
    }
}
BENCHMARK(BuildStoreText)->Unit(benchmark::kMillisecond);

}  // namespace
