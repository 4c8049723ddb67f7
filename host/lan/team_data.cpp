#include "host/lan/team_data.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"
#include "core/iso_time.h"
#include "core/lan_request.h"
#include "core/record_input.h"
#include "core/roles.h"
#include "core/text_cut.h"
#include "host/lan/json_fields.h"
#include "host/lan/snapshot_answer.h"
#include "host/lan/team_access.h"
#include "host/lan/team_answers.h"

namespace kaldeo::host::lan {

namespace {

// The request's session; a session the check revoked is written revoked at once.
std::variant<SignedIn, ApiRefusal> signedIn(WifiRuntime& wifi, const http::Request& request) {
    auto session = authenticateSession(wifi.state, bearerToken(request.header("authorization").value_or("")), wifi.now());
    if (const auto* refused = std::get_if<ApiRefusal>(&session); refused && refused->revokedSession) (void)saveState(wifi);
    return session;
}

// Removes the deletion markers of one record.
void dropMarkers(Json& tombstones, const std::string& table, const std::string& id) {
    if (!tombstones.is_array()) tombstones = Json::array();
    tombstones.erase(std::remove_if(tombstones.begin(), tombstones.end(),
                                    [&](const Json& marker) { return textOr(marker, "table") == table && textOr(marker, "id") == id; }),
                     tombstones.end());
}

struct Change {
    std::string table;
    std::string opUuid;
    std::string actor;
    std::string now;  // ISO 8601
};

// Numbers the change and writes the state file before the host's copy changes: a device that
// receives 200 has its change on the disk. When the file cannot be written nothing changes but the
// revision, and the device is told to send the change again later.
std::optional<http::Response> keepAccepted(WifiRuntime& wifi, const Change& change, Json mutation) {
    HostState& state = wifi.state;
    state.appliedOpUuids.push_back(change.opUuid);
    acceptChange(state, std::move(mutation));
    ++state.revision;
    if (saveState(wifi)) {
        trimAppliedOpUuids(state);
        return std::nullopt;
    }
    state.appliedOpUuids.pop_back();
    state.mutations.pop_back();
    --state.sequence;
    return refusal(503, "Modification non enregistrée : l'appareil maître ne peut pas écrire sur son disque. Réessayez plus tard.");
}

http::Response upsert(WifiRuntime& wifi, const Json& body, const Change& change) {
    HostState& state = wifi.state;
    const Json* sent = objectAt(body, "record");
    if (!sent) return refusal(400, "Enregistrement manquant.");
    const std::string id = textOr(*sent, "id");
    if (id.empty()) return refusal(400, "Identifiant d'enregistrement manquant.");
    const auto base = unsignedAt(body, "base_version");
    const auto tooLarge = [] { return refusal(400, "Enregistrement refusé : la version est trop grande."); };
    if (base && *base >= maxRecordVersion) return tooLarge();
    const bool force = booleanOr(body, "force", false);
    TableRows& rows = state.tables[change.table];
    const std::optional<Json> existing = rows.find(id);
    std::uint64_t version = 1;
    std::string createdAt = change.now;
    if (existing) {
        const std::uint64_t current = unsignedAt(*existing, "version_enregistrement").value_or(1);
        if (base && !force && *base < current)
            return jsonAnswer(409, Json{{"ok", false},
                                        {"conflit", true},
                                        {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                        {"current", *existing},
                                        {"revision", state.revision}});
        if (current >= maxRecordVersion) return tooLarge();
        version = std::max(current, base.value_or(0)) + 1;
        createdAt = textOr(*existing, "cree_le", change.now);
    }
    Json stored = *sent;
    stored["version_enregistrement"] = version;
    stored["op_uuid"] = change.opUuid;
    stored["cree_le"] = createdAt;
    stored["modifie_le"] = change.now;
    stored["est_formation"] = false;
    // Accepted means the principal will write it: what its store would refuse is refused here.
    if (auto valid = validateRecordInput(*findModuleByTable(change.table), stored); !valid.ok()) return refusal(400, valid.error().message);
    if (auto unsaved = keepAccepted(wifi, change,
                                    Json{{"op_uuid", change.opUuid}, {"type", "upsert"}, {"table", change.table}, {"record", stored},
                                         {"utilisateur", change.actor}}))
        return *unsaved;
    rows.put(stored);
    dropMarkers(state.tombstones, change.table, id);
    ++state.snapshotGeneration;
    return jsonAnswer(200, Json{{"ok", true}, {"record", std::move(stored)}, {"revision", state.revision}});
}

http::Response remove(WifiRuntime& wifi, const Json& body, const Change& change) {
    HostState& state = wifi.state;
    const std::string id = textOr(body, "id");
    if (id.empty()) return refusal(400, "Identifiant à supprimer manquant.");
    if (auto valid = validateIdentifier("id", member(body, "id")); !valid.ok()) return refusal(400, valid.error().message);
    if (auto unsaved = keepAccepted(wifi, change,
                                    Json{{"op_uuid", change.opUuid}, {"type", "delete"}, {"table", change.table}, {"id", id},
                                         {"utilisateur", change.actor}}))
        return *unsaved;
    if (const auto table = state.tables.find(change.table); table != state.tables.end()) table->second.erase(id);
    dropMarkers(state.tombstones, change.table, id);
    state.tombstones.push_back(Json{{"table", change.table}, {"id", id}, {"deleted_at", change.now}, {"deleted_by", change.actor}});
    ++state.snapshotGeneration;
    return jsonAnswer(200, Json{{"ok", true}, {"revision", state.revision}});
}

}  // namespace

http::Response teamSnapshot(WifiRuntime& wifi, const http::Request& request) {
    std::shared_ptr<const SnapshotData> data;
    std::string accountText;
    std::uint64_t revision = 0;
    {
        std::lock_guard lock(wifi.mutex);
        auto session = signedIn(wifi, request);
        if (auto* refused = std::get_if<ApiRefusal>(&session)) return refusal(*refused);
        accountText = dumpJson(publicAccount(std::get<SignedIn>(session).account));
        revision = wifi.state.revision;
        data = currentSnapshotData(wifi.state);
    }
    return snapshotAnswer(request, *data, accountText, revision);
}

http::Response teamMutate(WifiRuntime& wifi, const http::Request& request) {
    auto parsedBody = requestObject(request);
    std::lock_guard lock(wifi.mutex);
    auto session = signedIn(wifi, request);
    if (auto* refused = std::get_if<ApiRefusal>(&session)) return refusal(*refused);
    if (auto* refused = std::get_if<ApiRefusal>(&parsedBody)) return refusal(*refused);
    const Json& body = std::get<Json>(parsedBody);
    const Json& account = std::get<SignedIn>(session).account;
    // The same rights as on the principal's own screens: a role code it does not know reads only.
    const RolePermissions rights = permissionsForRole(textOr(account, "role", "lecteur"));
    const std::string type = textOr(body, "type");
    if (!rights.peutEcrire) return refusal(403, "Rôle Lecteur : accès strictement en lecture seule.");
    if (type == "delete" && !rights.peutSupprimer)
        return refusal(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
    const Change change{textOr(body, "table"), textOr(body, "op_uuid"), textOr(account, "identifiant", "collab"), isoTimestamp(wifi.now())};
    if (change.table.empty() || change.opUuid.empty()) return refusal(400, "Paramètres de mutation incomplets (table/op_uuid).");
    if (!findModuleByTable(change.table)) return refusal(400, "Table inconnue : " + echoed(change.table));
    if (auto valid = validateIdentifier("op_uuid", member(body, "op_uuid")); !valid.ok()) return refusal(400, valid.error().message);
    if (wasApplied(wifi.state, change.opUuid)) return jsonAnswer(200, Json{{"ok", true}, {"idempotent", true}, {"revision", wifi.state.revision}});
    if (type == "upsert") return upsert(wifi, body, change);
    if (type == "delete") return remove(wifi, body, change);
    return refusal(400, "Type de mutation inconnu.");
}

}  // namespace kaldeo::host::lan
