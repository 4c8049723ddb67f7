#pragma once
// How the local-network server reads the parts of a request it cares about, and which file of the
// interface a path names. Pure rules, so that each form a client may send is tested as a table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo {

// Largest request body the local-network server reads.
inline constexpr std::size_t maxLanBodyBytes = 4 * 1024 * 1024;
// Largest body of the routes that need no session (sign-in, joining, sign-out).
inline constexpr std::size_t maxLanUnsignedBodyBytes = 16 * 1024;

// Content-Length as the server reads it: an optional "+" and decimal digits; anything else (empty,
// a lone sign, another character, more than 64 bits) is 0; capped at maxLanBodyBytes.
std::size_t lanContentLength(std::string_view value);

// The token of an Authorization value "Bearer {token}" or "bearer {token}", trimmed; "" for any
// other value.
std::string bearerToken(std::string_view authorization);

// Percent-decoding of an address component: "%" and two hexadecimal digits give that byte, "+"
// gives a space, other bytes stay; the result is read as UTF-8, invalid sequences replaced by
// U+FFFD.
std::string decodeUrlComponent(std::string_view text);

// The bytes read as UTF-8, invalid sequences replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

// The undecoded value of the first "name=value" pair of a query whose name is exactly `name`.
std::optional<std::string_view> queryParameter(std::string_view query, std::string_view name);

// The element telling the page it was served by the team host.
inline constexpr std::string_view wifiHostMarker = R"(<meta name="kaldeo-wifi-host" content="1" />)";

// The page with the marker before every "</head>", or in front of it all when it has none.
std::string withWifiHostMarker(std::string_view index);

// What a GET path asks the server for: the application page, an embedded file (its path without
// the leading "/"), or nothing it may serve (a path containing "..").
struct UiTarget {
    enum class Kind { Page, File, Refused } kind = Kind::Page;
    std::string file;
};
UiTarget uiTarget(std::string_view path);

// IPv4 addresses in host byte order. The address other devices of the network can reach: the first
// candidate that is neither a loopback, 0.0.0.0 nor a link-local (169.254.0.0/16) address, as
// dotted text; "127.0.0.1" when none is.
std::string chooseLocalAddress(const std::vector<std::uint32_t>& candidates);

std::string dottedAddress(std::uint32_t address);

// The Host values the server answers: each of `names` (this machine's addresses and names) with
// the bound port, in lower case. Any other value may be a page of another site whose name was
// pointed at this machine, and is refused.
std::vector<std::string> acceptedHosts(const std::vector<std::string>& names, std::uint16_t port);

// Whether a request's Host header is one of `accepted`, letter case aside. A request without one
// is answered: every browser sends it, so its absence tells of a program that could name this
// machine just as well.
bool isAcceptedHost(std::optional<std::string_view> host, const std::vector<std::string>& accepted);

}  // namespace kaldeo
