#include "platform/desktop/UrlOrigin.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace {
std::string lower(std::string sz) {
    std::transform(sz.begin(), sz.end(), sz.begin(), [](unsigned char c) { return std::tolower(c); });
    return sz;
}
int defaultPort(const std::string& szScheme) {
    if (szScheme == "http" || szScheme == "ws") return 80;
    if (szScheme == "https" || szScheme == "wss") return 443;
    return -1;
}
}  // namespace

std::optional<CUrlOrigin> CUrlOrigin::of(const std::string& szURL) {
    GUri* pUri = g_uri_parse(szURL.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!pUri) return std::nullopt;
    CUrlOrigin o;
    const char* szScheme = g_uri_get_scheme(pUri);
    const char* szHost = g_uri_get_host(pUri);
    if (szScheme) o.szScheme = lower(szScheme);
    if (szHost) o.szHost = lower(szHost);
    o.iPort = g_uri_get_port(pUri);
    // The scheme and host strings belong to pUri, so they are copied before this release.
    g_uri_unref(pUri);
    if (o.szHost.empty() || o.szScheme.empty()) return std::nullopt;
    if (o.iPort < 0) o.iPort = defaultPort(o.szScheme);
    if (o.iPort < 0) return std::nullopt;
    return o;
}

std::string CUrlOrigin::text() const {
    // Brackets keep an IPv6 host's colons apart from the port's: ::1 with 8765 gives [::1]:8765.
    std::string szShown = szHost.find(':') != std::string::npos ? "[" + szHost + "]" : szHost;
    std::string sz = szScheme + "://" + szShown;
    if (iPort != defaultPort(szScheme)) sz += ":" + std::to_string(iPort);
    return sz;
}

bool CUrlOrigin::isLoopback() const { return szHost == "localhost" || szHost == "::1" || szHost.rfind("127.", 0) == 0; }
