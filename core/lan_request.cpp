/*
 * Reads the parts of local-network requests that the server uses: body length, bearer token, query
 * parameters and the Host header. It also works out which embedded file a GET path names and which
 * IPv4 address to show. Every function depends only on its arguments and shares no state, so they
 * can be called in any order.
 */
#include "core/lan_request.h"

#include <algorithm>

#include "core/percent_encoding.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

std::string_view trimAscii(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// Valid sequences are copied byte for byte, and each sequence that decodeUtf8At rejects becomes
// one U+FFFD.
std::string validUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(bytes, pos);
        if (code == 0xFFFFFFFF) appendUtf8(out, 0xFFFD);
        else out.append(bytes.substr(start, pos - start));
    }
    return out;
}

std::size_t lanContentLength(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return 0;
    std::uint64_t length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return 0;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying, so a value longer than 64 bits, such as twenty nines, gives
        // 0 instead of wrapping around.
        if (length > (UINT64_MAX - digit) / 10) return 0;
        length = length * 10 + digit;
    }
    // Lengths that fit in 64 bits but exceed maxLanBodyBytes are capped, not refused.
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, maxLanBodyBytes));
}

std::string bearerToken(std::string_view authorization) {
    // "BEARER " and other spellings give "". "Bearer " on its own gives an empty token.
    if (authorization.size() <= 6) return {};
    const std::string_view scheme = authorization.substr(0, 7);
    if (scheme != "Bearer " && scheme != "bearer ") return {};
    return std::string(trimAscii(authorization.substr(7)));
}

std::string decodeUrlComponent(std::string_view text) { return validUtf8(*percentDecoded(text, PercentForm::Form)); }

std::optional<std::string_view> queryParameter(std::string_view query, std::string_view name) {
    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        // Names are compared undecoded. A pair with no "=" yields an empty value, and an empty
        // query matches an empty name.
        if (pair.substr(0, equals) == name) return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

std::string withWifiHostMarker(std::string_view index) {
    constexpr std::string_view headEnd = "</head>";
    if (index.find(headEnd) == std::string_view::npos) return std::string(wifiHostMarker) + std::string(index);
    std::string out;
    out.reserve(index.size() + wifiHostMarker.size());
    std::size_t from = 0;
    // The search resumes after each "</head>" it copies, so the marker is added once per
    // occurrence.
    for (auto at = index.find(headEnd); at != std::string_view::npos; at = index.find(headEnd, from)) {
        out.append(index.substr(from, at - from)).append(wifiHostMarker).append(headEnd);
        from = at + headEnd.size();
    }
    out.append(index.substr(from));
    return out;
}

UiTarget uiTarget(std::string_view path) {
    constexpr std::string_view joinPage = "/rejoindre-equipe";
    // The application page is returned for the root, the join page and any path below it, and for
    // any last segment without a dot. "/assets/app.js" gives File "assets/app.js".
    if (path == "/" || path == joinPage || path.substr(0, joinPage.size() + 1) == "/rejoindre-equipe/") return {};
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string_view::npos) return {};
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // Any "..", even one inside a name such as "a..b", is refused.
    if (path.find("..") != std::string_view::npos) return {UiTarget::Kind::Refused, {}};
    return {UiTarget::Kind::File, std::string(path)};
}

std::string dottedAddress(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." + std::to_string((address >> 8) & 255) +
           "." + std::to_string(address & 255);
}

std::string chooseLocalAddress(const std::vector<std::uint32_t>& candidates) {
    for (const std::uint32_t address : candidates) {
        const bool loopback = (address >> 24) == 127;
        // Compares the top 16 bits with 169.254.
        const bool linkLocal = (address >> 16) == ((169u << 8) | 254u);
        if (!loopback && !linkLocal && address != 0) return dottedAddress(address);
    }
    return "127.0.0.1";
}

std::vector<std::string> acceptedHosts(const std::vector<std::string>& names, std::uint16_t port) {
    std::vector<std::string> accepted;
    for (const std::string& name : names) {
        std::string host = asciiLowerCase(name) + ":" + std::to_string(port);
        // Names differing only in ASCII case become one entry, so "Host" and "host" appear once.
        if (std::find(accepted.begin(), accepted.end(), host) == accepted.end()) accepted.push_back(std::move(host));
    }
    return accepted;
}

bool isAcceptedHost(std::optional<std::string_view> host, const std::vector<std::string>& accepted) {
    if (!host) return true;
    return std::find(accepted.begin(), accepted.end(), asciiLowerCase(*host)) != accepted.end();
}

}  // namespace kaldeo
