#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "server/ServerStore.h"

namespace server {

// The analytics ingestion body, as the app sends it:
//
//   { "clientId": "3f2a...", "events": [
//       { "type": "event", "name": "qd_game_over", "params": { "value": 1 }, "timeMs": 1766000000000 },
//       { "type": "screen_view", "name": "Home" },
//       { "type": "user_property", "name": "qd_language", "params": { "value": "English" } } ] }
//
// A batch is taken whole or refused whole, with the first reason. The limits keep one client from
// filling the database with one request and match what the app can send.
struct AnalyticsLimits {
    static constexpr size_t MaxEvents = 500;
    static constexpr size_t MaxParams = 25;
    static constexpr size_t MaxNameLength = 40;
    static constexpr size_t MaxStringValue = 100;
    static constexpr size_t MaxClientIdLength = 64;
};

platform::Result<std::vector<AnalyticsEvent>> ParseAnalyticsBatch(std::string_view body);

}  // namespace server
