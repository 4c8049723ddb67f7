/*
 * Reads a change request from its JSON object and writes one back, mapping each ChangeType to its
 * text code through one shared table so both directions agree. readChangeRequest checks the common
 * keys first, then the key the type needs, and answers with the first problem found.
 * changeRequestJson writes only the optional members that hold a value, and changeToSend puts the
 * force flag on that JSON.
 */
#include "core/change_request.h"

#include <array>
#include <utility>

namespace kaldeo {
namespace {

// One row per enum value, searched by both codeOf and typeOf; a ChangeType without a row here
// writes an empty type code and cannot be read back.
constexpr std::array<std::pair<ChangeType, std::string_view>, 3> typeCodes{{
    {ChangeType::Upsert, "upsert"},
    {ChangeType::Delete, "delete"},
    {ChangeType::Ticket, "ticket"},
}};

std::string_view codeOf(ChangeType type) {
    for (const auto& [known, code] : typeCodes)
        if (known == type) return code;
    return {};
}

// Matching is exact, so "Upsert" or " upsert" gives nullopt.
std::optional<ChangeType> typeOf(std::string_view code) {
    for (const auto& [type, known] : typeCodes)
        if (known == code) return type;
    return std::nullopt;
}

}  // namespace

Result<ChangeRequest> readChangeRequest(const Json& json) {
    if (!json.is_object()) return makeError("Paramètres de mutation incomplets (table/op_uuid).", "change is not an object");
    ChangeRequest change;
    change.table = textOr(json, "table");
    change.opUuid = textOr(json, "op_uuid");
    // Both keys are checked before the type, so a change lacking them reports incomplete
    // parameters even when its type is also unknown.
    if (change.table.empty() || change.opUuid.empty())
        return makeError("Paramètres de mutation incomplets (table/op_uuid).", "change without table or op_uuid");
    const std::string code = textOr(json, "type");
    const auto type = typeOf(code);
    if (!type) return makeError("Type de mutation inconnu.", "change type '" + code + "'");
    change.type = *type;
    change.creeLe = textOr(json, "cree_le");
    // Only the member of the change's own type is filled; keys meant for other types are ignored,
    // so a delete carrying a record reads back without it.
    switch (change.type) {
        case ChangeType::Upsert: {
            const Json* record = objectAt(json, "record");
            if (!record) return makeError("Enregistrement manquant.", "upsert without record");
            // The record must carry a non-empty id; it is then kept whole, with every other key as
            // sent.
            if (textOr(*record, "id").empty()) return makeError("Identifiant d'enregistrement manquant.", "upsert of a record without id");
            change.record = *record;
            change.baseVersion = unsignedAt(json, "base_version");
            break;
        }
        case ChangeType::Delete: {
            const std::string id = textOr(json, "id");
            if (id.empty()) return makeError("Identifiant à supprimer manquant.", "delete without id");
            change.id = id;
            break;
        }
        case ChangeType::Ticket: {
            const Json* lines = arrayAt(json, "lignes");
            // Only the presence of the lignes array is checked; its sale records are kept as sent.
            if (!lines) return makeError("Le ticket reçu est incomplet ; il n'a pas été enregistré.", "ticket without lignes");
            change.lines = *lines;
            break;
        }
    }
    return change;
}

Json changeRequestJson(const ChangeRequest& change) {
    // Optional members appear only when set, and cree_le only when not empty, so a change read and
    // written again keeps just the keys it had.
    Json json{{"op_uuid", change.opUuid}, {"type", codeOf(change.type)}, {"table", change.table}};
    if (change.record) json["record"] = *change.record;
    if (change.id) json["id"] = *change.id;
    if (change.lines) json["lignes"] = *change.lines;
    if (change.baseVersion) json["base_version"] = *change.baseVersion;
    if (!change.creeLe.empty()) json["cree_le"] = change.creeLe;
    return json;
}

Json changeToSend(const ChangeRequest& change, Force force) {
    Json body = changeRequestJson(change);
    // changeRequestJson never writes a force key, so the flag always comes from `force` alone.
    body["force"] = force == Force::Yes;
    return body;
}

}  // namespace kaldeo
