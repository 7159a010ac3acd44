/*
 * Holds one shared set of developer switches and turns the text of its number fields into
 * integers, with -1 meaning no forced value.
 */
#include "core/services/DeveloperSettings.h"

#include <charconv>

#include "platform/base/Log.h"

namespace core {

DeveloperSettings& DeveloperSettings::Instance() {
    static DeveloperSettings instance;
    return instance;
}

int32_t DeveloperSettings::ForceRatio() const { return forceRatioToggle ? ParseField(forceRatioField) : -1; }

int32_t DeveloperSettings::ForceCritterId() const { return forceCritterToggle ? ParseField(forceCritterIdField) : -1; }

int32_t DeveloperSettings::ParseField(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars accepts a minus but no leading plus, so " +45 " needs this skip to give 45.
    if (*begin == '+') ++begin;
    int32_t value = 0;
    auto [at, error] = std::from_chars(begin, end, value);
    // Requiring the parse to reach the end rejects text such as "12a", which would otherwise pass
    // as 12.
    if (error != std::errc{} || at != end) {
        platform::Log::Warning("developer field \"" + text + "\" is not a whole number; ignored");
        return -1;
    }
    return value;
}

}  // namespace core
