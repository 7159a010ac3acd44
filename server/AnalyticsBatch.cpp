/*
 * Turns an analytics request body into a list of events, checking it from the outside in.
 * ParseAnalyticsBatch checks the client id and the events array first, then each event's type,
 * name, params and time, using the small checks above it for the text rules. The first failure
 * ends the parse with its reason, and events collected up to then are dropped.
 */
#include "server/AnalyticsBatch.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>

#include "platform/base/JsonInteger.h"

namespace server {
namespace {

using nlohmann::json;

// Event, parameter and property names: a letter, then letters, digits and underscores; screen
// names are free text of the same length.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || name.size() > AnalyticsLimits::MaxNameLength) return false;
    // The cast matters: std::isalpha is undefined for negative values, which bytes above 0x7f have
    // where char is signed.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

bool IsScreenName(const std::string& name) {
    if (name.empty() || name.size() > AnalyticsLimits::MaxNameLength) return false;
    // Only control characters are refused, so spaces and the bytes of UTF-8 letters pass. The
    // length limit above counts bytes, not characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsClientId(const std::string& id) {
    if (id.empty() || id.size() > AnalyticsLimits::MaxClientIdLength) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

// The index counts from zero, so a fault in the first event reads "event 0: bad name".
platform::Error Refuse(size_t index, const std::string& why) {
    return platform::Error{"event " + std::to_string(index) + ": " + why};
}

platform::Status CheckParams(const json& params, size_t index) {
    if (!params.is_object()) return Refuse(index, "params must be an object");
    if (params.size() > AnalyticsLimits::MaxParams) return Refuse(index, "too many params");
    for (const auto& [name, value] : params.items()) {
        if (!IsIdentifier(name)) return Refuse(index, "bad param name");
        if (value.is_string()) {
            if (value.get_ref<const std::string&>().size() > AnalyticsLimits::MaxStringValue)
                return Refuse(index, "param " + name + " is too long");
        } else if (value.is_number_float()) {
            if (!std::isfinite(value.get<double>())) return Refuse(index, "param " + name + " is not finite");
        } else if (!value.is_number_integer()) {
            // Booleans, null, arrays and nested objects end here; is_number_integer covers
            // unsigned numbers as well.
            return Refuse(index, "param " + name + " must be a string or a number");
        }
    }
    return {};
}

}  // namespace

platform::Result<std::vector<AnalyticsEvent>> ParseAnalyticsBatch(std::string_view body) {
    const json root = json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return platform::Error{"body is not a JSON object"};
    const auto clientId = root.find("clientId");
    if (clientId == root.end() || !clientId->is_string() || !IsClientId(clientId->get<std::string>()))
        return platform::Error{"clientId must be 1 to 64 letters, digits or dashes"};
    const auto events = root.find("events");
    if (events == root.end() || !events->is_array() || events->empty())
        return platform::Error{"events must be a non-empty array"};
    // The count is checked before the loop and the reserve, so an oversized batch costs no work
    // per event.
    if (events->size() > AnalyticsLimits::MaxEvents) return platform::Error{"too many events in one batch"};

    std::vector<AnalyticsEvent> parsed;
    parsed.reserve(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        const json& item = (*events)[i];
        if (!item.is_object()) return Refuse(i, "must be an object");
        const auto type = item.find("type");
        const auto name = item.find("name");
        if (type == item.end() || !type->is_string()) return Refuse(i, "type missing");
        if (name == item.end() || !name->is_string()) return Refuse(i, "name missing");
        // The "{}" and 0 stay in place when the item has no params or no timeMs; both members are
        // optional.
        AnalyticsEvent event{clientId->get<std::string>(), type->get<std::string>(), name->get<std::string>(), "{}", 0};
        // The type picks the name rule: "Game Over" passes for a screen_view but is refused for an
        // event because of its space.
        if (event.type == "screen_view") {
            if (!IsScreenName(event.name)) return Refuse(i, "bad screen name");
        } else if (event.type == "event" || event.type == "user_property") {
            if (!IsIdentifier(event.name)) return Refuse(i, "bad name");
        } else {
            return Refuse(i, "unknown type");
        }
        if (const auto params = item.find("params"); params != item.end()) {
            TRY(CheckParams(*params, i));
            // The params are stored as JSON text, written anew from the parsed value, so the
            // spacing of the request is not kept.
            event.paramsJson = params->dump();
        }
        if (const auto time = item.find("timeMs"); time != item.end()) {
            const auto timeMs = platform::JsonInteger(*time);
            if (!timeMs) return Refuse(i, "timeMs must be an integer");
            event.clientTimeMs = *timeMs;
        }
        parsed.push_back(std::move(event));
    }
    return parsed;
}

}  // namespace server
