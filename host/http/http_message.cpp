/*
 * Parses HTTP/1 request heads and writes response heads. parseRequestHead splits the head into
 * lines, reads the request line and the target as the dialect allows, then collects headers under
 * lowercase names and refuses repeats that two readers could take differently. contentLength then
 * reads the body length from the parsed request, and responseHead renders a Response with its
 * length, framing and connection headers. Faults are tagged Malformed or Ambiguous, both with the
 * same user-facing message and a technical detail.
 */
#include "host/http/http_message.h"

#include <algorithm>
#include <charconv>

#include "core/lan_request.h"
#include "core/percent_encoding.h"

namespace kaldeo::host::http {

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // Taking unsigned char in the lambda keeps bytes above 127 from reaching tolower as negative
    // values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 429: return "Too Many Requests";
        case 503: return "Service Unavailable";
        // Any status not listed is sent with its own number but the reason phrase of 500.
        default: return "Internal Server Error";
    }
}

constexpr std::pair<Method, std::string_view> methodTokens[] = {
    {Method::Get, "GET"},       {Method::Head, "HEAD"},       {Method::Post, "POST"},
    {Method::Put, "PUT"},       {Method::Delete, "DELETE"},   {Method::Options, "OPTIONS"},
};

}  // namespace

Method methodFromToken(std::string_view token) {
    for (const auto& [method, name] : methodTokens)
        if (name == token) return method;
    return Method::Other;
}

std::string_view methodName(Method method) {
    for (const auto& [known, name] : methodTokens)
        if (known == method) return name;
    // Method::Other has no token, so it gives "?".
    return "?";
}

std::optional<std::string_view> Request::header(std::string_view lowerCaseName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerCaseName) return value;
    return std::nullopt;
}

bool Request::keepAlive() const {
    const auto connection = header("connection");
    const std::string value = connection ? lowerCase(*connection) : "";
    // HTTP/1.0 closes unless asked to keep alive, and other versions keep alive unless asked to
    // close. The whole value is compared, so "keep-alive, upgrade" does not count as keep-alive.
    if (version == "HTTP/1.0") return value == "keep-alive";
    return value != "close";
}

namespace {

HeadError malformed(std::string detail) { return HeadError{HeadFault::Malformed, makeError("Requête HTTP invalide.", std::move(detail))}; }
HeadError ambiguous(std::string detail) { return HeadError{HeadFault::Ambiguous, makeError("Requête HTTP invalide.", std::move(detail))}; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of the request line, split at runs of blanks.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t pos = 0;
    // Example: "GET  /a   HTTP/1.1" gives three words whatever the number of blanks between them.
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos])) ++pos;
        if (pos > start) found.push_back(line.substr(start, pos - start));
    }
    return found;
}

// Sets the path and query of a request from its target, as the dialect decodes them.
std::optional<HeadError> readTarget(Request& request, std::string_view target, Dialect dialect) {
    const auto question = target.find('?');
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    // The Lan dialect accepts any target and decodes its path with decodeUrlComponent; in both
    // dialects the query is kept undecoded.
    if (dialect == Dialect::Lan) {
        request.path = decodeUrlComponent(target.substr(0, question));
        return std::nullopt;
    }
    if (target.empty() || target.front() != '/') return malformed("target is not an absolute path");
    auto path = percentDecoded(target.substr(0, question), PercentForm::Strict);
    // Strict decoding refuses bad escapes, and a NUL produced by decoding is refused as well.
    if (!path || path->find('\0') != std::string::npos) return malformed("bad percent-encoding");
    request.path = std::move(*path);
    return std::nullopt;
}

// A header that must not appear twice with different values, since two readers could pick
// different ones.
std::optional<HeadError> checkRepeat(const Request& request, const std::string& name, std::string_view value) {
    const auto earlier = request.header(name);
    if (!earlier) return std::nullopt;
    // A second Host is refused even with the same value, while Content-Length may repeat only with
    // an identical value.
    if (name == "host") return ambiguous("repeated Host header");
    if (name == "content-length" && *earlier != value) return ambiguous("conflicting Content-Length headers");
    return std::nullopt;
}

}  // namespace

std::variant<Request, HeadError> parseRequestHead(std::string_view head, Dialect dialect) {
    // A NUL anywhere in the head is refused before any parsing.
    if (head.find('\0') != std::string_view::npos) return ambiguous("NUL byte in the head");
    Request request;
    std::size_t pos = 0;
    const auto nextLine = [&] {
        auto end = head.find('\n', pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        // pos moves past the newline; on the last line it goes one past the size, which ends the
        // header loop.
        pos = end + 1;
        // Lines may end in LF or in CRLF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    const auto requestLine = words(nextLine());
    // A single word has no target. With only two words the version stays empty, which only the Lan
    // dialect accepts.
    if (requestLine.size() < 2) return malformed("request line without method or target");
    request.method = methodFromToken(requestLine[0]);
    if (requestLine.size() > 2) request.version = std::string(requestLine[2]);
    if (dialect == Dialect::Strict && (requestLine.size() != 3 || (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")))
        return malformed("unsupported version");
    if (auto fault = readTarget(request, requestLine[1], dialect)) return *fault;

    while (pos < head.size()) {
        const std::string_view line = nextLine();
        // Empty lines are skipped, so a blank line inside the head does not end the headers.
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            // Lan drops lines without a name, while Strict refuses them.
            if (dialect == Dialect::Lan) continue;
            return malformed("malformed header line");
        }
        // "Host :x" is refused: one reader could take the blank as part of the name and another
        // not.
        if (isBlank(line[colon - 1])) return ambiguous("blank before a header's colon");
        std::string name = lowerCase(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (auto fault = checkRepeat(request, name, value)) return *fault;
        request.headers.emplace_back(std::move(name), std::string(value));
    }
    return request;
}

Result<std::size_t> contentLength(const Request& request) {
    // Any Transfer-Encoding is refused, whatever its value, so the body length always comes from
    // Content-Length.
    if (request.header("transfer-encoding")) return makeError("Requête HTTP invalide.", "chunked bodies are not accepted");
    const auto header = request.header("content-length");
    if (!header) return std::size_t{0};
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(header->data(), header->data() + header->size(), length);
    // from_chars takes digits only, so "+5", " 5" and "5x" fail, as do an empty value and one too
    // large for size_t.
    if (error != std::errc() || end != header->data() + header->size() || header->empty())
        return makeError("Requête HTTP invalide.", "malformed Content-Length");
    return length;
}

std::string responseHead(const Response& response, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
    // A 304 has no body; a length there would be taken for that of the answer it stands for.
    if (response.status != 304) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // No answer of this host may be shown inside another site's page, where clicks could be
    // steered: both forms, for browsers that read only the older one.
    out += "Content-Security-Policy: frame-ancestors 'none'\r\nX-Frame-Options: DENY\r\n";
    // Whether the connection stays open is decided by the caller, usually from Request::keepAlive.
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    return out;
}

Response textResponse(int status, std::string body) {
    return Response{status, "text/plain; charset=utf-8", {}, std::move(body)};
}

Response jsonResponse(int status, std::string body) {
    // JSON answers carry no-store, so they are never cached.
    return Response{status, "application/json; charset=utf-8", {{"Cache-Control", "no-store"}}, std::move(body)};
}

}  // namespace kaldeo::host::http
