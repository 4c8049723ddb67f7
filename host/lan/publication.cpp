/*
 * Lays the record store's content over the host's copy in one of two ways. publishStore reads a
 * full snapshot and hands it to applySnapshot. publishChanges first reads only the rows, accounts,
 * invitations, profile and deletion markers the changes name, without the host lock. It then takes
 * the lock once to lay them over the state.
 */
#include "host/lan/publication.h"

#include <ctime>
#include <tuple>

#include "core/app_info.h"
#include "core/tombstones.h"
#include "host/lan/team_access.h"
#include "host/platform/memory.h"
#include "host/platform/platform.h"

namespace kaldeo::host::lan {

namespace {

// What the changes name, read from the store before the host state is locked.
struct ReadChanges {
    // A record that is not an object, or is a training record, keeps its table and id but no
    // value; it is passed to refreshRecord as nullopt.
    std::vector<std::tuple<std::string, std::string, std::optional<Json>>> records;  // table, id, record
    std::optional<Json> accounts;
    std::optional<Json> invitations;
    std::optional<Json> profile;
    std::optional<Json> tombstones;
};

Result<ReadChanges> readChanges(store::RecordStore& records, const store::StoreChanges& changes) {
    ReadChanges read;
    for (const auto& [table, id] : changes.records) {
        // Any failed read returns its error before the lock is taken, so nothing of these changes
        // reaches the state; syncWithHost then notes them again.
        Json row = KALDEO_TRY(records.readRow(table, id));
        // Training records stay on the principal.
        const bool shared = row.is_object() && !booleanOr(row, "est_formation", false);
        read.records.emplace_back(table, id, shared ? std::optional<Json>(std::move(row)) : std::nullopt);
    }
    if (changes.accounts) read.accounts = KALDEO_TRY(records.listAccountsWithSecrets());
    if (changes.invitations) read.invitations = KALDEO_TRY(records.readInvitations());
    if (changes.profile) {
        const Json row = KALDEO_TRY(records.readRow("parametres", "structure"));
        const Json* profile = objectAt(row, "valeur");
        // A profile row without an object "valeur" publishes an empty object.
        read.profile = profile ? *profile : Json::object();
    }
    if (changes.tombstones) read.tombstones = tombstonesToJson(KALDEO_TRY(records.readTombstones()));
    return read;
}

}  // namespace

CivilDate localDate(std::int64_t epochMs) {
    // The offset is the one in force at that second, so the date follows a daylight-saving change.
    return civilDateFromEpochMs(epochMs, platform::utcOffsetMinutes(static_cast<std::time_t>(epochMs / 1000)));
}

Result<Json> storeSnapshot(store::RecordStore& records, std::int64_t nowMs) {
    Json snapshot = KALDEO_TRY(records.readLanSnapshot(localDate(nowMs)));
    snapshot["app_nom"] = app_info::nom;
    snapshot["app_version"] = app_info::version;
    snapshot["identifiant_paquet"] = app_info::identifiantPaquet;
    return snapshot;
}

void publishSnapshot(WifiRuntime& wifi, const Json& snapshot, bool fromStore) {
    PublishedTables tables = publishedTables(snapshot);
    std::lock_guard lock(wifi.mutex);
    if (applySnapshot(wifi.state, snapshot, std::move(tables))) (void)saveState(wifi);  // revocations are kept at once
    wifi.state.publishedFromStore = fromStore;
}

Result<void> publishStore(WifiRuntime& wifi) {
    // What was noted before this reading is in it; what is noted after is published next time.
    (void)wifi.loop.changes.take();
    publishSnapshot(wifi, KALDEO_TRY(storeSnapshot(*wifi.store, wifi.now())), true);
    // The snapshot's values were many small blocks, now freed: hand that memory back to the system.
    platform::returnFreeMemory();
    return {};
}

Result<void> publishChanges(WifiRuntime& wifi, const store::StoreChanges& changes) {
    bool whole = changes.everything;
    {
        std::lock_guard lock(wifi.mutex);
        // A host copy that did not come from the store gives no base to lay single records over,
        // so the whole store is read.
        whole = whole || !wifi.state.publishedFromStore;
    }
    if (whole) return publishStore(wifi);

    ReadChanges read = KALDEO_TRY(readChanges(*wifi.store, changes));
    std::lock_guard lock(wifi.mutex);
    HostState& state = wifi.state;
    for (const auto& [table, id, record] : read.records) refreshRecord(state, table, id, record);
    // Accounts or invitations the host changed and the cycle has not stored yet (the changed flag
    // set) are not overwritten by the store's older version.
    if (read.accounts && !state.accountsChanged) {
        state.comptes = std::move(*read.accounts);
        if (revokeSessionsOfInactiveAccounts(state)) (void)saveState(wifi);  // revocations are kept at once
    }
    if (read.invitations && !state.invitationsChanged) state.invitations = std::move(*read.invitations);
    if (read.profile) state.structure = std::move(*read.profile);
    if (read.tombstones) state.tombstones = std::move(*read.tombstones);
    // Only records, profile and deletion markers are in the snapshot's data part, so only they
    // start a new generation; accounts and invitations only raise the revision.
    if (!read.records.empty() || read.profile || read.tombstones) ++state.snapshotGeneration;
    ++state.revision;
    return {};
}

}  // namespace kaldeo::host::lan
