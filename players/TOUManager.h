#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/save/SaveData.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Routine.h"

namespace players {

// The version document of the support site; every member is text.
struct TOUVersion {
    std::string kiyaku;
    std::string ios_minimum;
    std::string android_minimum;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("kiyaku", self.kiyaku);
        visit("ios_minimum", self.ios_minimum);
        visit("android_minimum", self.android_minimum);
    }
};

// One terms or privacy text of a locale.
struct TOUData {
    int32_t docType = 0;
    std::string locale;
    std::string value;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("docType", self.docType);
        visit("locale", self.locale);
        visit("value", self.value);
    }
};

// The document list; `list` is absent when nothing was cached or downloaded.
struct TOUDataList {
    std::optional<std::vector<TOUData>> list;

    static std::optional<TOUDataList> FromJson(std::string_view text);
    std::string ToJson() const;
};

// Downloads the support site's version document and, when needed, the terms and privacy texts,
// and answers the entry chain: must the app be updated, have the terms changed since the
// household agreed, and what does a locale's document say. The text list is cached in the
// encrypted store "TOU" for offline reading. One fetch per instance; the app makes a new one for
// every refetch. The fetch and the waits are routines on the main thread, holding the manager
// alive until they end.
class TOUManager : public std::enable_shared_from_this<TOUManager> {
public:
    enum class DocType { Terms = 1, Privacy = 2 };
    static constexpr float TimeOut = 30;
    static constexpr const char* TOUKey = "TOU";
    static constexpr float WaitPollSeconds = 0.5f;

    struct Options {
        // The support site's base address with the product path ("http://127.0.0.1:PORT/bxp").
        std::string host;
        // The app's own version name, compared with the document's minimum.
        std::string appVersion;
        // Overridable for tests; the app keeps the default.
        float timeOut = TimeOut;
        // The cache store; tests give one with fixed folders.
        std::function<core::SaveData()> makeStore = [] { return core::SaveData(TOUKey); };
        // The documents by name ("version.json", "kiyaku.json") when there is no site to ask:
        // when given, the fetch reads these in place of the downloads.
        std::map<std::string, std::string, std::less<>> documents;
    };

    static std::shared_ptr<TOUManager> Create(platform::net::HttpClient& http, Options options);

    void InitWithFetch(int currentTouVersion);
    void WaitFetchVersion(std::function<void(bool)> callback);
    void WaitFetchTOU(std::function<void(bool)> callback);

    bool IsNotCompletedVersion() const { return _isNotCompletedVersion; }
    bool IsNotCompletedTOU() const { return _isNotCompletedTOU; }
    int GetNextTOUVersion() const { return _nextTouVersion; }
    bool IsNeedTOUUpdate() const { return _isNeedTOUUpdate; }
    bool IsNeedAppUpdate() const { return _isNeedAppUpdate; }
    // Dotted decimal versions, the shorter padded with zeros: true when current < minimum.
    // A part that is not a decimal number reads as its leading digits (none: 0).
    static bool IsNeedAppUpdate(const std::string& currentVersion, const std::string& minimumVersion);
    // The two documents as the site answers them; none when they do not read (a version
    // document whose numbers do not read, a list that is no array of documents).
    static std::optional<TOUVersion> ParseVersionDocument(std::string_view body);
    static std::optional<TOUDataList> ParseDocumentList(std::string_view body);

    void DoneAgreement();
    std::optional<std::string> GetTerms(const std::string& locale) const;
    std::optional<std::string> GetPrivacyPolicy(const std::string& locale) const;
    void Delete();
    bool IsOffline() const;

    TOUVersion _touVersion;
    TOUDataList _touDataList;
    int _currentTouVersion = 0;
    int _nextTouVersion = 0;
    bool _isFetchingVersion = false;
    bool _isNotCompletedVersion = true;
    bool _isFetchingTOU = false;
    bool _isNotCompletedTOU = true;
    bool _isNeedTOUUpdate = false;
    bool _isNeedAppUpdate = false;
    bool _isTimeOutFetchVersion = false;
    bool _isFetchSuccessTouVersion = false;
    bool _isFetchSuccessTou = false;
    std::function<void(bool)> _isSuccessCompletionVersion;
    std::function<void(bool)> _isSuccessCompletionTOU;
    platform::net::HttpRequestHandle _requestVersion;
    platform::net::HttpRequestHandle _requestTOU;
    core::SaveData _touData;

private:
    TOUManager(platform::net::HttpClient& http, Options options);

    std::string GetURL(const std::string& path) const { return options_.host + "/" + path; }
    std::optional<std::string> GetDocument(DocType type, const std::string& locale) const;
    // The body of a finished request, or none for a network error or an error status.
    struct Answer {
        bool done = false;
        std::optional<std::string> body;
    };
    platform::net::HttpRequestHandle Request(const std::string& path, std::shared_ptr<Answer> answer);

    static platform::scene::Routine Fetch(std::shared_ptr<TOUManager> self);
    static platform::scene::Routine WaitVersion(std::shared_ptr<TOUManager> self);
    static platform::scene::Routine WaitTOU(std::shared_ptr<TOUManager> self);

    platform::net::HttpClient& http_;
    Options options_;
    bool versionRequestRunning_ = false;
};

}  // namespace players
