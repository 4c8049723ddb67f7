/*
 * Reads the host's answer to a native command from the "reponse" object of a message into a
 * CommandAnswer; readValue lets message decoding fill an answer member through the same path.
 */
#include "app/bridge/command_answer.h"

namespace kaldeo::bridge {

std::optional<CommandAnswer> decodeCommandAnswer(const Json& message) {
    const Json* answer = objectAt(message, "reponse");
    if (!answer) return std::nullopt;
    // A missing or non-boolean "ok" means the message carries no answer.
    const auto ok = booleanAt(*answer, "ok");
    if (!ok) return std::nullopt;
    CommandAnswer decoded;
    decoded.ok = *ok;
    if (const Json* result = member(*answer, "resultat")) decoded.resultat = *result;
    // A failure that has no "erreur" gets the generic text; a success has an empty error by
    // default.
    decoded.erreur = textOr(*answer, "erreur", decoded.ok ? "" : "L'hôte n'a pas pu exécuter l'opération.");
    decoded.message = textOr(*answer, "message");
    decoded.conflit = booleanOr(*answer, "conflit", false);
    // "contexte" is read from the message itself, beside "reponse", not from inside the answer.
    if (const Json* context = member(message, "contexte")) decoded.contexte = *context;
    return decoded;
}

// The key is ignored because the answer is always read from "reponse".
bool readValue(const Json& message, std::string_view, CommandAnswer& out) {
    auto answer = decodeCommandAnswer(message);
    if (!answer) return false;
    out = std::move(*answer);
    return true;
}

}  // namespace kaldeo::bridge
