/*
 * Keeps an anonymous account with the backend and makes the calls that need its token: the
 * profile, the named functions and the deletion of the account. A function call passes through
 * SignInCustomAsync, then WithToken, then the request, and its answer is checked before the
 * callback sees it. All of them share session_, which StoreSession and ForgetSession change
 * together with the session file. Bodies are parsed without exceptions, so a malformed one ends as
 * an error or an empty value. Callbacks may run before the call returns when no request is needed.
 */
#include "players/CloudService.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/JsonInteger.h"
#include "platform/base/Log.h"

namespace players {
namespace {

using nlohmann::json;

// Whole seconds, the unit in which expiresAt is kept and compared.
std::int64_t Now() { return platform::Clock::Current().UtcNow().ToUnixSeconds(); }

// A reply's text for a failed call: the status word the backend gave, never the request.
std::string Describe(const platform::net::HttpResult& result) {
    // Without a response there is no status or body to read, so the transport's own message is
    // used.
    if (!result) return result.error().message;
    return CloudService::DescribeAnswer(result.response().statusCode, result.response().body);
}

}  // namespace

// Every member of an answer is read through these: a member that is missing or of another type
// is no value, never an exception.
std::optional<std::string> CloudService::TextMember(const json& object, std::string_view name) {
    // A body that did not parse arrives as a discarded value, which is no object either, so
    // callers can pass the result of parse straight in.
    if (!object.is_object()) return std::nullopt;
    const auto member = object.find(std::string(name));
    if (member == object.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::optional<std::int64_t> CloudService::IntegerMember(const json& object, std::string_view name) {
    if (!object.is_object()) return std::nullopt;
    const auto member = object.find(std::string(name));
    if (member == object.end()) return std::nullopt;
    return platform::JsonInteger(*member);
}

// An answer of {"error":{"status":"NOT_FOUND"}} gives "backend refused (NOT_FOUND)", and an error
// object without a status word gives "unknown" there. A body that is no JSON object, such as a
// proxy's page with code 502, gives "backend answered 502".
std::string CloudService::DescribeAnswer(int statusCode, const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    if (answer.is_object()) {
        const auto error = answer.find("error");
        if (error != answer.end() && error->is_object())
            return "backend refused (" + TextMember(*error, "status").value_or("unknown") + ")";
    }
    return "backend answered " + std::to_string(statusCode);
}

CloudService::CloudService(platform::net::HttpClient& http, std::string baseUrl, std::filesystem::path sessionFile)
    : http_(http), baseUrl_(std::move(baseUrl)), sessionFile_(std::move(sessionFile)) {
    // Runs once sessionFile_ is set, so an account kept from an earlier run is in place before the
    // first call.
    LoadSession();
}

// Takes the time as an argument, so the reading of a stored session can use it too. The uid must
// be there and not empty, and both tokens must be strings; otherwise there is no session at all.
std::optional<CloudService::Session> CloudService::ParseSession(const std::string& body, std::int64_t now) {
    const json reply = json::parse(body, nullptr, false);
    std::optional<std::string> uid = TextMember(reply, "uid");
    std::optional<std::string> idToken = TextMember(reply, "idToken");
    std::optional<std::string> refreshToken = TextMember(reply, "refreshToken");
    if (!uid || uid->empty() || !idToken || !refreshToken) return std::nullopt;
    // A lifetime that is not a whole number of seconds, or an absurd one, counts as expired: the
    // next call refreshes the token first.
    const std::int64_t lifetime =
        std::clamp<std::int64_t>(IntegerMember(reply, "expiresIn").value_or(0), 0, MaxTokenLifetime);
    // At time 1000 a lifetime of -5 is clamped to 0 and gives expiresAt 1000, which WithToken
    // treats as expired. The upper bound keeps a huge number out of the sum.
    return Session{std::move(*uid), std::move(*idToken), std::move(*refreshToken), now + lifetime};
}

// The file holds the absolute expiresAt rather than a lifetime. ParseSession is therefore given 0
// as the time, and the expiry it works out is replaced by the stored one.
std::optional<CloudService::Session> CloudService::ParseStoredSession(const std::string& text) {
    const json stored = json::parse(text, nullptr, false);
    const std::optional<std::int64_t> expiresAt = IntegerMember(stored, "expiresAt");
    if (!expiresAt) return std::nullopt;
    std::optional<Session> session = ParseSession(text, 0);
    if (session) session->expiresAt = *expiresAt;
    return session;
}

void CloudService::LoadSession() {
    // No file simply means that no account has been kept, so this case passes without a warning.
    if (!std::filesystem::exists(sessionFile_)) return;
    auto text = platform::AtomicFile::Read(sessionFile_);
    std::optional<Session> session = text ? ParseStoredSession(text.value()) : std::nullopt;
    if (!session) {
        platform::Log::Warning("cloud: the stored account does not read; signing in afresh when needed");
        return;
    }
    session_ = *session;
}

// The session is set in memory first, so a failed write still leaves it usable for this run. The
// member names have to match those ParseSession and ParseStoredSession look for.
void CloudService::StoreSession(const Session& session) {
    session_ = session;
    const json stored{{"uid", session.uid},
                      {"idToken", session.idToken},
                      {"refreshToken", session.refreshToken},
                      {"expiresAt", session.expiresAt}};
    if (auto status = platform::AtomicFile::Write(sessionFile_, stored.dump()); !status)
        platform::Log::Warning("cloud: cannot keep the account: " + status.error());
}

void CloudService::ForgetSession() {
    session_ = {};
    std::error_code ignored;
    // The overload with an error code does not throw, and a file that is already absent is no
    // failure.
    std::filesystem::remove(sessionFile_, ignored);
}

// With a session at hand, done runs at once and nothing is sent. The session holds no display
// name, so the user comes back without one; FetchUserProfileAsync is the way to get it.
void CloudService::SignInCustomAsync(std::function<void(std::optional<CloudUser>)> done) {
    if (IsSignedIn()) return done(CloudUser{session_.uid, {}});
    http_.PostJson(baseUrl_ + "/v1/auth/signInAnonymously", "{}",
                   [this, alive = Alive(), done](const platform::net::HttpResult& result) {
                       // The reply can come after this object is gone. The check has to stand
                       // before any use of a member, and done is then dropped without being
                       // called.
                       if (alive.expired()) return;
                       std::optional<Session> session;
                       if (result && result.response().statusCode == 200)
                           session = ParseSession(result.response().body, Now());
                       if (!session) {
                           platform::Log::Warning("cloud: sign-in failed: " + Describe(result));
                           return done(std::nullopt);
                       }
                       StoreSession(*session);
                       done(CloudUser{session->uid, {}});
                   });
}

// Hands over an ID token that is still good, refreshing it first when necessary, or an error. At
// time 1000 a token with expiresAt 1061 is used as it is, while one with 1060 is refreshed.
void CloudService::WithToken(std::function<void(platform::Result<std::string>)> call) {
    if (!IsSignedIn()) return call(platform::Error{"nobody is signed in"});
    // A minute's margin, so a token does not expire on its way.
    if (session_.expiresAt > Now() + 60) return call(session_.idToken);
    const json body{{"refreshToken", session_.refreshToken}};
    http_.PostJson(baseUrl_ + "/v1/auth/token", body.dump(),
                   [this, alive = Alive(), call](const platform::net::HttpResult& result) {
                       if (alive.expired()) return;
                       std::optional<Session> session;
                       if (result && result.response().statusCode == 200)
                           session = ParseSession(result.response().body, Now());
                       // Only a 401 drops the account. After a lost connection or a 500 the
                       // session stays, so a later call can try the refresh again.
                       if (!session) {
                           // A refresh token the backend no longer knows means the account is gone.
                           if (result && result.response().statusCode == 401) ForgetSession();
                           return call(platform::Error{"cannot refresh the sign-in: " + Describe(result)});
                       }
                       // Stored before the caller goes on, because the reply brings a new refresh
                       // token along with the ID token.
                       StoreSession(*session);
                       call(session->idToken);
                   });
}

// Being signed out is not an error here: the caller gets an empty user, and no account is created
// for the question. An error means that the token or the profile could not be had.
void CloudService::FetchUserProfileAsync(Callback<std::optional<CloudUser>> done) {
    if (!IsSignedIn()) return done(std::optional<CloudUser>{});
    WithToken([this, done](platform::Result<std::string> token) {
        if (!token) return done(token);
        // The reply handler captures no this, so it needs no check that the service still exists.
        http_.Get(
            baseUrl_ + "/v1/auth/profile",
            [done](const platform::net::HttpResult& result) {
                std::optional<CloudUser> user;
                if (result && result.response().statusCode == 200) user = ParseProfile(result.response().body);
                if (!user) return done(platform::Error{"profile reload failed: " + Describe(result)});
                done(std::move(user));
            },
            {}, token.value());
    });
}

std::optional<CloudUser> CloudService::ParseProfile(const std::string& body) {
    const json profile = json::parse(body, nullptr, false);
    std::optional<std::string> uid = TextMember(profile, "uid");
    if (!uid) return std::nullopt;
    // No display name (or one of another type) is the empty one.
    return CloudUser{std::move(*uid), TextMember(profile, "displayName").value_or("")};
}

// A function may answer null: {"result": null} gives a JSON null inside a filled optional, while a
// body without "result" gives an empty optional, which CallFunction reports as a failure.
std::optional<json> CloudService::ParseFunctionAnswer(const std::string& body) {
    json answer = json::parse(body, nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    const auto result = answer.find("result");
    if (result == answer.end()) return std::nullopt;
    return std::move(*result);
}

// Signs in first if necessary, so a call can create the account. A failed sign-in does not reach
// done as an error but as a value: nullResult as a string, or JSON null if nullResult is empty.
// Failures of the token or the request do arrive as errors.
void CloudService::CallFunction(const std::string& name, json data, const std::string& nullResult,
                                Callback<json> done) {
    SignInCustomAsync([this, name, data = std::move(data), nullResult, done](std::optional<CloudUser> user) mutable {
        if (!user) return done(nullResult.empty() ? json(nullptr) : json(nullResult));
        // The uid is known only after the sign-in. Functions that take it list the key in their
        // data, and whatever stands there is replaced; for the others nothing is added.
        if (data.contains("uid")) data["uid"] = user->uid;
        WithToken([this, name, data, done](platform::Result<std::string> token) {
            if (!token) return done(token);
            const std::string url = baseUrl_ + "/v1/functions/" + Region + "/" + name;
            http_.PostJson(
                url, json{{"data", data}}.dump(),
                [name, done](const platform::net::HttpResult& result) {
                    std::optional<json> answer;
                    if (result && result.response().statusCode == 200)
                        answer = ParseFunctionAnswer(result.response().body);
                    if (!answer) return done(platform::Error{name + " failed: " + Describe(result)});
                    done(std::move(*answer));
                },
                {}, token.value());
        });
    });
}

void CloudService::GenerateMigrationIdAsync(std::string encryptedData, int dataVersion, Callback<json> done) {
    CallFunction("generateMigrationId", {{"uid", ""}, {"data", std::move(encryptedData)}, {"dataVersion", dataVersion}},
                 "", std::move(done));
}

// Passes a string of one NUL character as the marker for a failed sign-in and turns it into the
// caller's value. It is built with a count because a plain "\0" literal would become an empty
// string, which CallFunction answers with null.
void CloudService::MigrationAsync(std::string migrationId, std::string migrationPassword, int requestDataVersion,
                                  Callback<json> done) {
    // "" marks the failed sign-in, which the caller tells apart from a wrong code.
    CallFunction("migration",
                 {{"migrationId", std::move(migrationId)},
                  {"migrationPassword", std::move(migrationPassword)},
                  {"requestDataVersion", requestDataVersion}},
                 std::string(1, '\0'), [done](platform::Result<json> result) {
                     // The type is tested first, since reading a string from another JSON type
                     // throws.
                     if (result && result.value().is_string() &&
                         result.value().get<std::string>() == std::string(1, '\0'))
                         return done(json(""));
                     done(std::move(result));
                 });
}

// The uploader's uid goes under its own key, so CallFunction does not overwrite it with that of
// the signed-in account.
void CloudService::CompleteMigrationAsync(std::string migrationId, std::string migrationPassword,
                                          std::string uploaderUid, Callback<json> done) {
    CallFunction("completeMigration",
                 {{"migrationId", std::move(migrationId)},
                  {"migrationPassword", std::move(migrationPassword)},
                  {"uploaderUid", std::move(uploaderUid)}},
                 "", std::move(done));
}

// Deletes the account on the backend and does not merely forget it here. Without a token no
// request can be made, and only the local session is dropped.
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
        // Only 204 counts as deleted. Any other outcome is logged, but the session is forgotten
        // and done is called all the same.
        http_.Send(std::move(request), [this, alive = Alive(), done](const platform::net::HttpResult& result) {
            if (alive.expired()) return;
            if (!result || result.response().statusCode != 204)
                platform::Log::Warning("cloud: account deletion failed: " + Describe(result));
            ForgetSession();
            done();
        });
    });
}

}  // namespace players
