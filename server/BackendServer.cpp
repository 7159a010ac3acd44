/*
 * Maps HTTP requests onto the store, the auth service and the transfer service, and their results
 * onto JSON replies. The constructor registers the routes before any socket exists; Start then
 * binds, runs the accept loop on one thread and pruning on a second, and Stop ends both. A handler
 * runs its checks in sequence, and the first that fails writes the reply and returns. Worker
 * threads run these handlers at the same time, sharing the store, the services and the rate
 * limiters.
 */
#include "server/BackendServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <chrono>

#include "platform/base/Log.h"
#include "server/AnalyticsBatch.h"
#include "server/HttpListener.h"

namespace server {
namespace {

// dump() throws when a string in the body is not valid UTF-8; in a guarded handler that ends as
// the 500 reply.
void Reply(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Auth and function routes answer errors as an object, while the document and analytics routes use
// a plain string. A 429 from Admit has the object form on those too.
void ReplyError(httplib::Response& response, const CallError& error) {
    Reply(response, error.httpStatus, {{"error", {{"status", error.status}, {"message", error.message}}}});
}

// rfind with position 0 matches at the start only: "Bearer abc" gives "abc". A missing header or
// another scheme gives an empty token, which still goes to Authenticate.
std::string BearerToken(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    return header.rfind("Bearer ", 0) == 0 ? header.substr(7) : std::string();
}

nlohmann::json SessionJson(const Session& session) {
    return {{"uid", session.uid},
            {"idToken", session.idToken},
            {"refreshToken", session.refreshToken},
            {"expiresIn", session.expiresIn}};
}

// A null limiter is how a disabled limit is stored; Admit lets everything through on null.
std::unique_ptr<RateLimiter> MakeLimiter(const std::optional<RateLimiter::Rate>& rate) {
    return rate ? std::make_unique<RateLimiter>(*rate) : nullptr;
}

// Rate limits are timed on the steady clock, so setting the system time neither refills nor drains
// them. Pruning cutoffs use wall time instead.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Members initialise in declaration order, so options_ has to stay declared ahead of the services,
// limiters and listener that read it. The parameter has been moved from by then, hence options_
// throughout.
BackendServer::BackendServer(std::shared_ptr<ServerStore> store, Options options)
    : store_(std::move(store)),
      options_(std::move(options)),
      auth_(store_, options_.now ? options_.now : SystemNow),
      transfers_(store_, options_.now ? options_.now : SystemNow, options_.transfers),
      signIns_(MakeLimiter(options_.signInRate)),
      guesses_(MakeLimiter(options_.guessRate)),
      analytics_(MakeLimiter(options_.analyticsRate)),
      addressUploads_(MakeLimiter(options_.uploadBytesPerAddress)),
      accountUploads_(MakeLimiter(options_.uploadBytesPerAccount)),
      http_(std::make_unique<HttpListener>(options_.http, options_.proxies)) {
    // The services were given the fallback clock above; this one is for PruneOnSchedule, which
    // calls options_.now directly and would throw on an empty function.
    if (!options_.now) options_.now = SystemNow;
    InstallRoutes();
    InstallAuthRoutes();
}

// The threads and route handlers hold `this`, and destroying a joinable std::thread terminates the
// process, so both threads are joined before any member goes.
BackendServer::~BackendServer() { Stop(); }

void BackendServer::InstallRoutes() {
    http_->set_payload_max_length(options_.maxBodyBytes);
    // Without it small JSON answers wait for the peer's delayed acknowledgement (~40 ms each).
    http_->set_tcp_nodelay(true);
    // The app keeps one connection for its batches; closing it every few requests only makes
    // clients race the close.
    http_->set_keep_alive_max_count(1000);
    // The library listens with a backlog of 5; a burst of devices connecting at once overflows
    // that and waits out TCP's retransmissions (seconds each), so Start listens again on the
    // bound socket with the system's limit. The library's own options add SO_REUSEPORT, with
    // which a second server on the same port starts as well and the kernel deals connections
    // between the two; SO_REUSEADDR alone lets a restart bind while old connections linger and
    // refuses a port another server listens on.
    http_->set_socket_options([this](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The library keeps its socket to itself, so the descriptor is caught here, during the
        // bind inside Start, for the second listen there.
        listenSocket_ = socket;
    });
    // Ten seconds bounds a single wait for the socket. The deadlines for a whole head or body come
    // from options_.http.
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);

    // Each name is both the document's key in the store and the last part of its path. The
    // handlers outlive the loop but may keep the pointer, since string literals live as long as
    // the program.
    for (const char* name : {"version.json", "kiyaku.json"}) {
        http_->Get(options_.hostPath + "/" + name, [this, name](const httplib::Request&, httplib::Response& response) {
            // Store lookups have two layers: a failed result means storage trouble, while a
            // successful but empty one means there is no such document.
            auto document = store_->GetDocument(name);
            if (!document) {
                platform::Log::Error("server: " + document.error());
                return Reply(response, 500, {{"error", "storage unavailable"}});
            }
            if (!document.value()) return Reply(response, 404, {{"error", "no such document"}});
            response.set_content(*document.value(), "application/json");
        });
    }

    http_->Post("/v1/analytics/events", [this](const httplib::Request& request, httplib::Response& response) {
        // Only the prefix is compared, so "application/json; charset=utf-8" passes as well.
        if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0)
            return Reply(response, 415, {{"error", "expected application/json"}});
        if (request.body.size() > options_.maxAnalyticsBytes)
            return Reply(response, 413, {{"error", "batch too large"}});
        auto batch = ParseAnalyticsBatch(request.body);
        if (!batch) return Reply(response, 400, {{"error", batch.error()}});
        // The cost is the number of events, known only after parsing: a batch of 120 spends 120. A
        // batch that fails to parse spends nothing.
        if (!Admit(analytics_.get(), ClientAddress(request), response, static_cast<double>(batch.value().size())))
            return;
        if (auto status = store_->AppendEvents(batch.value()); !status) {
            platform::Log::Error("server: " + status.error());
            return Reply(response, 503, {{"error", "storage unavailable"}});
        }
        Reply(response, 202, {{"accepted", batch.value().size()}});
    });
}

void BackendServer::InstallAuthRoutes() {
    // Every handler here ends in a reply: a store or entropy failure becomes a 5xx, never an
    // exception through the server's worker thread.
    auto guarded = [](auto handler) {
        // The handler is captured by value because the library calls it long after
        // InstallAuthRoutes has returned; the route lambdas copy `authenticated` for the same
        // reason.
        return [handler](const httplib::Request& request, httplib::Response& response) {
            try {
                handler(request, response);
            } catch (const std::exception& e) {
                platform::Log::Error(std::string("server: ") + e.what());
                ReplyError(response, {500, "INTERNAL", "internal error"});
            }
        };
    };
    // Yields the uid, or nothing once it has sent the reply itself, so a caller just returns. An
    // outage is a 503, kept apart from the 401 that tells a client its token is no good.
    auto authenticated = [this](const httplib::Request& request,
                                httplib::Response& response) -> std::optional<std::string> {
        auto uid = auth_.Authenticate(BearerToken(request));
        if (!uid) {
            platform::Log::Error("server: " + uid.error());
            ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
            return std::nullopt;
        }
        if (!uid.value()) ReplyError(response, {401, "UNAUTHENTICATED", "sign in first"});
        return uid.value();
    };

    http_->Post("/v1/auth/signInAnonymously",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                    // Charged before the account is made, so a refused request leaves nothing in
                    // the store.
                    if (!Admit(signIns_.get(), ClientAddress(request), response, 1)) return;
                    auto session = auth_.SignInAnonymously();
                    if (!session) return ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
                    Reply(response, 200, SessionJson(session.value()));
                }));
    http_->Post("/v1/auth/token", guarded([this](const httplib::Request& request, httplib::Response& response) {
                    // With exceptions off, malformed JSON parses to a discarded value that is not
                    // an object, giving 400 instead of the guard's 500. contains() must come
                    // before [], which on a const object requires the key to exist.
                    const auto body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string())
                        return ReplyError(response, {400, "INVALID_ARGUMENT", "refreshToken is required"});
                    auto session = auth_.Refresh(body["refreshToken"].get<std::string>());
                    if (!session) return ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
                    if (!session.value()) return ReplyError(response, {401, "UNAUTHENTICATED", "sign in again"});
                    Reply(response, 200, SessionJson(*session.value()));
                }));
    http_->Get("/v1/auth/profile",
               guarded([this, authenticated](const httplib::Request& request, httplib::Response& response) {
                   auto uid = authenticated(request, response);
                   if (!uid) return;
                   auto user = store_->GetUser(*uid);
                   if (!user) return ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
                   // A valid token does not prove the account is still there: another request may
                   // delete it between the two steps.
                   if (!user.value()) return ReplyError(response, {404, "NOT_FOUND", "no such account"});
                   auto name = transfers_.ProfileName(*user.value());
                   if (!name) return ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
                   Reply(response, 200, {{"uid", user.value()->uid}, {"displayName", name.value()}});
               }));
    http_->Delete("/v1/auth/account",
                  guarded([this, authenticated](const httplib::Request& request, httplib::Response& response) {
                      auto uid = authenticated(request, response);
                      if (!uid) return;
                      if (auto status = store_->DeleteUser(*uid); !status)
                          return ReplyError(response, {503, "UNAVAILABLE", "storage unavailable"});
                      response.status = 204;
                  }));
    // matches[1] is the region and matches[2] the function name. A name with a digit or underscore
    // does not match the route at all.
    http_->Post(R"(/v1/functions/([a-z0-9-]+)/([A-Za-z]+))",
                guarded([this, authenticated](const httplib::Request& request, httplib::Response& response) {
                    if (request.matches[1] != options_.region)
                        return ReplyError(response, {404, "NOT_FOUND", "no such region"});
                    const bool guess = request.matches[2] == "migration" || request.matches[2] == "completeMigration";
                    const std::string client = ClientAddress(request);
                    // Guesses are charged before the token is checked and by address, so neither a
                    // bad token nor a fresh account avoids the count.
                    if (guess && !Admit(guesses_.get(), client, response, 1)) return;
                    auto uid = authenticated(request, response);
                    if (!uid) return;
                    const auto body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object() || !body.contains("data"))
                        return ReplyError(response, {400, "INVALID_ARGUMENT", "the body must be {\"data\": ...}"});
                    // An upload is charged its size before it is stored, the account first, so
                    // that an account over its budget costs its address nothing.
                    const auto& data = body["data"];
                    // The outer "data" is the call's envelope and the inner one the uploaded
                    // string. Other shapes reach Call uncharged.
                    if (request.matches[2] == "generateMigrationId" && data.is_object() && data.contains("data") &&
                        data["data"].is_string()) {
                        // get_ref measures the string in place; get would copy what may be
                        // megabytes.
                        const double bytes = static_cast<double>(data["data"].get_ref<const std::string&>().size());
                        if (!Admit(accountUploads_.get(), *uid, response, bytes) ||
                            !Admit(addressUploads_.get(), client, response, bytes))
                            return;
                    }
                    CallResult result = transfers_.Call(request.matches[2], *uid, data);
                    if (const auto* error = std::get_if<CallError>(&result)) return ReplyError(response, *error);
                    Reply(response, 200, {{"result", std::get<nlohmann::json>(result)}});
                }));
}

