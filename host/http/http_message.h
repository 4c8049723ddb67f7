#pragma once
// HTTP/1.1 messages as this host reads and writes them: a request head parsed from text, a
// response serialised with its length.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"
#include "host/http/received_file.h"

namespace kaldeo::host::http {

// How strictly a surface reads a request. Both refuse with 400 the heads that two readers could
// understand differently (a repeated Host, differing Content-Length values, a blank before a
// header's colon, NUL bytes).
enum class Dialect {
    // Serve mode: the version is required, every header line has a colon, the path's escapes must
    // be valid, connections may be kept alive; a malformed head is answered 400.
    Strict,
    // Local-network server: only the method and the target are required, lines without a colon
    // are ignored, the path is decoded leniently ("+" is a space, invalid UTF-8 replaced); a
    // malformed head is closed without an answer, and every answer closes the connection.
    Lan,
};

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
    std::shared_ptr<ReceivedFile> bodyFile;  // the body, when it went to a file (then `body` is empty)
    std::string bodyFileError;               // why a body meant for a file is not there (French)
    std::string remoteAddress;  // the peer's IPv4 address as dotted text

    std::optional<std::string_view> header(std::string_view lowerCaseName) const;
    bool keepAlive() const;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Why a head was not accepted.
enum class HeadFault {
    Malformed,  // no method or target, or (strict) an unreadable line
    Ambiguous,  // readable, but refused: answered 400 by every surface
};

struct HeadError {
    HeadFault fault;
    Error error;
};

// Parses the request line and headers (the text before the blank line).
std::variant<Request, HeadError> parseRequestHead(std::string_view head, Dialect dialect);

// Content-Length of a request: 0 when absent, an error when malformed or chunked.
Result<std::size_t> contentLength(const Request& request);

// Status line and headers, Content-Length and the refusal to be framed included, up to the blank
// line that precedes the body.
std::string responseHead(const Response& response, bool keepAlive);

// The request is the handler's to take apart: a handler may move a large body out instead of
// holding it until the answer has been sent.
using Handler = std::function<Response(Request&)>;

Response textResponse(int status, std::string body);
Response jsonResponse(int status, std::string body);

}  // namespace kaldeo::host::http
