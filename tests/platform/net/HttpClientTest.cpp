/*
 * Runs HttpClient against an httplib server on a loopback port and checks what its callbacks
 * receive. The fixture binds the test thread as the main thread, starts the server on a thread of
 * its own and gathers results in one vector, which needs no lock because the callbacks run on the
 * test thread while it pumps MainThread. The slow handler waits at a gate, so a test decides
 * whether an answer can come at all. Teardown has to open that gate before it can stop the server
 * and join its thread.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/MainThread.h"

using platform::MainThread;
using platform::net::HttpClient;
using platform::net::HttpErrorKind;
using platform::net::HttpRequest;
using platform::net::HttpRequestHandle;
using platform::net::HttpResult;

namespace {

// A gate the server's slow handlers wait at until the test opens it.
class Gate {
public:
    // Nothing closes the gate again, so a second call is harmless. TearDown makes one after the
    // abort test has already opened it.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakes and also a gate opened before the handler got here.
        // Without it, such a handler would wait for a notification that has already been sent.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// googletest makes a new fixture object for each test, so port, gate and results start afresh.
// Some handlers and the callbacks from Collect capture this object and may run only while it is
// alive.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any request is sent, because the callbacks check that they run on the
        // thread bound here.
        MainThread::BindToCurrentThread();
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hello there", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // The token, the content type and the extra header are tested together, so a 200
            // proves that all three arrived and a 401 that at least one did not.
            if (req.get_header_value("Authorization") != "Bearer secret-token" ||
                req.get_header_value("Content-Type") != "application/json" ||
                req.get_header_value("X-Client") != "tests") {
                res.status = 401;
                return;
            }
            res.set_content(req.body, "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Keeps the request unanswered until the gate opens; tests that want a timeout or an
            // abort leave it shut.
            gate_.Wait();
            res.set_content("late", "text/plain");
        });
        server_.Get("/to-remote",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("http://example.com/"); });
        server_.Get("/to-ftp",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
        server_.Post("/to-other-origin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/whoami", 303);
        });
        server_.Get("/to-same-origin",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/whoami"); });
        server_.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the credentials back as the body, which lets a test see whether they survived
            // a redirect.
            res.set_content(req.has_header("Authorization") ? req.get_header_value("Authorization") : "anonymous",
                            "text/plain");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The port is known before the server thread starts, so Url() gives usable addresses as
        // soon as SetUp returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    void TearDown() override {
        // The order matters. A handler still waiting at the gate would keep the server from
        // finishing, so the gate opens first. httplib's stop() has no effect on a server that is
        // not running yet, so the loop waits for a thread that may only just have started;
        // otherwise the join could wait forever.
        gate_.Open();
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
        // Callbacks still queued write to results_, so they run now, while the fixture exists, and
        // are not left over for the next test.
        MainThread::RunPending();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Runs main-thread work until `results` holds `count` results; callbacks only ever run here.
    static bool PumpUntil(const std::vector<HttpResult>& results, size_t count) {
        // The ten seconds only bound a hang: the loop ends as soon as enough results are in, and a
        // lost callback becomes a failed assertion instead of a test that never returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (results.size() < count && std::chrono::steady_clock::now() < deadline) {
            MainThread::RunPending();
            std::this_thread::yield();
        }
        // Compares for equality, so a surplus callback delivered by the last pump fails the test
        // too.
        return results.size() == count;
    }

    HttpClient::Callback Collect() {
        // Requests sharing this vector appear in the order of delivery, which need not be the
        // order of sending. Tests with several requests in flight must not tie an index to a
        // request.
        return [this](const HttpResult& result) {
            EXPECT_TRUE(MainThread::IsMainThread());
            results_.push_back(result);
        };
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    Gate gate_;
    std::vector<HttpResult> results_;
};

// A loopback port that was free a moment ago and has no listener.
int UnusedPort() {
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads the choice back
    // in network byte order. The socket never listens, so after the close a connection to that
    // port is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

HttpClient::Options ShortTimeouts() {
    HttpClient::Options options;
    options.connectTimeout = std::chrono::milliseconds(500);
    // This is the limit a request to /slow runs into: the connection is made at once, and then no
    // answer comes.
    options.totalTimeout = std::chrono::milliseconds(300);
    return options;
}

}  // namespace

TEST_F(HttpClientTest, GetReturnsStatusBodyAndHeadersOnTheMainThread) {
    HttpClient client;
    client.Get(Url("/hello"), Collect());
    client.Get(Url("/missing"), Collect());
    ASSERT_TRUE(PumpUntil(results_, 2));
    for (const HttpResult& result : results_) {
        ASSERT_TRUE(result) << result.error().message;
        // Either request may finish first, so each result is recognised by its status and not by
        // its index.
        if (result.response().statusCode == 200) {
            EXPECT_EQ(result.response().body, "hello there");
            EXPECT_EQ(result.response().Header("x-answer"), "42");
        } else {
            EXPECT_EQ(result.response().statusCode, 404);  // an error status is still a response
            EXPECT_EQ(result.response().body, "no such page");
        }
    }
}

TEST_F(HttpClientTest, PostJsonSendsBodyBearerTokenAndHeaders) {
    HttpClient client;
    client.PostJson(Url("/echo"), R"({"migrationId":"1234"})", Collect(), {{"X-Client", "tests"}}, "secret-token");
    client.PostJson(Url("/echo"), "{}", Collect(), {{"X-Client", "tests"}});  // no token: refused by the server
    ASSERT_TRUE(PumpUntil(results_, 2));
    std::vector<long> statuses;
    for (const HttpResult& result : results_) {
        ASSERT_TRUE(result);
        statuses.push_back(result.response().statusCode);
        if (result.response().statusCode == 200) {
            EXPECT_EQ(result.response().body, R"({"migrationId":"1234"})");
        }
    }
    // Sorting makes the comparison independent of which answer came first.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<long>{200, 401}));
}

TEST_F(HttpClientTest, ASlowServerRunsIntoTheTotalTimeout) {
    HttpClient client(ShortTimeouts());
    const auto started = std::chrono::steady_clock::now();
    client.Get(Url("/slow"), Collect());
    ASSERT_TRUE(PumpUntil(results_, 1));
    ASSERT_FALSE(results_[0]);
    EXPECT_EQ(results_[0].error().kind, HttpErrorKind::TIMEOUT);
    // Two seconds leave a busy machine ample room above the 300 ms limit, yet show that something
    // shorter than PumpUntil's own deadline ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(HttpClientTest, AbortGivesExactlyOneAbortedCallback) {
    HttpClient client;
    HttpRequestHandle running = client.Get(Url("/slow"), Collect());
    // The gate is still shut, so the server cannot have answered and the abort is the only way
    // this request can end.
    running.Abort();
    // A second abort must not add a second callback; the exact counts here and at the end of the
    // test would show it.
    running.Abort();
    ASSERT_TRUE(PumpUntil(results_, 1));
    ASSERT_FALSE(results_[0]);
    EXPECT_EQ(results_[0].error().kind, HttpErrorKind::ABORTED);
    EXPECT_TRUE(running.IsFinished());

    // Finished on the network thread but not yet delivered: the abort still wins.
    gate_.Open();
    HttpRequestHandle answered = client.Get(Url("/hello"), Collect());
    while (MainThread::PendingCount() == 0) std::this_thread::yield();
    // The loop above waits without pumping. A nonzero count means the result is queued while its
    // callback has not run, which is the moment at which an abort must still replace a good
    // answer.
    answered.Abort();
    ASSERT_TRUE(PumpUntil(results_, 2));
    EXPECT_EQ(results_[1].error().kind, HttpErrorKind::ABORTED);
    // Gives a stray extra callback the chance to run before the results are counted for the last
    // time.
    MainThread::RunPending();
    EXPECT_EQ(results_.size(), 2u);
}

TEST_F(HttpClientTest, ClosingTheClientAbortsWhatIsStillRunning) {
    {
        // The inner scope destroys the client while both requests are held at the gate. The
        // results are awaited only after that, so both callbacks must still be delivered once the
        // client is gone.
        HttpClient client;
        client.Get(Url("/slow"), Collect());
        client.Get(Url("/slow"), Collect());
    }
    ASSERT_TRUE(PumpUntil(results_, 2));
    for (const HttpResult& result : results_) EXPECT_EQ(result.error().kind, HttpErrorKind::ABORTED);
}

TEST_F(HttpClientTest, RefusedUrlsAndRedirectsNeverLeaveTheMachine) {
    HttpClient client;
    // The first three addresses are refused as they stand. The two redirects start from an allowed
    // loopback address and must be refused at the second hop. The loop visits allowed addresses
    // only, so it has to end as a connection error and not as a refusal.
    struct Case {
        std::string url;
        HttpErrorKind kind;
    } cases[] = {
        {"http://example.com/bxp/version.json", HttpErrorKind::REFUSED_URL},
        {"ftp://127.0.0.1/file", HttpErrorKind::REFUSED_URL},
        {"file:///etc/passwd", HttpErrorKind::REFUSED_URL},
        {Url("/to-remote"), HttpErrorKind::REFUSED_URL},
        {Url("/to-ftp"), HttpErrorKind::REFUSED_URL},
        {Url("/loop"), HttpErrorKind::CONNECTION},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that index 0 and the count of 1 refer to this request alone.
        results_.clear();
        client.Get(c.url, Collect());
        ASSERT_TRUE(PumpUntil(results_, 1)) << c.url;
        ASSERT_FALSE(results_[0]) << c.url;
        EXPECT_EQ(results_[0].error().kind, c.kind) << c.url << ": " << results_[0].error().message;
    }
}

TEST_F(HttpClientTest, BearerTokenFollowsRedirectsOnlyWithinItsOrigin) {
    HttpClient client;
    // This redirect names only a path, so scheme, host and port stay the same and the token may go
    // along.
    client.Get(Url("/to-same-origin"), Collect(), {}, "tok");
    ASSERT_TRUE(PumpUntil(results_, 1));
    ASSERT_TRUE(results_[0]);
    EXPECT_EQ(results_[0].response().body, "Bearer tok");

    // A 303 to another origin turns the POST into a GET and drops the credentials.
    client.PostJson(Url("/to-other-origin"), "{}", Collect(), {{"Authorization", "Basic abc"}}, "tok");
    ASSERT_TRUE(PumpUntil(results_, 2));
    ASSERT_TRUE(results_[1]) << results_[1].error().message;
    EXPECT_EQ(results_[1].response().statusCode, 200);
    // Covers the explicit Authorization header as well as the token: had either been passed on,
    // /whoami would have returned it here.
    EXPECT_EQ(results_[1].response().body, "anonymous");
}

TEST_F(HttpClientTest, UnsafeHeadersAndUnreachableServersAreErrors) {
    HttpClient client(ShortTimeouts());
    // A line break in a value or token would start a header line of its own, and a header name may
    // not contain a space. The address is good in all three requests, so only the header can be
    // the reason for the error.
    HttpRequest injected;
    injected.url = Url("/hello");
    injected.headers = {{"X-Note", "a\r\nX-Evil: 1"}};
    client.Send(injected, Collect());
    client.Get(Url("/hello"), Collect(), {}, "tok\nen");
    client.Get(Url("/hello"), Collect(), {{"Bad Name", "x"}});
    ASSERT_TRUE(PumpUntil(results_, 3));
    for (const HttpResult& result : results_) EXPECT_EQ(result.error().kind, HttpErrorKind::INVALID_REQUEST);

    // A port nobody listens on.
    results_.clear();
    const int closedPort = UnusedPort();
    client.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", Collect());
    ASSERT_TRUE(PumpUntil(results_, 1));
    ASSERT_FALSE(results_[0]);
    // Loopback refuses a closed port immediately, so the error is a failed connection and not one
    // of the short timeouts.
    EXPECT_EQ(results_[0].error().kind, HttpErrorKind::CONNECTION);
}

// Sets an environment variable for one scope, or unsets it with nullptr.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the setenv or unsetenv that follows may invalidate the
        // pointer from getenv. old_ stays empty if the variable was not set, which the destructor
        // keeps apart from a variable set to empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST_F(HttpClientTest, PlainHttpNeverGoesThroughAProxyFromTheEnvironment) {
    httplib::Server proxy;
    // Counted on a server thread and read on the test thread, hence atomic.
    std::atomic<int> proxied{0};
    // The pattern matches any path, so a GET sent through the proxy would be counted and answered
    // with a body that differs from that of /hello.
    proxy.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++proxied;
        res.set_content("from the proxy", "text/plain");
    });
    const int proxyPort = proxy.bind_to_any_port("127.0.0.1");
    ASSERT_GT(proxyPort, 0);
    std::thread proxyThread([&] { proxy.listen_after_bind(); });
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxyPort);
    {
        ScopedEnv httpProxy("http_proxy", proxyUrl.c_str());
        ScopedEnv allProxy("ALL_PROXY", proxyUrl.c_str());
        ScopedEnv noProxy("no_proxy", nullptr);
        ScopedEnv noProxyUpper("NO_PROXY", nullptr);
        HttpClient client;
        client.Get(Url("/hello"), Collect());
        ASSERT_TRUE(PumpUntil(results_, 1));
    }
    while (!proxy.is_running()) std::this_thread::yield();
    proxy.stop();
    proxyThread.join();
    ASSERT_TRUE(results_[0]) << results_[0].error().message;
    EXPECT_EQ(results_[0].response().body, "hello there");
    EXPECT_EQ(proxied, 0);
}

TEST_F(HttpClientTest, AServerThatNeverAcceptsRunsIntoTheConnectTimeout) {
    // A listener whose accept queue is full: the kernel drops further connection attempts, so the
    // handshake never completes.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Linux still lets one connection wait with a backlog of 0, so the three fillers below are
    // more than enough to fill the queue.
    ASSERT_EQ(listen(listener, 0), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a blocking connect would hang here itself once the queue is full.
        // Its return value says nothing useful, as the call normally just reports that it is in
        // progress.
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }

    HttpClient::Options options;
    options.connectTimeout = std::chrono::milliseconds(300);
    // Far above the connect limit, so the time taken shows which limit applied. If only this one
    // worked, PumpUntil would give up after its ten seconds.
    options.totalTimeout = std::chrono::seconds(20);
    HttpClient client(options);
    const auto started = std::chrono::steady_clock::now();
    client.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", Collect());
    ASSERT_TRUE(PumpUntil(results_, 1));
    const auto took = std::chrono::steady_clock::now() - started;
    for (int filler : fillers) close(filler);
    close(listener);
    ASSERT_FALSE(results_[0]);
    EXPECT_EQ(results_[0].error().kind, HttpErrorKind::TIMEOUT) << results_[0].error().message;
    // The lower bound, 50 ms under the limit, shows that the request really waited and did not
    // fail at once.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3)) << "the connect limit, not the total one, ended it";
}
