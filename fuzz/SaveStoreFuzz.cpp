// Loads arbitrary bytes as a save store file, and the same bytes encrypted as the file's plain
// text (random cipher text almost never decrypts to JSON, so only this reaches the outer object
// and the records), and as the text of one record. Every record read is normalised, upgraded
// and stored back; its values must lie inside their meaning, and a record must never land under
// a key other than "global" and "player_0".."player_2".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/Catalogue.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/Crypt.h"
#include "core/save/RecordJson.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"
#include "fuzz/FuzzInput.h"

namespace {

// The upgrades get this count itself, while UpdatePlayerData gets one less, 39.
constexpr int32_t AdviceLabels = 40;

// Built on the first call and shared by later ones, so each input is upgraded against the same
// ids. Critters 1 to 20 are in collection 1 and 21 to 30 in collection 2, and stamp 2 differs from
// the other three by holding 0 where they hold 5.
const core::Catalogue& SmallCatalogue() {
    static const core::Catalogue catalogue = [] {
        core::Catalogue::Tables t;
        for (int i = 1; i <= 30; ++i) {
            core::CritterData critter;
            critter.id = i;
            critter.rosterNumber = i;
            critter.collectionId = i <= 20 ? 1 : 2;
            t.critterDataList.push_back(critter);
            core::CostumeData costume;
            costume.id = i;
            t.costumeDataList.push_back(costume);
        }
        for (int i = 1; i <= 4; ++i) t.stampDataList.push_back({i, i == 2 ? 0 : 5, 1});
        return core::Catalogue::Create(std::move(t)).value();
    }();
    return catalogue;
}

// An abort is what the fuzzer reports as a failure. ReadRecords calls this straight after
// ReadPlayer, before the upgrades, so these ranges must hold for a record of any version.
void CheckNormalised(const core::PlayerData& player) {
    if (player.playMin < 1 || player.playMin > 3 || player.birthMonth < 1 || player.birthMonth > 12 ||
        player.birthDay < 1 || player.birthDay > 31 || player.gender < 0 || player.gender > 3 || player.playNum < 0 ||
        player.playNum > core::PlayerData::MaxPlayNum || player.sureBallNum < 0 || player.oneDaySnagNum < 0)
        std::abort();
}

bool AllowedKey(const std::string& key) {
    if (key == core::SaveRecords::GlobalDataKey) return true;
    for (int slot = 0; slot < core::SaveRecords::PlayerNum; ++slot)
        if (key == core::SaveRecords::PlayerKey(slot)) return true;
    return false;
}

// The global record is read first because the upgrade from version 1 takes it as an argument.
void ReadRecords(const core::SaveData::Map& map) {
    core::SaveData store("fuzz", "/nonexistent", "/nonexistent");
    for (const auto& [key, value] : map) store.SetValue(key, value);
    const core::GlobalData global = core::SaveRecords::GetGlobalData(store);
    // Each list must come out with three entries, whatever length the stored record gave it.
    if (global.notificationHours.size() != 3 || global.notificationMinutes.size() != 3 ||
        global.notificationActives.size() != 3 || global.isRollbackables.size() != 3)
        std::abort();
    // An index of -1 means no current player. Any other value must lead to a readable record:
    // index 1 with an empty slot 1 aborts.
    if (global.currentPlayerIndex != -1 && !core::SaveRecords::ReadPlayer(store, global.currentPlayerIndex))
        std::abort();
    if (global.bgm < 0 || global.bgm > 5 || global.se < 0 || global.se > 5 || global.migrationCount < 0) std::abort();

    // A second store keeps the input's own keys, which may be anything, out of the key check
    // below. It holds just what is written back here.
    core::SaveData written("fuzz", "/nonexistent", "/nonexistent");
    for (int slot = 0; slot < core::SaveRecords::PlayerNum; ++slot) {
        std::optional<core::PlayerData> read = core::SaveRecords::ReadPlayer(store, slot);
        if (!read) continue;
        core::PlayerData player = std::move(*read);
        CheckNormalised(player);
        // SetPlayerData is given no slot, so the record's own index is all that can tell it where
        // to write.
        if (player.index != slot) std::abort();
        // Separate ifs in rising order let an old record climb in one pass: as each step raises
        // the version by one, version 1 goes through all three and version 3 through the last
        // alone.
        if (player.version == 1) core::SaveRecords::UpgradeFrom1To2(player, global, SmallCatalogue(), AdviceLabels);
        if (player.version == 2) core::SaveRecords::UpgradeFrom2To3(player, SmallCatalogue(), AdviceLabels);
        if (player.version == 3) core::SaveRecords::UpgradeFrom3To4(player, SmallCatalogue(), AdviceLabels);
        SmallCatalogue().UpdatePlayerData(player, AdviceLabels - 1);
        // Costume 0 passes without a look-up, as the small catalogue's costume ids start at 1. The
        // critter has no such exception.
        if (!SmallCatalogue().GetCritterData(player.critterId) ||
            (player.costumeId != 0 && !SmallCatalogue().GetCostumeData(player.costumeId)))
            std::abort();
        (void)core::SaveRecords::SetPlayerData(written, player);
    }
    written.SetClass(core::SaveRecords::GlobalDataKey, global);
    for (const auto& [key, value] : written.Dictionary())
        if (!AllowedKey(key)) std::abort();
    (void)core::SaveData::BuildFileText(written.Dictionary());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (platform::Result<core::SaveData::Map> map = core::SaveData::ParseFileText(bytes)) ReadRecords(*map);
    if (platform::Result<core::PlayerData> record = core::RecordJson::FromText<core::PlayerData>(bytes)) {
        // FromText gives the record as it was parsed, so it is normalised here, whereas ReadPlayer
        // has to return it already normalised.
        record->Normalize();
        CheckNormalised(*record);
    }
    if (platform::Result<std::string> cipher = core::Crypt::Encrypt(bytes)) {
        if (platform::Result<core::SaveData::Map> map = core::SaveData::ParseFileText(*cipher)) ReadRecords(*map);
    }
    return 0;
}
