#pragma once
// How the team API answers: compact JSON bodies, refusals as {"ok": false, "erreur": message}.
#include <string>

#include "core/json_access.h"
#include "host/http/http_message.h"
#include "host/lan/sessions.h"

namespace kaldeo::host::lan {

inline constexpr const char* jsonMediaType = "application/json; charset=utf-8";

http::Response jsonAnswer(int status, const Json& body);
// The same for a body already written as JSON text.
http::Response jsonTextAnswer(int status, std::string text);
http::Response refusal(int status, const std::string& message);
http::Response refusal(const ApiRefusal& refused);

// A request body as an object: an empty or malformed body is an empty object; a body nested deeper
// than the JSON limit is refused.
std::variant<Json, ApiRefusal> requestObject(const http::Request& request);

}  // namespace kaldeo::host::lan
