// The record store's synchronisation methods: exporting a package, importing one, and settling the
// conflicts an import reports.
#include <utility>

#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "core/iso_time.h"
#include "core/record_input.h"
#include "core/text_cut.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// Key of the meta row holding this device's identifier, which names the sender of every exported
// package.
constexpr const char* deviceKey = "identifiant_appareil";

// A received record is written as it is, so it must be one the store would accept from the
// interface, and it must name its id.
Result<void> checkIncomingRecord(const ModuleDefinition& module, const Json& record) {
    // A record whose id is missing or empty is refused before the general input rules run, since
    // the import writes it under that id.
    const auto id = textAt(record, "id");
    if (!id || id->empty()) return makeError("Enregistrement refusé : l'identifiant est obligatoire.", "record without a text id");
    return validateRecordInput(module, record);
}

// Keeps the message shown to the person and prefixes the detail with table:id: before the check's
// own detail.
Error refusedRecord(const std::string& table, const Json& record, const Error& error) {
    return makeError(error.message, table + ":" + echoed(textOr(record, "id")) + ": " + error.detail);
}

}  // namespace

// Reads the stored identifier, and only when the row is missing or its value is empty draws a new
// UUID and stores it in a transaction of its own, so later calls return the same one. It takes no
// lock itself; the shown caller holds mutex_ and has no transaction open.
Result<std::string> RecordStore::deviceIdentifier() {
    const auto row = KALDEO_TRY(readStored(*db_, "meta", deviceKey));
    if (row) {
        const std::string stored = textOr(*row, "valeur");
        if (!stored.empty()) return stored;
    }
    const std::string drawn = KALDEO_TRY(newUuid());
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeStored(*db_, "meta", deviceKey, Json{{"cle", deviceKey}, {"valeur", drawn}}));
    KALDEO_TRY(transaction.commit());
    return drawn;
}

Result<SyncExport> RecordStore::exportSyncPackage() {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    // The package names its sender by the device identifier and its time by the same clock reading
    // later used for the file name.
    SyncPackageWriter writer(KALDEO_TRY(deviceIdentifier()), isoTimestamp(now));
    for (const ModuleDefinition* table : recordTables()) {
        const ModuleDefinition& module = *table;
        writer.beginTable(module.table);
        // Rows are read one at a time in rowid order, so each table's records appear in the order
        // they were stored.
        auto query = KALDEO_TRY(db_->prepare("SELECT donnees FROM " + module.table + " ORDER BY rowid"));
        while (KALDEO_TRY(query.step())) {
            const auto record = parseJson(query.textView(0));
            // One unreadable stored row ends the whole export with an error rather than sending a
            // partial package.
            if (!record) return makeError("Erreur de la base de données locale.", "stored row is not JSON in " + module.table);
            // Records marked as training are never exported.
            if (booleanOr(*record, "est_formation", false)) continue;
            writer.addRecord(*record);
        }
    }
    const std::vector<Tombstone>& markers = *KALDEO_TRY(storedTombstones());
    return SyncExport{std::move(writer).finish(markers), syncPackageFileName(now), markers.size()};
}

Result<SyncImport> RecordStore::importSyncPackage(SyncPackage package, const std::string& user) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    SyncImport summary;
    std::optional<std::vector<Tombstone>> markers;
    // Markers are applied first, inside the same transaction as the records, and only when the
    // package carries some; otherwise the cached list stays as it is.
    if (!package.tombstones.empty()) {
        MarkersApplied applied = KALDEO_TRY(applyTombstonesInTransaction(package.tombstones, user));
        summary.supprimes = applied.removed;
        markers = std::move(applied.list);
    }
    // Counted in received records: those of the tables already merged, then those written. Each
    // record is parsed and compared with the stored one of its id in turn, so that neither the
    // package's records nor the table's stand whole in memory.
    std::size_t total = 0, counted = 0;
    for (const auto& [table, incoming] : package.tables) total += incoming.size();
    progressStep("Fusion des fiches reçues", total);
    for (const auto& [table, incoming] : package.tables) {
        const ModuleDefinition* module = findModuleByTable(table);
        if (!module) {
            counted += incoming.size();  // a table this application does not have changes nothing
            continue;
        }
        for (const std::string_view text : incoming) {
            // A text that does not parse becomes a null Json instead of ending the import at
            // parsing.
            Json record = parseJson(text).value_or(Json());
            const std::string id = textOr(record, "id");
            const std::optional<Json> stored = KALDEO_TRY(readStored(*db_, table, id));
            switch (mergeOutcome(stored ? &*stored : nullptr, record)) {
                case MergeOutcome::Added:
                case MergeOutcome::Replaced:
                    // Returning here leaves the transaction uncommitted, so one refused record
                    // stops the whole import, markers included.
                    if (auto checked = checkIncomingRecord(*module, record); !checked.ok()) return refusedRecord(table, record, checked.error());
                    KALDEO_TRY(writeStored(*db_, table, id, record));
                    // Counted as replaced when a row of that id was stored, and as added
                    // otherwise.
                    ++(stored ? summary.remplaces : summary.ajoutes);
                    break;
                // Conflicts are only collected, tagged "paquet"; both versions wait for
                // resolveConflict, and nothing is written for them.
                case MergeOutcome::Conflict: summary.conflits.push_back(SyncConflict{table, id, *stored, std::move(record), "paquet"}); break;
                case MergeOutcome::Unchanged: break;
            }
            progressDone(++counted);
        }
    }
    KALDEO_TRY(transaction.commit());
    // The cached markers change only after the commit succeeds, so a failed commit leaves them
    // matching the database.
    if (markers) tombstones_ = std::move(markers);
    report(StoreChanges{.everything = true});
    return summary;
}

// Checks the table and that both versions carry the conflict's id, then builds the kept version
// from the choice with a fresh UUID and the current time. It checks that version as interface
// input before writing it and a journal entry in one transaction.
Result<ResolvedRecord> RecordStore::resolveConflict(const ConflictResolution& resolution, const std::string& user) {
    std::lock_guard lock(mutex_);
    const std::string& table = resolution.table;
    if (!isModuleTable(table)) return refused("Table inconnue : " + echoed(table), "not a module table");
    if (resolution.id.empty() || textOr(resolution.local, "id") != resolution.id || textOr(resolution.distant, "id") != resolution.id)
        return refused("Conflit refusé : les deux versions doivent porter l'identifiant de la fiche.", "id does not match both sides");
    ResolvedRecord resolved =
        resolveConflictRecord(resolution.local, resolution.distant, resolution.choice, KALDEO_TRY(newUuid()), isoTimestamp(clock_()));
    KALDEO_TRY(validateRecordInput(*findModuleByTable(table), resolved.record));

    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeStored(*db_, table, resolution.id, resolved.record));
    const JournalAction action = resolution.choice == SyncChoice::Local ? JournalAction::ConflitResoluLocal : JournalAction::ConflitResoluDistant;
    // The journal records which side was kept and the resolved version number, under the target
    // table:id.
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, action, table + ":" + resolution.id, "version=" + std::to_string(resolved.version)}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.records = {{table, resolution.id}}});
    return resolved;
}

}  // namespace kaldeo::host::store
