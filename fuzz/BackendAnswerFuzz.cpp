// Arbitrary bytes as each answer of the backend and the support site, chosen by the first byte:
// the terms version document and document list, a sign-in or token answer, a profile, a
// function's answer with what the transfer client reads from it, a failed call's body. Nothing
// may throw, and what is accepted must hold what its readers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "players/CloudService.h"
#include "players/MigrationManager.h"
#include "players/TOUManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::optional<fuzz::Selected> input = fuzz::Select(data, size);
    if (!input) return 0;
    const std::string& body = input->body;
    using players::CloudService;
    switch (input->kind % 6) {
        case 0:
            if (auto version = players::TOUManager::ParseVersionDocument(body))
                (void)players::TOUManager::IsNeedAppUpdate("1.0.0", version->android_minimum);
            break;
        case 1: (void)players::TOUManager::ParseDocumentList(body); break;
        case 2:
            if (auto session = CloudService::ParseSession(body, 1000)) {
                if (session->uid.empty() || session->expiresAt < 1000 ||
                    session->expiresAt > 1000 + CloudService::MaxTokenLifetime)
                    std::abort();
            }
            break;
        case 3: (void)CloudService::ParseProfile(body); break;
        case 4:
            if (auto answer = CloudService::ParseFunctionAnswer(body)) {
                if (auto issued = players::MigrationManager::ReadIssuedId(*answer))
                    if (!players::MigrationManager::HasDashedMigrationId(issued->shownId)) std::abort();
                (void)CloudService::TextMember(*answer, "data");
                (void)CloudService::TextMember(*answer, "uid");
                (void)(*answer == true);
            }
            break;
        default: (void)CloudService::DescribeAnswer(500, body); break;
    }
    return 0;
}
