/*
 * Keeps the host's copy of the principal's data in step with pending device changes. A published
 * snapshot replaces the tables, and the accepted changes not yet written are replayed over them.
 * Accepted changes are numbered, handed to the principal or dropped once written, and replayed
 * after a restart. Sessions are read and written as JSON, tested for activity, and revoked by
 * account or token digest.
 */
#include "host/lan/host_state.h"

#include <algorithm>

#include "core/credential_seal.h"
#include "host/crypto/credentials.h"

namespace kaldeo::host::lan {

namespace {

// Applies one pending change to the tables, as the host did when it accepted it.
void replay(std::map<std::string, TableRows>& tables, const ChangeRequest& change) {
    // Each type dereferences the field it uses: the record for Upsert, the id for Delete, the
    // lines for Ticket. The change must carry that field.
    switch (change.type) {
        case ChangeType::Upsert: tables[change.table].put(*change.record); break;
        case ChangeType::Delete: tables[change.table].erase(*change.id); break;
        case ChangeType::Ticket:
            // A ticket is stored as one record per line, each put by its own id.
            for (const Json& line : *change.lines) tables[change.table].put(line);
            break;
    }
}

bool concerns(const ChangeRequest& change, const std::string& table, const std::string& id) {
    if (change.table != table) return false;
    switch (change.type) {
        case ChangeType::Upsert: return textOr(*change.record, "id") == id;
        case ChangeType::Delete: return *change.id == id;
        case ChangeType::Ticket:
            // A ticket concerns the record when any of its lines carries that id.
            return std::any_of(change.lines->begin(), change.lines->end(), [&](const Json& line) { return textOr(line, "id") == id; });
    }
    return false;
}

// The first account with the id decides. A missing "actif" counts as inactive, and no matching
// account also gives false.
bool namesActiveAccount(const Json& comptes, const std::string& compteId) {
    for (const Json& account : comptes)
        if (textOr(account, "id") == compteId) return booleanOr(account, "actif", false);
    return false;
}

}  // namespace

Json AcceptedChange::toJson() const {
    Json json = changeRequestJson(change);
    json["utilisateur"] = user;
    return json;
}

// The number comes from the caller, not from the JSON. Only the change request's own fields decide
// whether reading succeeds.
std::optional<AcceptedChange> AcceptedChange::fromJson(std::uint64_t sequence, const Json& mutation) {
    auto change = readChangeRequest(mutation);
    if (!change.ok()) return std::nullopt;
    return AcceptedChange{sequence, std::move(change).value(), textOr(mutation, "utilisateur")};
}

Json LanSession::toJson() const {
    Json out{{"token", tokenDigest},       {"compte_id", compteId},     {"identifiant", identifiant},
             {"nom_complet", nomComplet},  {"role", role},              {"device_label", deviceLabel},
             {"cree_le_ms", creeLeMs},     {"expire_le_ms", expireLeMs}, {"revoquee", revoquee}};
    // Last activity is written only when known, so a session read back keeps it absent.
    if (derniereActiviteMs) out["derniere_activite_ms"] = *derniereActiviteMs;
    return out;
}

std::optional<LanSession> LanSession::fromJson(const Json& value) {
    const auto token = textAt(value, "token");
    // Without a text token the entry is dropped; every other field has a default.
    if (!token) return std::nullopt;
    LanSession session;
    session.tokenDigest = *token;
    session.compteId = textOr(value, "compte_id");
    session.identifiant = textOr(value, "identifiant");
    session.nomComplet = textOr(value, "nom_complet");
    session.role = textOr(value, "role", "operateur");
    session.deviceLabel = textOr(value, "device_label", defaultDeviceLabel);
    // Missing or negative times read as 0. An expiry of 0 leaves the session inactive for any
    // positive clock.
    session.creeLeMs = static_cast<std::int64_t>(unsignedAt(value, "cree_le_ms").value_or(0));
    if (const auto activity = unsignedAt(value, "derniere_activite_ms")) session.derniereActiviteMs = static_cast<std::int64_t>(*activity);
    session.expireLeMs = static_cast<std::int64_t>(unsignedAt(value, "expire_le_ms").value_or(0));
    session.revoquee = booleanOr(value, "revoquee", false);
    return session;
}

std::int64_t idleMs(const LanSession& session, std::int64_t nowMs) {
    // Unknown or negative last activity counts as idle for the whole of `nowMs`, which exceeds the
    // idle limit once the clock is past 300000.
    if (!session.derniereActiviteMs || *session.derniereActiviteMs < 0) return nowMs;
    // A last activity later than `nowMs` is clamped to 0 idle time rather than a negative value.
    return std::max<std::int64_t>(0, nowMs - *session.derniereActiviteMs);
}

bool isActive(const LanSession& session, std::int64_t nowMs) {
    // Example: activity exactly 300000 ms ago is still active, 300001 ms is not. The expiry itself
    // must lie strictly after `nowMs`.
    return !session.revoquee && session.expireLeMs > nowMs && idleMs(session, nowMs) <= sessionIdleLimitMs;
}

Json activeSessions(const HostState& state, std::int64_t nowMs) {
    Json list = Json::array();
    for (const LanSession& session : state.sessions)
        if (isActive(session, nowMs)) list.push_back(session.toJson());
    return list;
}

PublishedTables publishedTables(const Json& snapshot) {
    const Json* tables = objectAt(snapshot, "tables");
    // With no "tables" object, `applySnapshot` leaves the current tables and windows as they are.
    if (!tables) return std::nullopt;
    std::map<std::string, TableRows> rows;
    for (const auto& [name, records] : tables->items())
        if (records.is_array()) rows.emplace(name, TableRows::fromArray(records));
    return rows;
}

bool applySnapshot(HostState& state, const Json& snapshot, PublishedTables tables) {
    if (auto text = textAt(snapshot, "app_nom")) state.appNom = *text;
    if (auto text = textAt(snapshot, "app_version")) state.appVersion = *text;
    if (auto text = textAt(snapshot, "identifiant_paquet")) state.identifiantPaquet = *text;
    if (const Json* structure = objectAt(snapshot, "structure")) state.structure = *structure;
    bool revoked = false;
    // While the host holds account edits the principal has not pulled, the snapshot's accounts are
    // ignored. Those edits stay in place, and sessions are not re-checked against accounts.
    if (!state.accountsChanged) {
        if (const Json* comptes = arrayAt(snapshot, "comptes")) state.comptes = *comptes;
        revoked = revokeSessionsOfInactiveAccounts(state);
    }
    if (!state.invitationsChanged)
        if (const Json* invitations = arrayAt(snapshot, "invitations")) state.invitations = *invitations;
    if (tables) {
        // Pending changes are replayed in acceptance order over the new tables before the copy is
        // swapped in.
        for (const AcceptedChange& accepted : state.mutations) replay(*tables, accepted.change);
        state.tables = std::move(*tables);
        const Json* windows = objectAt(snapshot, "fenetres");
        // Windows are replaced only together with tables; a snapshot with tables but no "fenetres"
        // clears them.
        state.windows = windows ? *windows : Json::object();
    }
    if (const Json* tombstones = arrayAt(snapshot, "tombstones")) state.tombstones = *tombstones;
    // Both counters grow on every snapshot, even one that changed nothing.
    ++state.snapshotGeneration;
    ++state.revision;
    return revoked;
}

void refreshRecord(HostState& state, const std::string& table, const std::string& id, const std::optional<Json>& record) {
    TableRows& rows = state.tables[table];
    // Erase then put moves the record to the end of its table. A record of nullopt leaves only the
    // replayed changes.
    rows.erase(id);
    if (record) rows.put(*record);
    // Only changes naming this id are replayed; a ticket among them also re-puts its other lines.
    for (const AcceptedChange& accepted : state.mutations)
        if (concerns(accepted.change, table, id)) replay(state.tables, accepted.change);
}

void acceptChange(HostState& state, ChangeRequest change, std::string user) {
    // Pre-increment numbers the first change 1, and `sequence` always holds the last number given.
    state.mutations.push_back(AcceptedChange{++state.sequence, std::move(change), std::move(user)});
}

void restoreChange(HostState& state, AcceptedChange change) {
    replay(state.tables, change.change);
    // The max keeps `sequence` from going back when changes are restored out of order, so new
    // changes are numbered after all restored ones.
    state.sequence = std::max(state.sequence, change.sequence);
    state.mutations.push_back(std::move(change));
    ++state.snapshotGeneration;
}

void forgetWrittenChanges(HostState& state, std::uint64_t sequence) {
    // Example: pending 3, 4 and 5 with `sequence` 4 leaves only 5.
    std::erase_if(state.mutations, [sequence](const AcceptedChange& change) { return change.sequence <= sequence; });
}

bool revokeSessionsOfInactiveAccounts(HostState& state) {
    // An account revoked or removed on the principal cuts its devices off at once.
    bool revoked = false;
    for (LanSession& session : state.sessions)
        if (!session.revoquee && !namesActiveAccount(state.comptes, session.compteId)) {
            session.revoquee = true;
            revoked = true;
        }
    return revoked;
}

Json pullChanges(HostState& state, std::int64_t nowMs) {
    Json mutations = Json::array();
    for (const AcceptedChange& change : state.mutations) mutations.push_back(change.toJson());
    // The list is cleared once copied, so each change is handed over once.
    state.mutations.clear();
    // The account and invitation keys stay null unless the host changed them since the last pull.
    Json result{{"mutations", std::move(mutations)}, {"comptes_maj", nullptr}, {"invitations_maj", nullptr}};
    if (state.accountsChanged) {
        state.accountsChanged = false;
        result["comptes_maj"] = state.comptes;
    }
    if (state.invitationsChanged) {
        state.invitationsChanged = false;
        result["invitations_maj"] = state.invitations;
    }
    result["sessions"] = activeSessions(state, nowMs);
    result["revision"] = state.revision;
    return result;
}

Json serverStatus(const HostState& state, bool running, std::int64_t nowMs) {
    return Json{{"actif", running},
                {"ip", state.ip},
                {"port", state.port},
                {"url_base", running ? "http://" + state.ip + ":" + std::to_string(state.port) : ""},
                {"sessions", activeSessions(state, nowMs)},
                {"revision", state.revision},
                {"donnees_version", state.donneesVersion}};
}

void revokeSessions(HostState& state, const std::string& tokenDigest) {
    for (LanSession& session : state.sessions)
        if (digestsEqual(session.tokenDigest, tokenDigest)) session.revoquee = true;
}

Json publicAccount(Json account) {
    // A value that is not an object is returned unchanged.
    if (account.is_object())
        for (const char* secret : {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex", sealedCredentialsKey}) account.erase(secret);
    return account;
}

void trimAppliedOpUuids(HostState& state) {
    // Erases from the front, keeping the last `appliedOpUuidLimit` entries. Example: with 1003
    // entries the first 3 go.
    if (state.appliedOpUuids.size() > appliedOpUuidLimit)
        state.appliedOpUuids.erase(state.appliedOpUuids.begin(), state.appliedOpUuids.end() - appliedOpUuidLimit);
}

bool wasApplied(const HostState& state, const std::string& opUuid) {
    return std::find(state.appliedOpUuids.begin(), state.appliedOpUuids.end(), opUuid) != state.appliedOpUuids.end();
}

}  // namespace kaldeo::host::lan
