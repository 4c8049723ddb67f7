/*
 * Builds every team API answer: each JSON body is dumped to text and sent with no-store caching,
 * refusals share one error shape, and requestObject turns any request body into an object or a
 * depth refusal.
 */
#include "host/lan/team_answers.h"

namespace kaldeo::host::lan {

http::Response jsonAnswer(int status, const Json& body) { return jsonTextAnswer(status, dumpJson(body)); }

http::Response jsonTextAnswer(int status, std::string text) {
    // "no-store" keeps answers that carry tokens and data out of caches.
    return http::Response{status, jsonMediaType, {{"Cache-Control", "no-store"}}, std::move(text)};
}

http::Response refusal(int status, const std::string& message) { return jsonAnswer(status, Json{{"ok", false}, {"erreur", message}}); }

http::Response refusal(const ApiRefusal& refused) { return refusal(refused.status, refused.message); }

std::variant<Json, ApiRefusal> requestObject(const http::Request& request) {
    if (exceedsJsonDepth(request.body)) return ApiRefusal{400, "JSON refusé : plus de 64 niveaux d'imbrication."};
    auto parsed = parseJson(request.body);
    // A body that does not parse, or parses to a non-object, reads as an empty object, so its
    // fields fall back to their defaults.
    if (!parsed || !parsed->is_object()) return Json::object();
    return std::move(*parsed);
}

}  // namespace kaldeo::host::lan
