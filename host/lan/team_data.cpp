#include "host/lan/team_data.h"

#include <algorithm>
#include <set>

#include "core/catalogue/module_catalogue.h"
#include "core/change_request.h"
#include "core/counter/ticket.h"
#include "core/iso_time.h"
#include "core/json_scanner.h"
#include "core/lan_request.h"
#include "core/recent_window.h"
#include "core/record_list.h"
#include "core/record_input.h"
#include "core/roles.h"
#include "core/text_cut.h"
#include "core/text_fold.h"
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

bool hasMarker(const Json& tombstones, const std::string& table, const std::string& id) {
    if (!tombstones.is_array()) return false;
    for (const Json& marker : tombstones)
        if (textOr(marker, "table") == table && textOr(marker, "id") == id) return true;
    return false;
}

struct Change {
    ChangeRequest sent;
    bool force = false;  // the device keeps its version over a newer one of the host
    std::string actor;
    std::string now;  // ISO 8601
    // The principal's stored version of the record sent, read before the host state was locked:
    // what a table cut to its recent window does not hold is checked against it.
    std::optional<Json> stored;
};

// The record `id` as the host knows it: its copy, or, for a table cut to its recent window, the
// principal's store, unless a device deleted it since.
std::optional<Json> currentRecord(const HostState& state, const Change& change, TableRows& rows, const std::string& id) {
    if (auto held = rows.find(id)) return held;
    if (!change.stored || !state.windows.contains(change.sent.table) || hasMarker(state.tombstones, change.sent.table, id)) return std::nullopt;
    return change.stored;
}

// The principal's stored, shared version of the record an upsert sends, when its table may be cut
// to a recent window; read without the host state lock, as every call into the store.
std::optional<Json> storedRecord(WifiRuntime& wifi, const ChangeRequest& sent) {
    const std::string& table = sent.table;
    if (!wifi.store || !sent.record || !recentWindowOf(table) || !findModuleByTable(table)) return std::nullopt;
    const std::string id = textOr(*sent.record, "id");
    auto row = wifi.store->readRow(table, id);
    if (!row.ok() || !row.value().is_object() || booleanOr(row.value(), "est_formation", false)) return std::nullopt;
    return std::move(row).value();
}

