/*
 * Turns the runtime's message for an HttpRequest into an HttpAnswer. The message codec fills an
 * HttpAnswer field through readValue, which uses the same decoding.
 */
#include "app/bridge/http_answer.h"

namespace kaldeo::bridge {

std::optional<HttpAnswer> decodeHttpAnswer(const Json& message) {
    const Json* answer = objectAt(message, "reponse");
    if (!answer) return std::nullopt;
    const auto status = integerAt(*answer, "statut");
    // Without a readable "statut" the whole message is rejected, not decoded with a zero status.
    if (!status) return std::nullopt;
    HttpAnswer decoded;
    decoded.statut = static_cast<int>(*status);
    decoded.json = booleanOr(*answer, "json", false);
    decoded.etag = textOr(*answer, "etag");
    // A body that is absent or not an object leaves resultat as its default empty object.
    if (const Json* body = member(*answer, "resultat"); body && body->is_object()) decoded.resultat = *body;
    if (const Json* context = member(message, "contexte")) decoded.contexte = *context;
    return decoded;
}

// The key is ignored: the answer is always read from the message's "reponse".
bool readValue(const Json& message, std::string_view, HttpAnswer& out) {
    auto answer = decodeHttpAnswer(message);
    if (!answer) return false;
    out = std::move(*answer);
    return true;
}

}  // namespace kaldeo::bridge
