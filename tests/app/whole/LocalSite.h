/*
 * Fills a store with documents and hands it to a server already started for the test; failing to
 * open, load or start yields null, so callers check the pointer first.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/BackendServer.h"
#include "server/SupportDocuments.h"

// The backend with the pack's support documents on a free port of 127.0.0.1, its store in
// `db`; `version` replaces the pack's version document when given.
inline std::unique_ptr<server::BackendServer> StartLocalSite(const std::filesystem::path& db,
                                                             std::optional<std::string> version = std::nullopt) {
    auto store = server::OpenServerStore(db.string());
    // EXPECT with an explicit return, since ASSERT's bare return does not compile in a function
    // returning a value.
    EXPECT_TRUE(store.ok()) << store.error();
    if (!store.ok()) return nullptr;
    auto documents = server::LoadSupportDocuments(std::filesystem::path(BB_BINARY_DIR) / "assets" / "Support");
    EXPECT_TRUE(documents.ok()) << documents.error();
    if (!documents.ok()) return nullptr;
    for (const auto& [name, body] : documents.value()) {
        EXPECT_TRUE(store.value()->PutDocument(name, body).ok());
    }
    // Must follow the loop, or the pack's own version.json would be written last.
    if (version) {
        EXPECT_TRUE(store.value()->PutDocument("version.json", *version).ok());
    }
    // The store moves into the server here, so every document is put before this.
    auto site = std::make_unique<server::BackendServer>(std::move(store).value(), server::BackendServer::Options{});
    auto port = site->Start("127.0.0.1", 0);
    EXPECT_TRUE(port.ok()) << port.error();
    return port.ok() ? std::move(site) : nullptr;
}
