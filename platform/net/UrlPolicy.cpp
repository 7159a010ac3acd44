/*
 * Decides whether a URL may be fetched and hands back its parts. Check lets curl parse the text,
 * tests the scheme, the host and the loopback rule on curl's parts, and returns them with the
 * normalised URL as a Target. Callers should go on with that URL, not with their own text.
 */
#include "platform/net/UrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace platform::net {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    // curl allocates the text, so it is copied and freed; a missing part comes back as an empty
    // string.
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
    std::string value(text);
    curl_free(text);
    return value;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

bool UrlPolicy::IsLoopbackHost(std::string_view host) {
    if (Lower(host) == "localhost") return true;
    std::string address(host);
    // curl keeps the brackets of an IPv6 host, but inet_pton takes the address without them:
    // "[::1]" becomes "::1".
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
        in6_addr v6{};
        return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    in_addr v4{};
    return inet_pton(AF_INET, address.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

Result<UrlPolicy::Target> UrlPolicy::Check(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return Error{"out of memory parsing a URL"};
    const std::string text(url);
    // c_str() would end at a NUL, and curl would judge a shorter URL than the caller passed.
    if (text.find('\0') != std::string::npos) return Error{"the URL holds a NUL character"};
    if (const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK)
        return Error{"the URL \"" + text + "\" is not valid: " + curl_url_strerror(rc)};

    Target target;
    target.scheme = Lower(Part(parsed.get(), CURLUPART_SCHEME));
    target.host = Part(parsed.get(), CURLUPART_HOST);
    target.port = Part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    target.url = Part(parsed.get(), CURLUPART_URL);
    if (target.scheme != "http" && target.scheme != "https")
        return Error{"the URL \"" + text + "\" uses the scheme \"" + target.scheme +
                     "\"; only http and https are allowed"};
    if (target.host.empty()) return Error{"the URL \"" + text + "\" names no host"};
    if (target.scheme == "http" && !IsLoopbackHost(target.host))
        return Error{"plain http is allowed only to this machine; use https for \"" + text + "\""};
    return target;
}

}  // namespace platform::net
