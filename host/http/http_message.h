#pragma once
// HTTP/1.1 messages as this host reads and writes them: a request head parsed from text, a
// response serialised with its length.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace kaldeo::host::http {

inline constexpr std::size_t maxHeadBytes = 16 * 1024;

// The methods this host routes; any other token is Other and is never routed.
enum class Method { Get, Head, Post, Put, Delete, Options, Other };

Method methodFromToken(std::string_view token);
std::string_view methodName(Method method);

struct Request {
    Method method = Method::Other;
    std::string path;   // percent-decoded, without the query
    std::string query;  // after "?", as received
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;

    std::optional<std::string_view> header(std::string_view lowerCaseName) const;
    bool keepAlive() const;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Parses the request line and headers (the text before the blank line).
Result<Request> parseRequestHead(std::string_view head);

// Content-Length of a request: 0 when absent, an error when malformed or chunked.
Result<std::size_t> contentLength(const Request& request);

// Status line, headers (with Content-Length) and, unless `headOnly`, the body.
std::string serializeResponse(const Response& response, bool headOnly, bool keepAlive);

using Handler = std::function<Response(const Request&)>;

Response textResponse(int status, std::string body);
Response jsonResponse(int status, std::string body);

}  // namespace kaldeo::host::http
