#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "server/BackendServer.h"

// The app's backend in this process on a free port of 127.0.0.1, with its store in memory, as
// the clients under test reach it over real HTTP.
struct LocalBackend {
    LocalBackend() {
        auto opened = server::OpenServerStore(":memory:");
        if (!opened) {
            ADD_FAILURE() << opened.error();
            return;
        }
        store = std::shared_ptr<server::ServerStore>(std::move(opened.value()));
        server = std::make_unique<server::BackendServer>(store, server::BackendServer::Options{});
        if (auto port = server->Start("127.0.0.1", 0); !port) ADD_FAILURE() << port.error();
    }

    std::shared_ptr<server::ServerStore> store;
    std::unique_ptr<server::BackendServer> server;
};
