#include "app/Backend.h"

#include "core/save/SaveData.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/net/UrlPolicy.h"
#include "server/SqliteStore.h"
#include "server/SupportDocuments.h"

namespace app {
namespace {

// The embedded store. A file that is no database (random bytes, a torn copy) is kept aside as
// backend.db.damaged, with its journal files, and a fresh database is made: what it held here
// (accounts, a transfer waiting) is worth less than a household that can go online again, and
// the old bytes stay for whoever wants them. A file that cannot be opened or written at all (a
// folder in its place, an unwritable data folder) is left as it is.
platform::Result<std::unique_ptr<server::ServerStore>> OpenEmbeddedStore(const std::filesystem::path& database) {
    bool damaged = false;
    auto store = server::SqliteStore::Open(database.string(), &damaged);
    if (store || !damaged) {
        if (!store) return store;
        return std::unique_ptr<server::ServerStore>(std::move(store).value());
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path file = database.string() + suffix;
        std::error_code error;
        if (!std::filesystem::exists(file, error)) continue;
        if (platform::Status aside = platform::AtomicFile::SetAside(file, core::SaveData::DamagedCopies); !aside)
            return platform::Error{store.error() + "; " + aside.error()};
    }
    platform::Log::Warning("the backend's database was damaged (" + store.error() + "): it was kept as " +
                           platform::AtomicFile::SetAsidePath(database).string() + " and a new one made");
    return std::unique_ptr<server::ServerStore>(TRY(server::SqliteStore::Open(database.string())));
}

}  // namespace

platform::Status Backend::CheckUrl(const std::string& url) {
    TRY(platform::net::UrlPolicy::Check(url));
    return {};
}

platform::Result<std::unique_ptr<Backend>> Backend::Start(std::string configuredUrl,
                                                          const std::filesystem::path& dataRoot,
                                                          const std::filesystem::path& assetRoot) {
    auto backend = std::make_unique<Backend>();
    while (!configuredUrl.empty() && configuredUrl.back() == '/') configuredUrl.pop_back();
    if (!configuredUrl.empty()) {
        TRY(CheckUrl(configuredUrl));
        backend->baseUrl_ = configuredUrl;
        return backend;
    }

    std::error_code error;
    std::filesystem::create_directories(dataRoot, error);
    const std::filesystem::path database = dataRoot / "backend.db";
    auto store = OpenEmbeddedStore(database);
    if (!store) return platform::Error{database.string() + ": " + store.error()};
    const auto documents = TRY(server::LoadSupportDocuments(assetRoot / "Support"));
    for (const auto& [name, body] : documents) TRY(store.value()->PutDocument(name, body));

    server::BackendServer::Options options;
    options.hostPath = SupportPath;
    backend->embedded_ = std::make_unique<server::BackendServer>(std::move(store.value()), options);
    TRY(backend->embedded_->Start("127.0.0.1", 0));
    backend->baseUrl_ = backend->embedded_->BaseUrl();
    platform::Log::Info("embedded backend at " + backend->baseUrl_);
    return backend;
}

}  // namespace app
