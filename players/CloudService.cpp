#include "players/CloudService.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace players {
namespace {

using nlohmann::json;

std::int64_t Now() { return platform::Clock::Current().UtcNow().ToUnixSeconds(); }

// A reply's text for a failed call: the status word the backend gave, never the request.
std::string Describe(const platform::net::HttpResult& result) {
    if (!result) return result.error().message;
    const json body = json::parse(result.response().body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object())
        return "backend refused (" + body["error"].value("status", "unknown") + ")";
    return "backend answered " + std::to_string(result.response().statusCode);
}

}  // namespace

CloudService::CloudService(platform::net::HttpClient& http, std::string baseUrl, std::filesystem::path sessionFile)
    : http_(http), baseUrl_(std::move(baseUrl)), sessionFile_(std::move(sessionFile)) {
    LoadSession();
}

std::optional<CloudService::Session> CloudService::ParseSession(const std::string& body, std::int64_t now) {
    const json reply = json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("uid") || !reply["uid"].is_string() || !reply.contains("idToken") ||
        !reply["idToken"].is_string() || !reply.contains("refreshToken") || !reply["refreshToken"].is_string())
        return std::nullopt;
    const std::int64_t lifetime = reply.value("expiresIn", std::int64_t{0});
    return Session{reply["uid"], reply["idToken"], reply["refreshToken"], now + lifetime};
}

void CloudService::LoadSession() {
    if (!std::filesystem::exists(sessionFile_)) return;
    auto text = platform::AtomicFile::Read(sessionFile_);
    const json stored = text ? json::parse(text.value(), nullptr, false) : json();
    if (!stored.is_object() || !stored.contains("expiresAt") || !stored["expiresAt"].is_number_integer()) {
        platform::Log::Warning("cloud: the stored account does not read; signing in afresh when needed");
        return;
    }
    if (auto session = ParseSession(stored.dump(), 0)) {
        session_ = *session;
        session_.expiresAt = stored["expiresAt"];
    }
}

void CloudService::StoreSession(const Session& session) {
    session_ = session;
    const json stored{{"uid", session.uid}, {"idToken", session.idToken}, {"refreshToken", session.refreshToken},
                      {"expiresAt", session.expiresAt}};
    if (auto status = platform::AtomicFile::Write(sessionFile_, stored.dump()); !status)
        platform::Log::Warning("cloud: cannot keep the account: " + status.error());
}

void CloudService::ForgetSession() {
    session_ = {};
    std::error_code ignored;
    std::filesystem::remove(sessionFile_, ignored);
}

void CloudService::SignInCustomAsync(std::function<void(std::optional<CloudUser>)> done) {
    if (IsSignedIn()) return done(CloudUser{session_.uid, {}});
    http_.PostJson(baseUrl_ + "/v1/auth/signInAnonymously", "{}", [this, alive = Alive(), done](const platform::net::HttpResult& result) {
        if (alive.expired()) return;
        std::optional<Session> session;
        if (result && result.response().statusCode == 200) session = ParseSession(result.response().body, Now());
        if (!session) {
            platform::Log::Warning("cloud: sign-in failed: " + Describe(result));
            return done(std::nullopt);
        }
        StoreSession(*session);
        done(CloudUser{session->uid, {}});
    });
}

void CloudService::WithToken(std::function<void(platform::Result<std::string>)> call) {
    if (!IsSignedIn()) return call(platform::Error{"nobody is signed in"});
    // A minute's margin, so a token does not expire on its way.
    if (session_.expiresAt > Now() + 60) return call(session_.idToken);
    const json body{{"refreshToken", session_.refreshToken}};
    http_.PostJson(baseUrl_ + "/v1/auth/token", body.dump(), [this, alive = Alive(), call](const platform::net::HttpResult& result) {
        if (alive.expired()) return;
        std::optional<Session> session;
        if (result && result.response().statusCode == 200) session = ParseSession(result.response().body, Now());
        if (!session) {
            // A refresh token the backend no longer knows means the account is gone.
            if (result && result.response().statusCode == 401) ForgetSession();
            return call(platform::Error{"cannot refresh the sign-in: " + Describe(result)});
        }
        StoreSession(*session);
        call(session->idToken);
    });
}

