#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AppShell {

// A web origin: scheme, host and port, as parsed from a URL.
struct Origin {
    std::string scheme;  // lower case
    std::string host;    // lower case
    int port = -1;       // the scheme's default port when the URL names none

    bool operator==(const Origin&) const = default;
    std::string ToString() const;

    // The origin of an absolute URL; absent for text that is not one.
    static std::optional<Origin> Of(std::string_view url);
};

// The origins whose pages may send page messages and receive replies: the portal's origin plus
// configured extra origins. Origins are compared as parsed triples, never by text prefix.
class TrustedOrigins {
public:
    TrustedOrigins() = default;
    // Origins that do not parse are skipped; `Rejected()` lists them.
    TrustedOrigins(std::string_view portalUrl, const std::vector<std::string>& extraOrigins);

    bool IsTrusted(std::string_view pageUrl) const;
    const std::vector<Origin>& Origins() const { return m_origins; }
    const std::vector<std::string>& Rejected() const { return m_rejected; }

private:
    std::vector<Origin> m_origins;
    std::vector<std::string> m_rejected;
};

}  // namespace AppShell
