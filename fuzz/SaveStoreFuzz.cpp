// Loads arbitrary bytes as a save store file and reads every record out of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/GlobalData.h"
#include "core/PlayerData.h"
#include "core/SaveData.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::Result<core::SaveData::Map> map = core::SaveData::ParseFileText(bytes);
    if (!map) return 0;
    core::SaveData store("fuzz", "/nonexistent", "/nonexistent");
    for (const auto& [key, value] : *map) store.SetValue(key, value);
    for (const auto& [key, value] : *map) {
        (void)store.GetClass(key, core::GlobalData{});
        (void)store.GetClass(key, core::PlayerData{});
    }
    (void)core::SaveData::BuildFileText(store.Dictionary());
    return 0;
}
