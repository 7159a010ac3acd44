// Reads arbitrary text as a table, as Util::GetJsonText hands it to the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CritterData.h"
#include "core/DataTable.h"
#include "core/DarkData.h"
#include "core/StainData.h"
#include "core/TableCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = "{\"list\":";
    text.append(reinterpret_cast<const char*>(data), size);
    text += '}';
    (void)core::DataTable::Parse<core::CritterData>("CritterData", text);
    platform::Result<std::vector<core::DarkData>> dark = core::DataTable::Parse<core::DarkData>("DarkData", text);
    if (dark) (void)core::TableCheck::DarkTable(*dark, 3);
    platform::Result<std::vector<core::StainData>> stains = core::DataTable::Parse<core::StainData>("StainData", text);
    if (stains) (void)core::TableCheck::StainTable(*stains);
    return 0;
}
