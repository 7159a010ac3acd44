#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/net/HttpClient.h"

namespace players {

// The signed-in backend account as the app sees it.
struct CloudUser {
    std::string uid;
    std::string displayName;
};

// A thin client of the backend's anonymous accounts and its three transfer functions. The account
// is kept between runs (the sending device must still be itself when it next asks whether its
// data moved): its tokens live in a private file readable by the owner only, and are never
// logged. Every callback runs on the main thread, exactly once.
class CloudService {
public:
    static constexpr const char* Region = "asia-northeast1";
    template <class T>
    using Callback = std::function<void(platform::Result<T>)>;

    CloudService(platform::net::HttpClient& http, std::string baseUrl, std::filesystem::path sessionFile);

    bool IsSignedIn() const { return !session_.uid.empty(); }

    // Signs in anonymously unless an account is already signed in; none when that fails.
    void SignInCustomAsync(std::function<void(std::optional<CloudUser>)> done);
    // Reloads the signed-in account; none when nobody is signed in, an error when the reload fails.
    void FetchUserProfileAsync(Callback<std::optional<CloudUser>> done);

    // The function's result data; an error for a failed call. Without an account after the
    // sign-in the result is null (for "migration": the empty text), as the callers expect.
    void GenerateMigrationIdAsync(std::string encryptedData, int dataVersion, Callback<nlohmann::json> done);
    void MigrationAsync(std::string migrationId, std::string migrationPassword, int requestDataVersion,
                        Callback<nlohmann::json> done);
    void CompleteMigrationAsync(std::string migrationId, std::string migrationPassword, std::string uploaderUid,
                                Callback<nlohmann::json> done);

    // Deletes the account on the backend and, however that ends, forgets it here.
    void SignOut(std::function<void()> done);

    // The backend's answers, read without trusting them: a member that is missing or of another
    // type is no value; an answer that lacks what it must hold is none, which the calls treat
    // as a failed call.
    struct Session {
        std::string uid;
        std::string idToken;
        std::string refreshToken;
        std::int64_t expiresAt = 0;
    };
    // Longest token lifetime taken from an answer (a day); longer ones are cut to it.
    static constexpr std::int64_t MaxTokenLifetime = 24 * 60 * 60;
    static std::optional<std::string> TextMember(const nlohmann::json& object, std::string_view name);
    static std::optional<std::int64_t> IntegerMember(const nlohmann::json& object, std::string_view name);
    // A sign-in or token answer, with its lifetime counted from `now`.
    static std::optional<Session> ParseSession(const std::string& body, std::int64_t now);
    // The session file as StoreSession writes it.
    static std::optional<Session> ParseStoredSession(const std::string& text);
    static std::optional<CloudUser> ParseProfile(const std::string& body);
    // The "result" of a function's answer.
    static std::optional<nlohmann::json> ParseFunctionAnswer(const std::string& body);
    // A failed call's text for the log: the status word the backend gave.
    static std::string DescribeAnswer(int statusCode, const std::string& body);

private:
    void LoadSession();
    void StoreSession(const Session& session);
    void ForgetSession();
    // Runs `call` with a valid id token, refreshing an expired one first; an error when there is
    // no account or the refresh fails.
    void WithToken(std::function<void(platform::Result<std::string>)> call);
    void CallFunction(const std::string& name, nlohmann::json data, const std::string& nullResult,
                      Callback<nlohmann::json> done);

    // Answers of requests still under way when the service goes (an aborted request answers
    // later, on the main thread) find it gone and do nothing.
    std::weak_ptr<char> Alive() const { return life_; }

    platform::net::HttpClient& http_;
    std::string baseUrl_;
    std::filesystem::path sessionFile_;
    Session session_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace players