void CloudService::FetchUserProfileAsync(Callback<std::optional<CloudUser>> done) {
    if (!IsSignedIn()) return done(std::optional<CloudUser>{});
    WithToken([this, done](platform::Result<std::string> token) {
        if (!token) return done(platform::Error{token.error()});
        http_.Get(
            baseUrl_ + "/v1/auth/profile",
            [done](const platform::net::HttpResult& result) {
                const json body = result ? json::parse(result.response().body, nullptr, false) : json();
                if (!result || result.response().statusCode != 200 || !body.is_object() || !body.contains("uid") ||
                    !body["uid"].is_string())
                    return done(platform::Error{"profile reload failed: " + Describe(result)});
                const json name = body.value("displayName", json(""));
                done(std::optional<CloudUser>(CloudUser{body["uid"], name.is_string() ? name.get<std::string>() : ""}));
            },
            {}, token.value());
    });
}

void CloudService::CallFunction(const std::string& name, json data, const std::string& nullResult, Callback<json> done) {
    SignInCustomAsync([this, name, data = std::move(data), nullResult, done](std::optional<CloudUser> user) mutable {
        if (!user) return done(nullResult.empty() ? json(nullptr) : json(nullResult));
        if (data.contains("uid")) data["uid"] = user->uid;
        WithToken([this, name, data, done](platform::Result<std::string> token) {
            if (!token) return done(platform::Error{token.error()});
            const std::string url = baseUrl_ + "/v1/functions/" + Region + "/" + name;
            http_.PostJson(
                url, json{{"data", data}}.dump(),
                [name, done](const platform::net::HttpResult& result) {
                    const json body = result ? json::parse(result.response().body, nullptr, false) : json();
                    if (!result || result.response().statusCode != 200 || !body.is_object() || !body.contains("result"))
                        return done(platform::Error{name + " failed: " + Describe(result)});
                    done(body["result"]);
                },
                {}, token.value());
        });
    });
}

void CloudService::GenerateMigrationIdAsync(std::string encryptedData, int dataVersion, Callback<json> done) {
    CallFunction("generateMigrationId", {{"uid", ""}, {"data", std::move(encryptedData)}, {"dataVersion", dataVersion}}, "",
                 std::move(done));
}

void CloudService::MigrationAsync(std::string migrationId, std::string migrationPassword, int requestDataVersion, Callback<json> done) {
    // "" marks the failed sign-in, which the caller tells apart from a wrong code.
    CallFunction("migration",
                 {{"migrationId", std::move(migrationId)},
                  {"migrationPassword", std::move(migrationPassword)},
                  {"requestDataVersion", requestDataVersion}},
                 std::string(1, '\0'), [done](platform::Result<json> result) {
                     if (result && result.value().is_string() && result.value().get<std::string>() == std::string(1, '\0'))
                         return done(json(""));
                     done(std::move(result));
                 });
}

void CloudService::CompleteMigrationAsync(std::string migrationId, std::string migrationPassword, std::string uploaderUid,
                                          Callback<json> done) {
    CallFunction("completeMigration",
                 {{"migrationId", std::move(migrationId)},
                  {"migrationPassword", std::move(migrationPassword)},
                  {"uploaderUid", std::move(uploaderUid)}},
                 "", std::move(done));
}

void CloudService::SignOut(std::function<void()> done) {
    WithToken([this, done](platform::Result<std::string> token) {
        if (!token) {
            ForgetSession();
            return done();
        }
        platform::net::HttpRequest request;
        request.method = platform::net::HttpMethod::DELETE;
        request.url = baseUrl_ + "/v1/auth/account";
        request.bearerToken = token.value();
        http_.Send(std::move(request), [this, alive = Alive(), done](const platform::net::HttpResult& result) {
            if (alive.expired()) return;
            if (!result || result.response().statusCode != 204) platform::Log::Warning("cloud: account deletion failed: " + Describe(result));
            ForgetSession();
            done();
        });
    });
}

}  // namespace players
