/*
 * Fetches a version document and, when it is needed, the list of terms texts, and lets callers
 * wait for either with a time limit. InitWithFetch starts Fetch, which reports its progress
 * through flags on the manager. WaitFetchVersion and WaitFetchTOU answer from those flags at once
 * or start a routine that polls them. Call InitWithFetch first: until Fetch has raised the
 * fetching flags after its short delay, a wait on a new manager is answered false.
 */
#include "players/TOUManager.h"

#include <charconv>

#include "core/save/RecordJson.h"
#include "platform/base/Log.h"
#include "platform/device/Reachability.h"
#include "platform/scene/RoutineHandler.h"
#include "platform/scene/Time.h"

namespace players {
namespace {

using platform::scene::WaitForSeconds;
using platform::scene::WaitForSecondsRealtime;
using platform::scene::WaitUntil;

// The whole text must be one int: "12" gives 12, while "12a", " 12", "+12" and a number too large
// for int give none.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "1.10.2" -> {1, 10, 2}. Strict: every part is a decimal number. Lenient: a part counts by its
// leading digits, so an app version such as "1.2.0-dev" still compares.
std::optional<std::vector<long>> ParseVersion(std::string_view text, bool lenient) {
    std::vector<long> parts;
    while (true) {
        const size_t dot = text.find('.');
        // Without a further dot, substr takes the rest. An ending dot leaves an empty part, so
        // "1." is refused when strict and gives {1, 0} when lenient.
        const std::string_view part = text.substr(0, dot);
        long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        const bool whole = error == std::errc() && end == part.data() + part.size();
        if (!whole && !lenient) return std::nullopt;
        // Only a lenient parse gets here with a part that gave no number; "dev" or a number too
        // large for long counts as 0.
        parts.push_back(error == std::errc() ? value : 0);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return parts;
}

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

// Awaited from a named local: g++ 12 destroys a non-trivial temporary inside a co_await
// expression twice.
template <class Answer>
WaitUntil WaitForAnswer(const std::shared_ptr<Answer>& answer) {
    return WaitUntil{[answer] { return answer->done; }};
}

}  // namespace

// An object without a list, or with a null one, is valid and leaves the list unset, whereas a list
// of another type or a single element that does not read refuses the whole text.
std::optional<TOUDataList> TOUDataList::FromJson(std::string_view text) {
    const auto json = core::RecordJson::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    TOUDataList result;
    const auto list = json.find("list");
    if (list == json.end() || list->is_null()) return result;
    if (!list->is_array()) return std::nullopt;
    result.list.emplace();
    for (const auto& element : *list) {
        TOUData data;
        if (!core::RecordJson::Read(element, data).empty()) return std::nullopt;
        result.list->push_back(std::move(data));
    }
    return result;
}

std::string TOUDataList::ToJson() const {
    core::RecordJson::Json object = core::RecordJson::Json::object();
    if (list) {
        object["list"] = core::RecordJson::Json::array();
        for (const TOUData& data : *list) object["list"].push_back(core::RecordJson::ToJson(data));
    }
    return core::RecordJson::Dump(object);
}

std::shared_ptr<TOUManager> TOUManager::Create(platform::net::HttpClient& http, Options options) {
    return std::shared_ptr<TOUManager>(new TOUManager(http, std::move(options)));
}

// _touData is declared before options_ and so is initialized first, while the parameter still
// holds makeStore. Declaring options_ ahead of it would call a moved-from function.
TOUManager::TOUManager(platform::net::HttpClient& http, Options options)
    : _touData(options.makeStore()), http_(http), options_(std::move(options)) {}

void TOUManager::InitWithFetch(int currentTouVersion) {
    _currentTouVersion = _nextTouVersion = currentTouVersion;
    platform::scene::RoutineHandler::StartStaticRoutine(Fetch(shared_from_this()));
}

// Both ways fill the same Answer. Given documents count as answered before this returns, and a
// name not among them leaves the body unset, just as a failed download does.
platform::net::HttpRequestHandle TOUManager::Request(const std::string& path, std::shared_ptr<Answer> answer) {
    if (!options_.documents.empty()) {
        answer->done = true;
        if (auto found = options_.documents.find(path); found != options_.documents.end()) answer->body = found->second;
        return {};
    }
    return http_.Get(GetURL(path), [answer](const platform::net::HttpResult& result) {
        answer->done = true;
        if (result.ok() && IsSuccessStatus(result.response().statusCode)) answer->body = result.response().body;
    });
}

// kiyaku must be an integer and android_minimum strictly dotted decimal, so "3" with "1.4.0" is
// accepted and "3" with "1.x" is not. Fetch relies on this when it dereferences ParseInt of
// kiyaku.
std::optional<TOUVersion> TOUManager::ParseVersionDocument(std::string_view body) {
    const auto json = core::RecordJson::Json::parse(body.begin(), body.end(), nullptr, false);
    TOUVersion document;
    // A document whose numbers do not read counts as no document: deciding "no update needed"
    // from a garbled minimum would let an outdated app past the forced update.
    if (json.is_discarded() || !core::RecordJson::Read(json, document).empty() || !ParseInt(document.kiyaku) ||
        !ParseVersion(document.android_minimum, false))
        return std::nullopt;
    return document;
}

std::optional<TOUDataList> TOUManager::ParseDocumentList(std::string_view body) {
    const auto json = core::RecordJson::Json::parse(body.begin(), body.end(), nullptr, false);
    if (!json.is_array()) return std::nullopt;
    // Wrapping the bare array as the list member lets downloads and the cache share one reader.
    return TOUDataList::FromJson(core::RecordJson::Dump({{"list", json}}));
}

platform::scene::Routine TOUManager::Fetch(std::shared_ptr<TOUManager> self) {
    co_await WaitForSeconds{0.1f};

    self->_touData = self->options_.makeStore();
    self->_touData.Load();
    self->_touDataList = {};
    if (const auto stored = self->_touData.Dictionary().find(TOUKey); stored != self->_touData.Dictionary().end()) {
        if (auto cached = TOUDataList::FromJson(stored->second)) self->_touDataList = *cached;
        else platform::Log::Warning("terms cache: the stored list does not parse; ignoring it");
    }
    // The not-completed flags start raised and are lowered only on success or when no download is
    // needed, so a failure needs no mark of its own.
    self->_isFetchingVersion = self->_isNotCompletedVersion = self->_isFetchingTOU = self->_isNotCompletedTOU = true;
    self->_isNeedTOUUpdate = self->_isNeedAppUpdate = self->_isTimeOutFetchVersion = false;
    self->_isFetchSuccessTouVersion = self->_isFetchSuccessTou = false;
    self->_nextTouVersion = self->_currentTouVersion;
    self->_isSuccessCompletionVersion = nullptr;
    self->_isSuccessCompletionTOU = nullptr;

    auto version = std::make_shared<Answer>();
    self->_requestVersion = self->Request("version.json", version);
    WaitUntil versionAnswered = WaitForAnswer(version);
    co_await std::move(versionAnswered);

    std::optional<TOUVersion> parsed;
    if (version->body) parsed = ParseVersionDocument(*version->body);
    if (!parsed) {
        platform::Log::Warning("terms: the version document could not be fetched or read");
        self->_isFetchingVersion = false;
        co_return;
    }
    self->_touVersion = *parsed;
    self->_isFetchSuccessTouVersion = true;
    self->_nextTouVersion = *ParseInt(parsed->kiyaku);
    self->_isNotCompletedVersion = false;
    self->_isNeedAppUpdate = IsNeedAppUpdate(self->options_.appVersion, parsed->android_minimum);
    self->_isNeedTOUUpdate = self->_currentTouVersion < self->_nextTouVersion;
    self->_isFetchingVersion = false;

    // If WaitVersion has given up by now, its caller was already told false, so the list is not
    // requested and the terms stay not completed.
    if (!self->_isTimeOutFetchVersion) {
        // Newer terms need a download, and so does a household that has agreed but has no cached
        // list. Agreed 2 with kiyaku "3" downloads; agreed 3 with "3" and a cached list does not.
        const bool needed = self->_isNeedTOUUpdate ||
                            (self->_currentTouVersion >= 1 && !self->_touDataList.list.has_value());
        if (!needed) {
            self->_isNotCompletedTOU = false;
        } else {
            // The list in memory stays readable until a download replaces it; the cache file goes,
            // so a failed download does not leave an outdated list behind for the next start.
            self->_touData.Delete();
            self->_touData.Load();
            auto list = std::make_shared<Answer>();
            self->_requestTOU = self->Request("kiyaku.json", list);
            WaitUntil listAnswered = WaitForAnswer(list);
            co_await std::move(listAnswered);
            if (list->body) {
                std::optional<TOUDataList> documents = ParseDocumentList(*list->body);
                if (!documents) {
                    platform::Log::Warning("terms: the document list does not parse");
                    self->_isFetchingTOU = false;
                    co_return;
                }
                self->_touDataList = *documents;
                self->_isFetchSuccessTou = true;
                self->_isNotCompletedTOU = false;
            }
        }
    }

    // Writes only a list downloaded in this run; when none was needed, the existing cache stays as
    // it is. A failed save is only logged, since the list in memory remains usable.
    if (self->_isFetchSuccessTouVersion && self->_isFetchSuccessTou) {
        self->_touData.SetValue(TOUKey, self->_touDataList.ToJson());
        if (auto status = self->_touData.Save(); !status) platform::Log::Warning("terms cache: " + status.error());
    }
    self->_isFetchingTOU = false;
}

void TOUManager::WaitFetchVersion(std::function<void(bool)> callback) {
    // Settled cases are answered before this call returns; otherwise the callback comes later from
    // the routine. There is one slot, so a newer wait replaces a pending callback.
    if (!_isNotCompletedVersion) return callback(true);
    if (!_isFetchingVersion) return callback(false);
    _isSuccessCompletionVersion = std::move(callback);
    platform::scene::RoutineHandler::StartStaticRoutine(WaitVersion(shared_from_this()));
}

platform::scene::Routine TOUManager::WaitVersion(std::shared_ptr<TOUManager> self) {
    const double start = platform::scene::Time::unscaledTime;
    // The limit is checked once per poll, so with the defaults a wait can end about half a second
    // after the 30 seconds.
    while (platform::scene::Time::unscaledTime - start < self->options_.timeOut && self->_isFetchingVersion)
        co_await WaitForSecondsRealtime{WaitPollSeconds};
    bool result = false;
    if (!self->_isNotCompletedVersion) {
        result = !self->_touVersion.kiyaku.empty();
    } else {
        // This flag also keeps Fetch from going on to the list. A fetch that failed early gets
        // here too, not only one that ran out of time.
        self->_isTimeOutFetchVersion = true;
        self->_requestVersion.Abort();
    }
    // Emptying the slot before the call lets the callback start a new wait without losing it.
    if (auto callback = std::exchange(self->_isSuccessCompletionVersion, nullptr)) callback(result);
}

void TOUManager::WaitFetchTOU(std::function<void(bool)> callback) {
    if (!_isNotCompletedTOU) return callback(true);
    if (!_isFetchingTOU) return callback(false);
    _isSuccessCompletionTOU = std::move(callback);
    platform::scene::RoutineHandler::StartStaticRoutine(WaitTOU(shared_from_this()));
}

platform::scene::Routine TOUManager::WaitTOU(std::shared_ptr<TOUManager> self) {
    const double start = platform::scene::Time::unscaledTime;
    while (platform::scene::Time::unscaledTime - start < self->options_.timeOut && self->_isFetchingTOU)
        co_await WaitForSecondsRealtime{WaitPollSeconds};
    bool result = false;
    if (self->_isFetchSuccessTou) {
        // With an update pending the new texts must be there; a download made only to refill the
        // cache goes by the version document.
        result = self->_isNeedTOUUpdate ? self->_touDataList.list.has_value() : !self->_touVersion.kiyaku.empty();
    } else if (!self->_isNotCompletedTOU) {
        // Settled without a download because none was needed.
        result = true;
    } else {
        self->_requestTOU.Abort();
    }
    if (auto callback = std::exchange(self->_isSuccessCompletionTOU, nullptr)) callback(result);
}

bool TOUManager::IsNeedAppUpdate(const std::string& currentVersion, const std::string& minimumVersion) {
    // Lenient parsing yields a value for every text, so the dereference holds. "1.9" against
    // "1.10.0" becomes {1, 9, 0} and {1, 10, 0}; the first difference is 9 < 10, so an update is
    // needed.
    std::vector<long> current = *ParseVersion(currentVersion, true);
    std::vector<long> minimum = *ParseVersion(minimumVersion, true);
    const size_t length = std::max(current.size(), minimum.size());
    current.resize(length, 0);
    minimum.resize(length, 0);
    for (size_t i = 0; i < length; ++i)
        if (current[i] != minimum[i]) return current[i] < minimum[i];
    return false;
}

void TOUManager::DoneAgreement() {
    // Changes memory only; the next InitWithFetch takes the agreed version from its caller.
    _currentTouVersion = _nextTouVersion;
    _isNeedTOUUpdate = false;
}

std::optional<std::string> TOUManager::GetDocument(DocType type, const std::string& locale) const {
    // No list at all gives none, while a list without this type and locale gives an empty string,
    // so callers can tell the two apart.
    if (!_touDataList.list) return std::nullopt;
    for (const TOUData& data : *_touDataList.list)
        if (data.docType == static_cast<int>(type) && data.locale == locale) return data.value;
    return std::string();
}

std::optional<std::string> TOUManager::GetTerms(const std::string& locale) const {
    return GetDocument(DocType::Terms, locale);
}

std::optional<std::string> TOUManager::GetPrivacyPolicy(const std::string& locale) const {
    return GetDocument(DocType::Privacy, locale);
}

// Leaves the texts already in memory readable.
void TOUManager::Delete() { _touData.Delete(); }

// The device's own answer: a support site that refuses while the device is online is a failed
// check, not an offline device.
bool TOUManager::IsOffline() const { return !platform::device::Reachability::IsInternetReachable(); }

}  // namespace players
