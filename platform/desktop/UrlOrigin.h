// Origins of addresses, as the web's same-origin rule compares them:
// scheme, host and port, the port written only when it is not the scheme's
// default ("http://127.0.0.1:8765", "https://example.com").
// Thread-compatible (pure functions).
#pragma once

#include <optional>
#include <string>

class CUrlOrigin {
public:
    std::string szScheme;  // lower case
    std::string szHost;    // lower case, IPv6 without brackets
    int iPort = 0;         // explicit or the scheme's default

    // None for an address without a host (about:blank, data:, file:) or one
    // that does not parse.
    static std::optional<CUrlOrigin> of(const std::string& szURL);

    // "scheme://host[:port]"
    std::string text() const;
    bool operator==(const CUrlOrigin& o) const {
        return szScheme == o.szScheme && szHost == o.szHost && iPort == o.iPort;
    }
    // Whether the host is this machine's loopback (localhost, 127.x, ::1).
    bool isLoopback() const;
};
