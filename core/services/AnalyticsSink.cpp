/*
 * Serialises analytics records to JSON and delivers them either to an HTTP backend in batches or
 * to a local file, one line each. Both sinks build on ToObject, so a record has the same shape on
 * either path. The backend sink collects records in pending_ until a posted task or a full batch
 * calls Flush, which empties the list before sending.
 */
#include "core/services/AnalyticsSink.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <unistd.h>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"

namespace core {
namespace {

const char* TypeName(AnalyticsRecord::Type type) {
    switch (type) {
        case AnalyticsRecord::Type::EVENT: return "event";
        case AnalyticsRecord::Type::SCREEN_VIEW: return "screen_view";
        case AnalyticsRecord::Type::USER_PROPERTY: return "user_property";
    }
    return "event";
}

// Visiting the variant keeps each value's JSON type: text, integer or floating point. Parameters
// keep their order, and a repeated name overwrites the earlier value.
nlohmann::ordered_json ToObject(const AnalyticsRecord& record) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : record.parameters)
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    return {{"type", TypeName(record.type)}, {"name", record.name}, {"params", params}, {"timeMs", record.timeMs}};
}

std::string RandomClientId() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success. The 16 bytes become 32 hex digits, high half first:
    // 0xA7 gives "a7".
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "unknown";
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) id += {Hex[byte >> 4], Hex[byte & 15]};
    return id;
}

}  // namespace

std::string AnalyticsRecord::ToJson() const {
    // An indent of -1 keeps the output on one line, which the line-based file needs. The replace
    // handler substitutes invalid UTF-8 where the default would throw.
    return ToObject(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

BackendAnalyticsSink::BackendAnalyticsSink(platform::net::HttpClient& http, std::string baseUrl)
    : http_(http), url_(std::move(baseUrl) + "/v1/analytics/events"), clientId_(RandomClientId()) {}

void BackendAnalyticsSink::Write(AnalyticsRecord record) {
    pending_.push_back(std::move(record));
    if (pending_.size() >= MaxBatch) return Flush();
    // Only the first record of a batch posts a flush. If a full batch was sent meanwhile, the task
    // finds an empty list or sends newer records early. The weak pointer stops it from touching a
    // sink already destroyed.
    if (pending_.size() == 1)
        platform::MainThread::Post([alive = std::weak_ptr<bool>(alive_), this] {
            if (alive.lock()) Flush();
        });
}

void BackendAnalyticsSink::Flush() {
    if (pending_.empty()) return;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const AnalyticsRecord& record : pending_) events.push_back(ToObject(record));
    // Taken before the list is cleared. The reply handler captures just this number, not the sink,
    // so it does not depend on the sink still existing.
    const size_t count = pending_.size();
    pending_.clear();
    const nlohmann::ordered_json batch{{"clientId", clientId_}, {"events", std::move(events)}};
    http_.PostJson(url_, batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                   [count](const platform::net::HttpResult& result) {
                       if (!result)
                           platform::Log::Warning("analytics: " + std::to_string(count) +
                                                  " reports not sent: " + result.error().message);
                       else if (result.response().statusCode != 202)
                           platform::Log::Warning("analytics: the backend refused " + std::to_string(count) +
                                                  " reports (" + std::to_string(result.response().statusCode) + ")");
                   });
}

void JsonLinesAnalyticsSink::Write(AnalyticsRecord record) {
    const std::string line = record.ToJson() + "\n";
    // Owner-only, like every file the app writes; appends never rewrite earlier lines.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A failed open skips the write, and a partial write counts as a failure too.
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        platform::Log::Warning("analytics: cannot append to " + path_.string());
    if (fd >= 0) ::close(fd);
}

}  // namespace core
