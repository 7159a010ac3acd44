/*
 * Runs HTTP requests on one network thread per client and reports results on the main thread. Send
 * checks the URL and headers on the caller's thread, queues a Transfer in the shared Core and
 * wakes the network thread. Core::Run takes the queue, drives the transfers through one curl multi
 * handle and passes finished hops to OnHopDone. A redirect goes back through StartHop with the
 * same Transfer, while a result leaves through Complete. The mutex covers only the queue and the
 * stop flag; curl work happens outside it.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/net/UrlPolicy.h"

namespace platform::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

// curl's global setup has to come before its other calls, so the first HttpClient does it and
// later ones pass straight through.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A line break or NUL in a header would let a caller's text start a header or request of its own.
bool IsSafeValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Returns a message for the first problem found, or nullopt. The token is checked too because
// Configure puts it into a header line.
std::optional<std::string> ValidateHeaders(const HttpRequest& request) {
    for (const HttpHeader& header : request.headers) {
        if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), IsTokenChar))
            return "the header name \"" + header.name + "\" is not valid";
        if (!IsSafeValue(header.value)) return "the header " + header.name + " holds a line break";
    }
    if (!IsSafeValue(request.bearerToken)) return "the bearer token holds a line break";
    return std::nullopt;
}

// Scheme, host and port all count, so a redirect from https to http on the same host leads to a
// different origin.
std::string Origin(const UrlPolicy::Target& target) { return target.scheme + "://" + target.host + ":" + target.port; }

// detail is the transfer's error buffer; when curl left it empty, the general text for the code
// stands alone. Codes not listed, such as a failed name lookup, become CONNECTION.
HttpError ErrorFromCurl(CURLcode code, const char* detail) {
    std::string message = curl_easy_strerror(code);
    if (detail && *detail) message += std::string(": ") + detail;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return {HttpErrorKind::TIMEOUT, message};
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return {HttpErrorKind::REFUSED_URL, message};
        default: return {HttpErrorKind::CONNECTION, message};
    }
}

// Hands the result to the main thread. An abort asked for before the callback runs wins over
// whatever the transfer came to, so that after Abort() the caller reliably sees ABORTED.
void Complete(std::shared_ptr<HttpRequestHandle::State> state, HttpClient::Callback callback, HttpResult result) {
    MainThread::Post([state = std::move(state), callback = std::move(callback), result = std::move(result)] {
        // Set before the callback runs, and also when there is none.
        state->finished = true;
        if (!callback) return;
        if (state->abortRequested) callback(HttpResult(HttpError{HttpErrorKind::ABORTED, "the request was aborted"}));
        else callback(result);
    });
}

// One request through all its hops. curl holds raw pointers to this object and its buffers, so it
// lives in a unique_ptr and keeps its address while ownership moves between the queue and the
// active list.
struct Transfer {
    HttpRequest request;
    HttpClient::Callback callback;
    std::shared_ptr<HttpRequestHandle::State> state;
    UrlPolicy::Target target;
    std::string origin;  // of the first URL; the token stays with it
    // Set once in Send and shared by all hops, so redirects do not extend the time allowed.
    SteadyClock::time_point deadline;
    int redirects = 0;
    CURL* easy = nullptr;
    // curl uses this list without copying it, so it must last until the hop is over.
    curl_slist* headerList = nullptr;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle must already be off the multi handle; Run removes it before it lets go of a
    // Transfer.
    ~Transfer() {
        curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

// curl delivers the body in pieces. Returning a different number of bytes than it gave would make
// it fail the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& response = static_cast<Transfer*>(user)->response;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        response.headers.clear();  // a new status line (after "100 Continue") starts over
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        // "Content-Type:  text/html" is stored as Content-Type and text/html. Repeated names stay
        // separate entries in the order they came.
        response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    return size * count;
}

}  // namespace

// What the client and its thread share. The thread's lambda holds its own shared_ptr, so the Core
// lasts at least as long as Run does.
struct HttpClient::Core {
    explicit Core(Options options) : options(std::move(options)), multi(curl_multi_init()) {}
    ~Core() { curl_multi_cleanup(multi); }

    // curl allows this call from another thread. A wake-up sent while no poll is waiting makes the
    // next poll return at once, so a request queued just after Run emptied the queue is not left
    // waiting.
    void Wake() { curl_multi_wakeup(multi); }
    void Run();

private:
    // Sets the easy handle up for the transfer's current hop; false when curl refused an option.
    bool Configure(Transfer& transfer);
    void StartHop(std::unique_ptr<Transfer>& transfer, std::vector<std::unique_ptr<Transfer>>& active);
    // Decides what a finished hop leads to: a redirect to follow (transfer stays), or a result.
    std::optional<HttpResult> OnHopDone(Transfer& transfer, CURLcode code);

public:
    const Options options;
    CURLM* const multi;
    std::mutex mutex;
    // This queue and stopping are touched by both threads and guarded by mutex until the network
    // thread has been joined.
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
};

bool HttpClient::Core::Configure(Transfer& t) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - SteadyClock::now());
    // Zero would mean no total limit to curl, so the values stay at 1 or more. With the defaults
    // and 45 s of the 60 s spent, the hop gets 15,000 ms and connecting 10,000 ms; with 4 s left,
    // both get 4,000 ms.
    const long totalMs = std::max<long>(1, static_cast<long>(remaining.count()));
    const long connectMs =
        std::max<long>(1, std::min<long>(totalMs, static_cast<long>(options.connectTimeout.count())));
    const bool sameOrigin = Origin(t.target) == t.origin;

    // The list is rebuilt for each hop because the headers allowed depend on the origin. The null
    // pointer makes the first append start a new list.
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    bool hasContentType = false;
    for (const HttpHeader& header : t.request.headers) {
        // Credentials follow only as far as the origin they were given for.
        if (!sameOrigin &&
            (EqualsIgnoringCase(header.name, "Authorization") || EqualsIgnoringCase(header.name, "Cookie")))
            continue;
        hasContentType |= EqualsIgnoringCase(header.name, "Content-Type");
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (sameOrigin && !t.request.bearerToken.empty())
        t.headerList = curl_slist_append(t.headerList, ("Authorization: Bearer " + t.request.bearerToken).c_str());
    if (t.request.method == HttpMethod::POST) {
        // Without this, curl would declare the body as form data, its default for POST.
        if (!hasContentType) t.headerList = curl_slist_append(t.headerList, "Content-Type: application/octet-stream");
        t.headerList = curl_slist_append(t.headerList, "Expect:");  // no 100-continue round trip
    }

    CURL* e = t.easy;
    // Clears what the last hop set, so a POST turned into a GET keeps no body options. Live
    // connections survive the reset.
    curl_easy_reset(e);
    t.errorBuffer[0] = '\0';
    bool ok = true;
    // One refused option leaves ok false for good, so the request is given up rather than sent
    // without, say, its certificate checks.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, t.target.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    // Redirects are followed here, hop by hop, so each target passes the URL policy first.
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    // Plain http is allowed because it stays on this machine; a proxy from the environment
    // would carry it off the machine in the clear.
    if (t.target.scheme == "http") set(curl_easy_setopt(e, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs));
    // Not brotli: a server compressing with it at its library's default quality spends more on
    // one terms document than the transfer saves (80 ms a start against the embedded backend).
    set(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate"));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str()));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList));
    // curl does not copy the body, so request.body must stay unchanged until the hop ends. The
    // explicit size lets it contain NUL bytes.
    if (t.request.method == HttpMethod::POST) {
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size())));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data()));
    } else {
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
        // This replaces only the method word of a GET, so a body given with a DELETE is not sent.
        if (t.request.method == HttpMethod::DELETE) set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE"));
    }
    t.response = {};
    return ok;
}

// On success the transfer moves into active and the caller's pointer is left empty. On failure the
// error has been reported and the caller still owns the object.
void HttpClient::Core::StartHop(std::unique_ptr<Transfer>& transfer, std::vector<std::unique_ptr<Transfer>>& active) {
    if (!transfer->easy) transfer->easy = curl_easy_init();
    if (!transfer->easy || !Configure(*transfer) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        Complete(transfer->state, std::move(transfer->callback),
                 HttpError{HttpErrorKind::CONNECTION, "the request could not be set up"});
        return;
    }
    active.push_back(std::move(transfer));
}

// Returns nullopt when Run should start another hop; the target, and where needed the method and
// body, have then been changed already.
std::optional<HttpResult> HttpClient::Core::OnHopDone(Transfer& t, CURLcode code) {
    if (code != CURLE_OK) return HttpResult(ErrorFromCurl(code, t.errorBuffer));
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.statusCode = status;
    const char* location = nullptr;
    // curl has already resolved a relative Location against the current URL. The string belongs to
    // the easy handle, so it is used here, before Configure resets the handle.
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // A redirect without a Location, or one for a caller that does not follow redirects, is
    // delivered as an ordinary response, as is another status such as 304.
    if (!redirect || !location || !t.request.followRedirects) return HttpResult(std::move(t.response));

    // With the default limit of 5, five redirects are followed and the sixth ends the request.
    if (t.redirects >= options.maxRedirects)
        return HttpResult(
            HttpError{HttpErrorKind::CONNECTION, "more than " + std::to_string(options.maxRedirects) + " redirects"});
    Result<UrlPolicy::Target> next = UrlPolicy::Check(location);
    if (!next) return HttpResult(HttpError{HttpErrorKind::REFUSED_URL, "redirect refused: " + next.error()});
    // Configure raises a spent time to 1 ms, so without this check one more hop would be started
    // after the deadline.
    if (SteadyClock::now() >= t.deadline) return HttpResult(HttpError{HttpErrorKind::TIMEOUT, "the request timed out"});
    ++t.redirects;
    t.target = std::move(*next);
    // As browsers do: these redirects turn a POST into a GET without its body.
    if (status != 307 && status != 308 && t.request.method == HttpMethod::POST) {
        t.request.method = HttpMethod::GET;
        t.request.body.clear();
    }
    return std::nullopt;
}

void HttpClient::Core::Run() {
    std::vector<std::unique_ptr<Transfer>> active;
    while (true) {
        std::deque<std::unique_ptr<Transfer>> arrived;
        bool stop;
        {
            std::lock_guard lock(mutex);
            arrived.swap(incoming);
            stop = stopping;
        }
        // Requests taken together with the stop flag are started too; the loop below aborts them
        // at once, so their callbacks are still posted.
        for (std::unique_ptr<Transfer>& transfer : arrived) StartHop(transfer, active);

        for (auto it = active.begin(); it != active.end();) {
            Transfer& t = **it;
            if (stop || t.state->abortRequested) {
                // The handle has to leave the multi handle before erase destroys the Transfer that
                // owns it.
                curl_multi_remove_handle(multi, t.easy);
                Complete(t.state, std::move(t.callback), HttpError{HttpErrorKind::ABORTED, "the request was aborted"});
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        if (stop) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The handle and code are copied out because message is no longer valid once the
            // handle is removed. The removal is also needed before the handle can be set up and
            // added again for a redirect.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            curl_multi_remove_handle(multi, easy);
            std::unique_ptr<Transfer> transfer = std::move(*it);
            active.erase(it);
            if (std::optional<HttpResult> result = OnHopDone(*transfer, code))
                Complete(transfer->state, std::move(transfer->callback), std::move(*result));
            else StartHop(transfer, active);
        }
        // Sleeps until there is network activity, a curl timer or a Wake, for at most one second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(options) {
    // Must come before the Core, whose constructor calls curl_multi_init.
    InitCurlOnce();
    core_ = std::make_shared<Core>(options_);
    thread_ = std::thread([core = core_] { core->Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
    }
    core_->Wake();
    // Run aborts its active transfers before it returns; after the join, the network thread no
    // longer touches incoming.
    thread_.join();
    // Requests sent while shutting down never reached the thread.
    for (std::unique_ptr<Transfer>& transfer : core_->incoming)
        Complete(transfer->state, std::move(transfer->callback),
                 HttpError{HttpErrorKind::ABORTED, "the request was aborted"});
}

HttpRequestHandle HttpClient::Send(HttpRequest request, Callback onDone) {
    auto state = std::make_shared<HttpRequestHandle::State>();
    // Weak, so a handle kept after the client is gone does not keep the Core alive; wake then does
    // nothing.
    std::weak_ptr<Core> weakCore = core_;
    state->wake = [weakCore] {
        if (std::shared_ptr<Core> core = weakCore.lock()) core->Wake();
    };
    HttpRequestHandle handle(state);

    Result<UrlPolicy::Target> target = UrlPolicy::Check(request.url);
    if (!target) {
        Log::Warning("http: refused " + target.error());
        Complete(state, std::move(onDone), HttpError{HttpErrorKind::REFUSED_URL, target.error()});
        return handle;
    }
    if (std::optional<std::string> problem = ValidateHeaders(request)) {
        Complete(state, std::move(onDone), HttpError{HttpErrorKind::INVALID_REQUEST, *problem});
        return handle;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->origin = Origin(*target);
    transfer->target = std::move(*target);
    transfer->request = std::move(request);
    transfer->callback = std::move(onDone);
    transfer->state = state;
    // The clock starts here, so time spent in the queue counts towards the limit.
    transfer->deadline = SteadyClock::now() + options_.totalTimeout;
    {
        std::lock_guard lock(core_->mutex);
        core_->incoming.push_back(std::move(transfer));
    }
    core_->Wake();
    return handle;
}

HttpRequestHandle HttpClient::Get(std::string url, Callback onDone, std::vector<HttpHeader> headers,
                                  std::string bearerToken) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.bearerToken = std::move(bearerToken);
    return Send(std::move(request), std::move(onDone));
}

HttpRequestHandle HttpClient::PostJson(std::string url, std::string json, Callback onDone,
                                       std::vector<HttpHeader> headers, std::string bearerToken) {
    HttpRequest request;
    request.method = HttpMethod::POST;
    request.url = std::move(url);
    request.body = std::move(json);
    // The comparison ignores case, so a caller's "content-type" is respected and no second header
    // is added.
    const bool typed = std::any_of(headers.begin(), headers.end(),
                                   [](const HttpHeader& h) { return EqualsIgnoringCase(h.name, "Content-Type"); });
    if (!typed) headers.push_back({"Content-Type", "application/json"});
    request.headers = std::move(headers);
    request.bearerToken = std::move(bearerToken);
    return Send(std::move(request), std::move(onDone));
}

}  // namespace platform::net
