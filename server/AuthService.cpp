/*
 * Creates anonymous accounts and resolves the tokens that stand for them. Sign-in and refresh both
 * end in Issue, which stores the hashes of a new token pair and returns the plain tokens; lookups
 * hash the presented token first.
 */
#include "server/AuthService.h"

#include "server/Secrets.h"

namespace server {

platform::Result<Session> AuthService::Issue(const std::string& uid) {
    Session session{uid, Secrets::RandomToken(), Secrets::RandomToken(), IdTokenSeconds};
    const std::int64_t now = now_();
    TRY(store_->PutToken(Secrets::Sha256Hex(session.idToken), uid, TokenKind::ID, now + IdTokenSeconds));
    TRY(store_->PutToken(Secrets::Sha256Hex(session.refreshToken), uid, TokenKind::REFRESH, now + RefreshTokenSeconds));
    return session;
}

platform::Result<Session> AuthService::SignInAnonymously() {
    // 128 random bits: account ids are never guessed or reused.
    const std::string uid = Secrets::RandomToken().substr(0, 32);
    TRY(store_->CreateUser(uid, now_()));
    return Issue(uid);
}

platform::Result<std::optional<Session>> AuthService::Refresh(const std::string& refreshToken) {
    const std::string hash = Secrets::Sha256Hex(refreshToken);
    const auto uid = TRY(store_->FindTokenUser(hash, TokenKind::REFRESH, now_()));
    if (!uid) return std::optional<Session>{};
    // Deleting the old token before issuing means that a later refresh with it finds no user and
    // returns none.
    TRY(store_->DeleteToken(hash));
    return std::optional<Session>(TRY(Issue(*uid)));
}

platform::Result<std::optional<std::string>> AuthService::Authenticate(const std::string& idToken) {
    // An empty token is answered with none without asking the store.
    if (idToken.empty()) return std::optional<std::string>{};
    return store_->FindTokenUser(Secrets::Sha256Hex(idToken), TokenKind::ID, now_());
}

}  // namespace server
