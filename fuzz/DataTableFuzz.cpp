// Reads arbitrary text as every one of the thirteen tables, as Util::GetJsonText hands it to the
// reader, and runs the checks the app runs on the tables it checks; the catalogue's eight go through its own check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/BrushingAssistData.h"
#include "core/data/Catalogue.h"
#include "core/data/CostumeData.h"
#include "core/data/CritterData.h"
#include "core/data/DarkData.h"
#include "core/data/DataTable.h"
#include "core/data/HintData.h"
#include "core/data/LandData.h"
#include "core/data/LanguageData.h"
#include "core/data/PhotoFrameData.h"
#include "core/data/RegionData.h"
#include "core/data/StainData.h"
#include "core/data/StampData.h"
#include "core/data/TableCheck.h"
#include "core/data/TitleData.h"
#include "core/data/TypeData.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class Row>
platform::Result<std::vector<Row>> Read(const char* name, const std::string& text) {
    return core::DataTable::Parse<Row>(name, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string text = "{\"list\":";
    text.append(reinterpret_cast<const char*>(data), size);
    text += '}';
    core::Catalogue::Tables tables;
    if (auto rows = Read<core::RegionData>("RegionData", text)) tables.regionDataList = *rows;
    if (auto rows = Read<core::TypeData>("TypeData", text)) tables.typeDataList = *rows;
    if (auto rows = Read<core::CritterData>("CritterData", text)) tables.critterDataList = *rows;
    if (auto rows = Read<core::CostumeData>("CostumeData", text)) tables.costumeDataList = *rows;
    if (auto rows = Read<core::TitleData>("TitleData", text)) tables.titleDataList = *rows;
    if (auto rows = Read<core::StampData>("StampData", text)) tables.stampDataList = *rows;
    if (auto rows = Read<core::PhotoFrameData>("PhotoFrameData", text)) tables.photoFrameDataList = *rows;
    if (auto rows = Read<core::LandData>("LandData", text)) tables.landDataList = *rows;
    // The catalogue checks its seven tables as start-up does; what it accepts must look up safely.
    if (auto catalogue = core::Catalogue::Create(std::move(tables))) {
        for (int id = -1; id < 4; ++id) {
            (void)catalogue->GetCritterData(id);
            (void)catalogue->GetCostumeData(id);
        }
    }
    if (auto rows = Read<core::LanguageData>("LanguageData", text)) (void)core::TableCheck::LanguageTable(*rows);
    if (auto rows = Read<core::DarkData>("DarkData", text)) (void)core::TableCheck::DarkTable(*rows, 3);
    if (auto rows = Read<core::StainData>("StainData", text)) (void)core::TableCheck::StainTable(*rows);
    (void)Read<core::HintData>("HintData", text);
    (void)Read<core::BrushingAssistData>("BrushingAssistData", text);
    return 0;
}
