#include "server/AuthService.h"

#include "server/Secrets.h"

namespace server {

platform::Result<Session> AuthService::Issue(const std::string& uid) {
    Session session{uid, Secrets::RandomToken(), Secrets::RandomToken(), IdTokenSeconds};
    const std::int64_t now = now_();
    if (auto status = store_->PutToken(Secrets::Sha256Hex(session.idToken), uid, TokenKind::ID, now + IdTokenSeconds); !status)
        return platform::Error{status.error()};
    if (auto status = store_->PutToken(Secrets::Sha256Hex(session.refreshToken), uid, TokenKind::REFRESH,
                                       now + RefreshTokenSeconds);
        !status)
        return platform::Error{status.error()};
    return session;
}

platform::Result<Session> AuthService::SignInAnonymously() {
    // 128 random bits: account ids are never guessed or reused.
    const std::string uid = Secrets::RandomToken().substr(0, 32);
    if (auto status = store_->CreateUser(uid, now_()); !status) return platform::Error{status.error()};
    return Issue(uid);
}

platform::Result<std::optional<Session>> AuthService::Refresh(const std::string& refreshToken) {
    const std::string hash = Secrets::Sha256Hex(refreshToken);
    auto uid = store_->FindTokenUser(hash, TokenKind::REFRESH, now_());
    if (!uid) return platform::Error{uid.error()};
    if (!uid.value()) return std::optional<Session>{};
    if (auto status = store_->DeleteToken(hash); !status) return platform::Error{status.error()};
    auto session = Issue(*uid.value());
    if (!session) return platform::Error{session.error()};
    return std::optional<Session>(std::move(session.value()));
}

platform::Result<std::optional<std::string>> AuthService::Authenticate(const std::string& idToken) {
    if (idToken.empty()) return std::optional<std::string>{};
    return store_->FindTokenUser(Secrets::Sha256Hex(idToken), TokenKind::ID, now_());
}

}  // namespace server