std::string BackendServer::ClientAddress(const httplib::Request& request) const {
    return options_.proxies.ClientAddress(request.remote_addr, request.headers);
}

// Take returns the seconds to wait, 0 meaning admitted: a wait of 12 becomes "Retry-After: 12". On
// false the response is complete, so the caller must return without touching it.
bool BackendServer::Admit(RateLimiter* limiter, const std::string& key, httplib::Response& response, double cost) {
    if (!limiter) return true;
    const std::int64_t wait = limiter->Take(key, cost, SteadySeconds());
    if (wait == 0) return true;
    response.set_header("Retry-After", std::to_string(wait));
    ReplyError(response, {429, "RESOURCE_EXHAUSTED", "too many requests; try again later"});
    return false;
}

// The mutex guards stopping_ alone and is released while the store works, so Stop can set the flag
// during a long prune, though its join still waits for that prune to end.
void BackendServer::PruneOnSchedule() {
    std::unique_lock lock(pruneMutex_);
    while (!stopping_) {
        lock.unlock();
        const std::int64_t now = options_.now();
        // Cutoffs are absolute times: at now = 1000000 the account cutoff is 1000000 - 86400 =
        // 913600. A failure is only logged, and the next round tries again.
        auto removed = store_->Prune(now, now - UserGraceSeconds, now - options_.transfers.callerWindowSeconds);
        if (!removed) platform::Log::Error("server: pruning: " + removed.error());
        else if (removed.value() > 0)
            platform::Log::Info("server: pruned " + std::to_string(removed.value()) + " expired rows");
        lock.lock();
        // The predicate is tested before sleeping, so a stop requested during the prune ends the
        // loop at once instead of after a full interval.
        pruneWake_.wait_for(lock, options_.pruneInterval, [this] { return stopping_; });
    }
}

