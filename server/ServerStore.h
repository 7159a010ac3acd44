#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace server {

// One analytics record as the app reports it (the client id is drawn afresh at every start of
// the app, so reports group by run without naming a device): an event with its parameters, a screen view, or a
// user property. `paramsJson` is the validated parameter object, stored as sent.
struct AnalyticsEvent {
    std::string clientId;
    std::string type;
    std::string name;
    std::string paramsJson;
    std::int64_t clientTimeMs = 0;
};

// Everything the backend keeps. The service talks only to this interface, so a deployment can
// swap the embedded SQLite file for a shared database without touching the request handling.
// Implementations are safe to call from the server's worker threads at once.
class ServerStore {
public:
    virtual ~ServerStore() = default;

    // A support-site document by its file name ("version.json"); none when it was never put.
    virtual platform::Result<std::optional<std::string>> GetDocument(std::string_view name) = 0;
    virtual platform::Status PutDocument(std::string_view name, std::string_view body) = 0;

    // All or nothing: either every event of the batch is stored or none is.
    virtual platform::Status AppendEvents(const std::vector<AnalyticsEvent>& events) = 0;
    virtual platform::Result<std::int64_t> CountEvents() = 0;
};

// Opens the store a `--db` value names: a file path (created when missing) or ":memory:".
platform::Result<std::unique_ptr<ServerStore>> OpenServerStore(const std::string& spec);

}  // namespace server