// Numbers the change and writes the state file before the host's copy changes: a device that
// receives 200 has its change on the disk. When the file cannot be written nothing changes but the
// revision, and the device is told to send the change again later.
std::optional<http::Response> keepAccepted(WifiRuntime& wifi, const Change& change, ChangeRequest accepted) {
    HostState& state = wifi.state;
    state.appliedOpUuids.push_back(change.sent.opUuid);
    acceptChange(state, std::move(accepted), change.actor);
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

http::Response upsert(WifiRuntime& wifi, const Change& change) {
    HostState& state = wifi.state;
    const std::string& table = change.sent.table;
    const Json& sent = *change.sent.record;
    const std::string id = textOr(sent, "id");
    const auto base = change.sent.baseVersion;
    const auto tooLarge = [] { return refusal(400, "Enregistrement refusé : la version est trop grande."); };
    if (base && *base >= maxRecordVersion) return tooLarge();
    TableRows& rows = state.tables[table];
    const std::optional<Json> existing = currentRecord(state, change, rows, id);
    std::uint64_t version = 1;
    std::string createdAt = change.now;
    if (existing) {
        const std::uint64_t current = unsignedAt(*existing, "version_enregistrement").value_or(1);
        if (base && !change.force && *base < current)
            return jsonAnswer(409, Json{{"ok", false},
                                        {"conflit", true},
                                        {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                        {"current", *existing},
                                        {"revision", state.revision}});
        if (current >= maxRecordVersion) return tooLarge();
        version = std::max(current, base.value_or(0)) + 1;
        createdAt = textOr(*existing, "cree_le", change.now);
    }
    Json stored = sent;
    stored["version_enregistrement"] = version;
    stored["op_uuid"] = change.sent.opUuid;
    stored["cree_le"] = createdAt;
    stored["modifie_le"] = change.now;
    stored["est_formation"] = false;
    // Accepted means the principal will write it: what its store would refuse is refused here.
    if (auto valid = validateRecordInput(*findModuleByTable(table), stored); !valid.ok()) return refusal(400, valid.error().message);
    if (auto unsaved = keepAccepted(wifi, change, ChangeRequest{.opUuid = change.sent.opUuid, .type = ChangeType::Upsert, .table = table, .record = stored}))
        return *unsaved;
    rows.put(stored);
    dropMarkers(state.tombstones, table, id);
    ++state.snapshotGeneration;
    return jsonAnswer(200, Json{{"ok", true}, {"record", std::move(stored)}, {"revision", state.revision}});
}

http::Response remove(WifiRuntime& wifi, const Change& change) {
    HostState& state = wifi.state;
    const std::string& table = change.sent.table;
    const std::string& id = *change.sent.id;
    const Json sentId(id);
    if (auto valid = validateIdentifier("id", &sentId); !valid.ok()) return refusal(400, valid.error().message);
    if (auto unsaved = keepAccepted(wifi, change, ChangeRequest{.opUuid = change.sent.opUuid, .type = ChangeType::Delete, .table = table, .id = id}))
        return *unsaved;
    if (const auto rows = state.tables.find(table); rows != state.tables.end()) rows->second.erase(id);
    dropMarkers(state.tombstones, table, id);
    state.tombstones.push_back(Json{{"table", table}, {"id", id}, {"deleted_at", change.now}, {"deleted_by", change.actor}});
    ++state.snapshotGeneration;
    return jsonAnswer(200, Json{{"ok", true}, {"revision", state.revision}});
}

// The codes of `wanted` that no record of the host's copy of the catalogue carries. Each record's
// text is looked at only where its code is, without building the record.
std::set<std::string> missingArticles(const HostState& state, std::set<std::string> wanted) {
    const auto catalogue = state.tables.find("catalogue_librairie");
    if (catalogue == state.tables.end()) return wanted;
    constexpr std::string_view key = "\"code_article\"";
    catalogue->second.forEachText([&](std::string_view text) {
        const std::size_t at = text.find(key);
        if (at == std::string_view::npos) return;
        JsonScanner scanner(text.substr(at + key.size()));
        if (!scanner.consume(':')) return;
        if (const auto code = scanner.string()) wanted.erase(*code);
    });
    return wanted;
}

// A validated basket: every line accepted together under the ticket's op_uuid, or none.
http::Response ticket(WifiRuntime& wifi, const Change& change) {
    const std::string& table = change.sent.table;
    if (table != "ventes_librairie") return refusal(400, "Un ticket de caisse s'enregistre dans les ventes.");
    auto read = readTicket(changeRequestJson(change.sent));
    if (!read.ok()) return refusal(400, read.error().message);
    const Ticket& sent = read.value();
    HostState& state = wifi.state;
    TableRows& rows = state.tables[table];

    std::set<std::string> codes;
    Json lines = Json::array();
    for (const Json& line : sent.lines) {
        if (rows.find(textOr(line, "id")))
            return refusal(400, "Une ligne de ce ticket porte l'identifiant d'une autre vente ; le ticket n'a pas été enregistré.");
        Json stored = line;
        stored["version_enregistrement"] = 1;
        stored["op_uuid"] = sent.opUuid;
        stored["cree_le"] = change.now;
        stored["modifie_le"] = change.now;
        stored["est_formation"] = false;
        if (auto valid = validateRecordInput(*findModuleByTable(table), stored); !valid.ok())
            return refusal(400, valid.error().message + " Le ticket " + sent.numero + " n'a pas été enregistré.");
        codes.insert(textOr(line, "code_article"));
        lines.push_back(std::move(stored));
    }
    if (const std::set<std::string> missing = missingArticles(state, std::move(codes)); !missing.empty()) {
        std::string names;
        for (const std::string& code : missing) names += (names.empty() ? "" : ", ") + code;
        return refusal(400, "Article introuvable dans le catalogue : " + names + ". Le ticket " + sent.numero + " n'a pas été enregistré.");
    }
    if (auto unsaved = keepAccepted(wifi, change, ChangeRequest{.opUuid = sent.opUuid, .type = ChangeType::Ticket, .table = table, .lines = lines}))
        return *unsaved;
    for (const Json& line : lines) {
        rows.put(line);
        dropMarkers(state.tombstones, table, textOr(line, "id"));
    }
    ++state.snapshotGeneration;
    return jsonAnswer(200, Json{{"ok", true}, {"lignes", std::move(lines)}, {"revision", state.revision}});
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
    const Json* parsed = std::get_if<Json>(&parsedBody);
    auto sent = parsed ? readChangeRequest(*parsed) : Result<ChangeRequest>(makeError("Paramètres de mutation incomplets (table/op_uuid)."));
    std::optional<Json> stored = sent.ok() ? storedRecord(wifi, sent.value()) : std::nullopt;
    std::lock_guard lock(wifi.mutex);
    auto session = signedIn(wifi, request);
    if (auto* refused = std::get_if<ApiRefusal>(&session)) return refusal(*refused);
    if (auto* refused = std::get_if<ApiRefusal>(&parsedBody)) return refusal(*refused);
    const Json& account = std::get<SignedIn>(session).account;
    // The same rights as on the principal's own screens: a role code it does not know reads only.
    const RolePermissions rights = permissionsForRole(textOr(account, "role", "lecteur"));
    if (!rights.peutEcrire) return refusal(403, "Rôle Lecteur : accès strictement en lecture seule.");
    if (!sent.ok()) return refusal(400, sent.error().message);
    if (sent.value().type == ChangeType::Delete && !rights.peutSupprimer)
        return refusal(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
    const Change change{std::move(sent).value(), booleanOr(*parsed, "force", false), textOr(account, "identifiant", "collab"),
                        isoTimestamp(wifi.now()), std::move(stored)};
    const std::string& table = change.sent.table;
    if (!findModuleByTable(table)) return refusal(400, "Table inconnue : " + echoed(table));
    const Json opUuid(change.sent.opUuid);
    if (auto valid = validateIdentifier("op_uuid", &opUuid); !valid.ok()) return refusal(400, valid.error().message);
    if (wasApplied(wifi.state, change.sent.opUuid)) return jsonAnswer(200, Json{{"ok", true}, {"idempotent", true}, {"revision", wifi.state.revision}});
    switch (change.sent.type) {
        case ChangeType::Upsert: return upsert(wifi, change);
        case ChangeType::Delete: return remove(wifi, change);
        case ChangeType::Ticket: return ticket(wifi, change);
    }
    return refusal(400, "Type de mutation inconnu.");
}

http::Response teamSearch(WifiRuntime& wifi, const http::Request& request) {
    {
        std::lock_guard lock(wifi.mutex);
        auto session = signedIn(wifi, request);
        if (auto* refused = std::get_if<ApiRefusal>(&session)) return refusal(*refused);
    }
    const auto tableParameter = queryParameter(request.query, "table");
    const std::string table = tableParameter ? decodeUrlComponent(*tableParameter) : "";
    if (!findModuleByTable(table)) return refusal(400, "Table inconnue : " + echoed(table));
    const auto textParameter = queryParameter(request.query, "q");
    const std::string needle = foldForSearch(textParameter ? decodeUrlComponent(*textParameter) : "");
    if (needle.empty()) return refusal(400, "Saisissez le texte à rechercher.");

    // Without its store the host was given its whole copy, which devices hold whole: nothing to find.
    if (!wifi.store) return refusal(503, "Recherche indisponible : la base de l'appareil maître n'est pas ouverte.");
    auto found = wifi.store->searchRecords(table, needle, searchResultLimit);
    if (!found.ok()) return refusal(500, found.error().message);
    std::lock_guard lock(wifi.mutex);
    const HostState& state = wifi.state;
    const auto rows = state.tables.find(table);
    // What the devices changed and the principal has not written yet wins over the store.
    Json answer = Json::array();
    for (Json& record : found.value().records) {
        const std::string id = textOr(record, "id");
        if (hasMarker(state.tombstones, table, id)) continue;
        auto held = rows == state.tables.end() ? std::nullopt : rows->second.find(id);
        answer.push_back(held ? std::move(*held) : std::move(record));
    }
    return jsonAnswer(200, Json{{"ok", true}, {"records", std::move(answer)}, {"complet", found.value().complete}, {"revision", state.revision}});
}

}  // namespace kaldeo::host::lan