platform::Result<int> BackendServer::Start(const std::string& address, int port) {
    // A joinable thread_ marks a started server; the join in Stop clears it.
    if (thread_.joinable()) return platform::Error{"server already started"};
    // Both ways of binding are reduced to the port number, or a value of 0 or less on failure;
    // listen is then tried only on a bound socket.
    const int bound = port == 0 ? http_->bind_to_any_port(address) : (http_->bind_to_port(address, port) ? port : -1);
    if (bound <= 0 || ::listen(listenSocket_, SOMAXCONN) != 0)
        return platform::Error{"cannot listen on " + address + ":" + std::to_string(port)};
    const bool v6 = address.find(':') != std::string::npos;
    baseUrl_ = "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(bound);
    // Set before the thread exists, so that its own `false` comes last. If the accept loop fails
    // at once, that ends the wait below.
    listening_ = true;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listening_ = false;
    });
    // The library ignores a stop that comes before its accept loop runs, so the server is
    // running before Start returns and a Stop right after it is never lost.
    while (listening_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Must precede the pruner thread, which would otherwise see the flag left by an earlier Stop
    // and quit. No lock is needed while no pruner runs.
    stopping_ = false;
    pruner_ = std::thread([this] { PruneOnSchedule(); });
    return bound;
}

// Does nothing when not started, so calling it again is harmless. It must not be called from a
// request handler: the last join waits for the workers, including that handler.
void BackendServer::Stop() {
    if (!thread_.joinable()) return;
    {
        // Changing the flag under the mutex keeps it from falling between the pruner's test and
        // its sleep, where the notification would be lost.
        std::lock_guard lock(pruneMutex_);
        stopping_ = true;
    }
    pruneWake_.notify_all();
    pruner_.join();
    http_->stop();
    thread_.join();
}

}  // namespace server
