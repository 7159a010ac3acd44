// brightbrush-server: the backend and support site as its own process.
//   brightbrush-server --listen ADDR:PORT --db FILE|postgresql://... [--documents DIR] [--host-path /bxp]
//                      [--trusted-proxy ADDR[/BITS]]... [--proxy-header X-Forwarded-For|Forwarded]
// A port another server listens on is refused ("cannot listen on ...", exit status 1). The
// documents folder (version.json, kiyaku/<locale>/terms.txt|privacy.txt) is put into the
// store at start, so editing the files and restarting publishes them. Stops on SIGINT or SIGTERM.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/BackendServer.h"
#include "server/SupportDocuments.h"

namespace {

// The documents installed beside the program (<prefix>/share/brightbrush/assets/Support for
// <prefix>/bin/brightbrush-server), else those of the pack built with it.
std::string DefaultDocuments() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = exe.parent_path().parent_path() / "share" / "brightbrush" / "assets" / "Support";
        if (std::filesystem::is_directory(installed, error)) return installed.string();
    }
    return BB_SERVER_DOCUMENTS_DIR;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: brightbrush-server --listen ADDR:PORT --db FILE|postgresql://... [--documents DIR] [--host-path PATH]\n"
        "                          [--trusted-proxy ADDR[/BITS]]... [--proxy-header X-Forwarded-For|Forwarded]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Bodies of up to 4 MB are read on any of the worker threads. glibc raises its mmap threshold
    // each time such a block is freed, after which they come from each thread's own heap and stay
    // with the process: bursts of large bodies left hundreds of megabytes held. A fixed threshold
    // maps every large block on its own and hands it back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    std::string listen, db, documents = DefaultDocuments();
    std::vector<std::string> proxies;
    auto proxyHeader = server::TrustedProxies::Header::X_FORWARDED_FOR;
    server::BackendServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--listen") listen = value;
        else if (arg == "--db") db = value;
        else if (arg == "--documents") documents = value;
        else if (arg == "--host-path") options.hostPath = value;
        else if (arg == "--trusted-proxy") proxies.push_back(value);
        else if (arg == "--proxy-header") {
            const auto header = server::TrustedProxies::HeaderNamed(value);
            if (!header) return Usage();
            proxyHeader = *header;
        } else return Usage();
    }
    auto trusted = server::TrustedProxies::Parse(proxies, proxyHeader);
    if (!trusted) return std::fprintf(stderr, "--trusted-proxy: %s\n", trusted.error().c_str()), 2;
    options.proxies = std::move(trusted.value());
    const size_t colon = listen.rfind(':');
    if (listen.empty() || db.empty() || colon == std::string::npos) return Usage();
    std::string address = listen.substr(0, colon);
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    int port = 0;
    try {
        port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
        return Usage();
    }

    auto store = server::OpenServerStore(db);
    if (!store) return std::fprintf(stderr, "%s\n", store.error().c_str()), 1;
    auto pages = server::LoadSupportDocuments(documents);
    if (!pages) return std::fprintf(stderr, "%s\n", pages.error().c_str()), 1;
    for (const auto& [name, body] : pages.value()) {
        if (auto status = store.value()->PutDocument(name, body); !status)
            return std::fprintf(stderr, "%s\n", status.error().c_str()), 1;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::BackendServer backend(std::move(store.value()), options);
    auto bound = backend.Start(address, port);
    if (!bound) return std::fprintf(stderr, "%s\n", bound.error().c_str()), 1;
    std::printf("listening on %s (support documents at %s)\n", backend.BaseUrl().c_str(), backend.SupportUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    backend.Stop();
    return 0;
}
