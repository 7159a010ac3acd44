// Arbitrary bytes as a request body of the backend, the kind chosen by the first byte: an
// analytics batch, a sign-in token to refresh or authenticate, and the data of each transfer
// function, against one store in memory that lives across inputs (so guesses, uploads and
// refusals pile up as on a running server). Nothing may throw, and an accepted analytics batch
// must keep within its limits.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "server/AnalyticsBatch.h"
#include "server/AuthService.h"
#include "server/ServerStore.h"
#include "server/TransferService.h"

namespace {

struct Backend {
    std::shared_ptr<server::ServerStore> store;
    std::unique_ptr<server::AuthService> auth;
    std::unique_ptr<server::TransferService> transfers;
    std::string uid;
};

Backend& Shared() {
    static Backend backend = [] {
        Backend made;
        made.store = std::shared_ptr<server::ServerStore>(server::OpenServerStore(":memory:").value());
        const auto now = [] { return std::int64_t{1766000000}; };
        made.auth = std::make_unique<server::AuthService>(made.store, now);
        made.transfers = std::make_unique<server::TransferService>(made.store, now, server::TransferService::Options{});
        made.uid = made.auth->SignInAnonymously().value().uid;
        return made;
    }();
    return backend;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::optional<fuzz::Selected> input = fuzz::Select(data, size);
    if (!input) return 0;
    const std::string& body = input->body;
    Backend& backend = Shared();
    static const char* const Functions[] = {"generateMigrationId", "migration", "completeMigration"};
    switch (input->kind % 6) {
        case 0:
            if (auto events = server::ParseAnalyticsBatch(body))
                if (events->size() > server::AnalyticsLimits::MaxEvents) std::abort();
            break;
        case 1: (void)backend.auth->Refresh(body); break;
        case 2: (void)backend.auth->Authenticate(body); break;
        default: {
            const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
            if (request.is_discarded()) break;
            // As the route hands it on: the "data" member of the request object.
            const nlohmann::json callData = request.is_object() && request.contains("data") ? request["data"] : request;
            (void)backend.transfers->Call(Functions[input->kind % 6 - 3], backend.uid, callData);
            break;
        }
    }
    return 0;
}
