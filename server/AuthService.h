#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "server/ServerStore.h"

namespace server {

// A signed-in anonymous account: its id and the two tokens the app holds. The store keeps only
// the tokens' hashes, so a copy of the database signs nobody in.
struct Session {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
    std::int64_t expiresIn = 0;
};

// Anonymous accounts. Identity always comes from a presented token, never from a request field.
class AuthService {
public:
    static constexpr std::int64_t IdTokenSeconds = 3600;
    static constexpr std::int64_t RefreshTokenSeconds = 30 * 24 * 3600;

    AuthService(std::shared_ptr<ServerStore> store, std::function<std::int64_t()> now)
        : store_(std::move(store)), now_(std::move(now)) {}

    platform::Result<Session> SignInAnonymously();
    // A new pair for a valid refresh token, which is used up; none for an unknown or expired one.
    platform::Result<std::optional<Session>> Refresh(const std::string& refreshToken);
    // The account of a valid id token; none otherwise.
    platform::Result<std::optional<std::string>> Authenticate(const std::string& idToken);

private:
    platform::Result<Session> Issue(const std::string& uid);

    std::shared_ptr<ServerStore> store_;
    std::function<std::int64_t()> now_;
};

}  // namespace server
