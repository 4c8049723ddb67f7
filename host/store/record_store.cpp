/*
 * Keeps the module records, accounts, profile, journal and deletion markers in one database behind
 * the store's mutex. A write runs in a transaction and, once committed, passes its changes to
 * report(), which patches the held listings, wakes list readers and the background preparer, and
 * calls the change listener. A background thread can prepare the listings of large tables without
 * holding the lock; readers of a table wait while that table is being prepared. The deletion
 * markers are read once into a cache and assigned again only after a commit that changed them.
 */
#include "host/store/record_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string_view>

#include "core/roles.h"
#include "core/catalogue/module_catalogue.h"
#include "core/credential_seal.h"
#include "core/iso_time.h"
#include "core/pin_rule.h"
#include "core/record_input.h"
#include "core/record_stamp.h"
#include "core/stock/theoretical_stock.h"
#include "core/team/invitations.h"
#include "core/text_cut.h"
#include "core/text_fold.h"
#include "host/crypto/credential_key.h"
#include "host/crypto/credentials.h"
#include "host/crypto/random.h"
#include "host/store/private_folder.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// Key of the meta row whose "valeur" holds the deletion markers; putRow drops the cache when this
// row is written directly.
constexpr const char* tombstonesKey = "tombstones_sync";

// Table names reach SQL text only after they matched a known table.
Result<void> requireModuleTable(const std::string& table) {
    if (!isModuleTable(table)) return refused("Table inconnue : " + echoed(table), "not a module table");
    return {};
}

// True as soon as comptes holds one row: step() reports whether the query produced a row.
Result<bool> hasAccounts(Database& db) {
    auto query = KALDEO_TRY(db.prepare("SELECT 1 FROM comptes LIMIT 1"));
    return query.step();
}

// The salt and digests, and the mark of sealed digests, which says nothing to the interface.
constexpr std::array<std::string_view, 4> secretAccountFields = {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex",
                                                                 sealedCredentialsKey};

}  // namespace

// A value that is not an object comes back unchanged; otherwise the salt, the digests and the seal
// mark are removed.
Json accountWithoutSecrets(Json account) {
    if (account.is_object())
        for (std::string_view field : secretAccountFields) account.erase(std::string(field));
    return account;
}

Clock systemClock() {
    // Milliseconds since the epoch, read anew at each call of the returned clock.
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
}

// The schema exists before the store is built, and the stored credentials are sealed before the
// store is handed out; any failure returns the error and no store.
Result<std::unique_ptr<RecordStore>> RecordStore::open(const std::filesystem::path& dataFolder, Clock clock) {
    restrictToOwner(dataFolder);
    auto db = KALDEO_TRY(Database::open(dataFolder / databaseFileName));
    KALDEO_TRY(createSchema(*db));
    std::unique_ptr<RecordStore> store(new RecordStore(std::move(db), std::move(clock)));
    KALDEO_TRY(store->sealStoredCredentials(dataFolder / credentialKeyFileName));
    restrictToOwner(dataFolder);  // the files just created
    return store;
}

// Reads every account; when one is already sealed the key file must already hold its key,
// otherwise a key may be created. Then every unsealed account is rewritten sealed in one
// transaction. Example: three accounts, one sealed: the key is only read, and the other two are
// rewritten.
Result<void> RecordStore::sealStoredCredentials(const std::filesystem::path& keyFile) {
    std::lock_guard lock(mutex_);
    std::vector<Json> rows = KALDEO_TRY(readAllStored(*db_, "comptes"));
    const bool anySealed =
        std::any_of(rows.begin(), rows.end(), [](const Json& row) { return booleanOr(row, sealedCredentialsKey, false); });
    // A new key would match none of the digests already sealed: their key must be found, not replaced.
    credentialKey_ = KALDEO_TRY(readCredentialKey(keyFile, !anySealed));
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    for (const Json& row : rows)
        if (!booleanOr(row, sealedCredentialsKey, false))
            KALDEO_TRY(writeStored(*db_, "comptes", textOr(row, "id"), withSealedCredentials(row, credentialKey_)));
    return transaction.commit();
}

// Caller holds the mutex. A missing row or a row without "valeur" gives an empty list. The pointer
// is into the cache and stays valid until tombstones_ is reset or assigned again.
Result<const std::vector<Tombstone>*> RecordStore::storedTombstones() {
    if (!tombstones_) {
        const auto row = KALDEO_TRY(readStored(*db_, "meta", tombstonesKey));
        std::vector<Tombstone> list;
        if (row) {
            if (const Json* value = member(*row, "valeur")) list = tombstonesFromJson(*value);
        }
        tombstones_ = std::move(list);
    }
    return &*tombstones_;
}

// Writes the row only; the cache is left as it was, so the callers assign tombstones_ after the
// commit and a failed transaction never leaves the cache ahead of the database.
Result<void> RecordStore::writeTombstones(const std::vector<Tombstone>& list) {
    return writeStored(*db_, "meta", tombstonesKey, Json{{"cle", tombstonesKey}, {"valeur", tombstonesToJson(list)}});
}

void RecordStore::setChangeListener(StoreChangeListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// Called with the mutex held, after a commit. Listings are patched first; then the tables touched
// are gathered, all module tables when everything changed. Writes to the table being prepared in
// the background are kept so prepareLists can replay them on the listing it keeps. While the
// preparer runs, the touched tables queue again, so a dropped listing is prepared anew. The
// listener is called under the lock, and only for non-empty changes.
void RecordStore::report(const StoreChanges& changes) {
    listPages_.apply(*db_, changes);
    std::set<std::string> tables;
    if (changes.everything)
        for (const ModuleDefinition& module : moduleCatalogue()) tables.insert(module.table);
    for (const auto& [table, id] : changes.records) {
        tables.insert(table);
        if (table == listPreparing_) writtenWhilePreparing_.records.emplace_back(table, id);
    }
    if (changes.everything) writtenWhilePreparing_.everything = true;
    if (preparer_.joinable()) listsWaiting_.insert(tables.begin(), tables.end());
    if (!tables.empty()) listsChanged_.notify_all();
    if (listener_ && !changes.empty()) listener_(changes);
}

// The id and op_uuid come from the partial record or are drawn new. A stored record already
// carrying this op_uuid is returned unwritten, so a repeated operation is applied once. Fields of
// the partial record overwrite the stored ones; fields it lacks keep their stored values.
Result<RecordStore::Upserted> RecordStore::upsertInTransaction(const std::string& table, const Json& partial, const std::string& user,
                                                              bool training) {
    KALDEO_TRY(requireModuleTable(table));
    KALDEO_TRY(validateRecordInput(*findModuleByTable(table), partial));
    const std::string now = isoTimestamp(clock_());
    const std::string id = textOr(partial, "id", KALDEO_TRY(newUuid()));
    const std::string op = textOr(partial, "op_uuid", KALDEO_TRY(newUuid()));

    const auto stored = KALDEO_TRY(readStored(*db_, table, id));
    if (stored && textOr(*stored, "op_uuid") == op) return Upserted{*stored, false, std::nullopt};

    Upserted out;
    out.written = true;
    Json& record = out.record = stored ? *stored : Json::object();
    for (const auto& [key, value] : partial.items()) record[key] = value;
    // Example: a stored version 3 becomes 4; a new record starts at 1. cree_le is kept from the
    // stored record.
    const std::int64_t version = (stored ? integerAt(*stored, "version_enregistrement").value_or(0) : 0) + 1;
    stampRecord(record, RecordStamp{id, op, version, stored ? textOr(*stored, "cree_le", now) : now, now,
                                    booleanOr(record, "est_exemple", false), training});
    KALDEO_TRY(writeStored(*db_, table, id, record));

    // Training writes touch no deletion marker, journal or closure mark.
    if (!training) {
        const std::vector<Tombstone>* current = KALDEO_TRY(storedTombstones());
        const bool marked = std::any_of(current->begin(), current->end(),
                                        [&](const Tombstone& marker) { return marker.table == table && marker.id == id; });
        // A marker for this record would delete it again at the next exchange of markers, so it is
        // removed; the new list is handed back for the caller to cache after the commit.
        if (marked) {
            std::vector<Tombstone> list = *current;
            removeTombstone(list, table, id);
            KALDEO_TRY(writeTombstones(list));
            out.markers = std::move(list);
        }
        KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, stored ? JournalAction::Modification : JournalAction::Creation, table + ":" + id,
                                                     "version=" + std::to_string(version)}));
        KALDEO_TRY(markAfterClosure(table, id, stored ? &*stored : nullptr, &record, user));
    }
    return out;
}

Result<Json> RecordStore::upsert(const std::string& table, const Json& partial, const std::string& user, bool training) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    Upserted upserted = KALDEO_TRY(upsertInTransaction(table, partial, user, training));
    // A repeated operation returns the stored record without commit or report.
    if (!upserted.written) return upserted.record;
    KALDEO_TRY(transaction.commit());
    const bool markersChanged = upserted.markers.has_value();
    if (markersChanged) tombstones_ = std::move(upserted.markers);
    report(StoreChanges{.records = {{table, textOr(upserted.record, "id")}}, .tombstones = markersChanged});
    return upserted.record;
}

// Every record is validated before the transaction starts, so one refused record refuses the whole
// import before anything is written.
Result<std::size_t> RecordStore::importRecords(const std::string& table, const std::vector<Json>& records, const std::string& user,
                                               bool training) {
    std::lock_guard lock(mutex_);
    KALDEO_TRY(requireModuleTable(table));
    const ModuleDefinition& module = *findModuleByTable(table);
    for (const Json& record : records) KALDEO_TRY(validateRecordInput(module, record));
    const std::string now = isoTimestamp(clock_());
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    StoreChanges changes;
    progressStep("Enregistrement des fiches", records.size());
    for (const Json& input : records) {
        // Reports how many records are already written: 0, 1, 2 for three records.
        progressDone(changes.records.size());
        Json record = input;
        // Each imported record gets a new id and op_uuid and version 1.
        const std::string id = KALDEO_TRY(newUuid());
        stampRecord(record, RecordStamp{id, KALDEO_TRY(newUuid()), 1, now, now, booleanOr(record, "est_exemple", false), training});
        KALDEO_TRY(writeStored(*db_, table, id, record));
        if (!training) {
            KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::Creation, table + ":" + id, "version=1"}));
            KALDEO_TRY(markAfterClosure(table, id, nullptr, &record, user));
        }
        changes.records.emplace_back(table, id);
    }
    KALDEO_TRY(transaction.commit());
    report(changes);
    // The count of input records, each written once.
    return records.size();
}

// A non-training record is closure-marked before it goes. Every id gets a marker, whether or not a
// row was there to delete. The markers are merged into the stored list, and one journal entry
// counts all the ids.
Result<std::vector<Tombstone>> RecordStore::deleteInTransaction(const std::string& table, const std::vector<std::string>& ids,
                                                                const std::string& user) {
    const std::string now = isoTimestamp(clock_());
    std::vector<Tombstone> deleted;
    for (const std::string& id : ids) {
        if (const auto stored = KALDEO_TRY(readStored(*db_, table, id)); stored && !booleanOr(*stored, "est_formation", false))
            KALDEO_TRY(markAfterClosure(table, id, &*stored, nullptr, user));
        KALDEO_TRY(deleteStored(*db_, table, id));
        deleted.push_back(Tombstone{table, id, now, user});
    }
    auto list = kaldeo::mergeTombstones(*KALDEO_TRY(storedTombstones()), deleted);
    KALDEO_TRY(writeTombstones(list));
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::SuppressionGroupee, table, "nb=" + std::to_string(ids.size())}));
    return list;
}

Result<std::size_t> RecordStore::bulkDelete(const std::string& table, const std::vector<std::string>& ids, const std::string& user) {
    std::lock_guard lock(mutex_);
    KALDEO_TRY(requireModuleTable(table));
    // An empty request writes nothing: no transaction, journal entry or report.
    if (ids.empty()) return std::size_t{0};
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    auto list = KALDEO_TRY(deleteInTransaction(table, ids, user));
    KALDEO_TRY(transaction.commit());
    // The cache takes the merged list only now that it is committed.
    tombstones_ = std::move(list);
    StoreChanges changes{.tombstones = true};
    for (const std::string& id : ids) changes.records.emplace_back(table, id);
    report(changes);
    return ids.size();
}

// A copy, so the caller keeps it after the lock is released.
Result<std::vector<Tombstone>> RecordStore::readTombstones() {
    std::lock_guard lock(mutex_);
    return *KALDEO_TRY(storedTombstones());
}

// Markers naming an unknown table or an empty id delete nothing, yet the merge takes every
// incoming marker. removed counts only rows that were really deleted, and the journal entry is
// written only when it is above zero.
Result<RecordStore::MarkersApplied> RecordStore::applyTombstonesInTransaction(const std::vector<Tombstone>& incoming,
                                                                              const std::string& user) {
    MarkersApplied applied;
    for (const Tombstone& marker : incoming) {
        if (!isModuleTable(marker.table) || marker.id.empty()) continue;
        if (KALDEO_TRY(deleteStored(*db_, marker.table, marker.id))) ++applied.removed;
    }
    applied.list = kaldeo::mergeTombstones(*KALDEO_TRY(storedTombstones()), incoming);
    KALDEO_TRY(writeTombstones(applied.list));
    if (applied.removed > 0)
        KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::SyncTombstones, "sync_locale", "nb=" + std::to_string(applied.removed)}));
    return applied;
}

// Example ids are "ex-" + module id + "-" + n, from 1. A stored id is skipped, so a second load
// writes none of them again. Example: a module with three examples whose second is stored writes
// the first and third, 2 in all. The journal entry is written even when nothing was written.
Result<std::size_t> RecordStore::loadExamples(const std::string& user) {
    std::lock_guard lock(mutex_);
    const std::string now = isoTimestamp(clock_());
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    std::size_t written = 0;
    StoreChanges changes;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        for (std::size_t n = 1; n <= module.exemples.size(); ++n) {
            const std::string id = "ex-" + module.id + "-" + std::to_string(n);
            if (KALDEO_TRY(readStored(*db_, module.table, id))) continue;
            Json record = module.exemples[n - 1];
            computeFields(module, record);
            stampRecord(record, RecordStamp{id, "op-" + id, 1, now, now, true, false});
            KALDEO_TRY(writeStored(*db_, module.table, id, record));
            changes.records.emplace_back(module.table, id);
            ++written;
        }
    }
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::GenerationExemples, "tous_modules", "nb=" + std::to_string(written)}));
    KALDEO_TRY(transaction.commit());
    report(changes);
    return written;
}

// sqlite3_changes counts the rows of the last statement only, so it is read right after each
// module's DELETE. The deleted ids are not known, so every listing is reported changed.
Result<std::size_t> RecordStore::eraseExamples(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    std::size_t erased = 0;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        auto remove = KALDEO_TRY(db_->prepare("DELETE FROM " + module.table + " WHERE " + std::string(exampleCondition)));
        KALDEO_TRY(remove.run());
        erased += static_cast<std::size_t>(sqlite3_changes(db_->handle()));
    }
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::EffacementExemples, "tous_modules", "nb=" + std::to_string(erased)}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.everything = true});
    return erased;
}

namespace {

// Writes a backup's tables into the open transaction as the document hands them over.
class TableReplacement : public BackupDocumentSink {
public:
    explicit TableReplacement(Database& db) : db_(db) {}

    // The table is emptied before its records arrive. A module table counts once in the summary,
    // however often the document begins it.
    Result<void> beginTable(const std::string& table) override {
        auto clear = KALDEO_TRY(db_.prepare("DELETE FROM " + table));
        KALDEO_TRY(clear.run());
        // The summary counts the modules restored; the school lists travel beside them.
        const bool isModule = std::any_of(moduleCatalogue().begin(), moduleCatalogue().end(),
                                          [&](const ModuleDefinition& module) { return module.table == table; });
        if (begun_.insert(table).second && isModule) ++summary.tablesRestaurees;
        table_ = table;
        return {};
    }

    Result<void> record(std::string_view id, std::string_view text) override {
        // Skipping such a record would lose it silently, its table being emptied already.
        if (id.empty()) return refused("Restauration refusée : une fiche de " + table_ + " n'a pas d'identifiant.", "row without id");
        KALDEO_TRY(writeStoredText(db_, table_, std::string(id), text));
        // Counts every record written, across all tables.
        ++summary.lignesRestaurees;
        return {};
    }

    // Read by replaceTables once the document has been read.
    ReplaceSummary summary;

private:
    Database& db_;
    std::string table_;
    // Tables already begun, so a repeated table is not counted twice.
    std::set<std::string> begun_;
};

}  // namespace

// The tables are emptied and refilled inside one transaction, committed only after the whole
// document, the structure and the journal entry have been written.
Result<ReplaceSummary> RecordStore::replaceTables(const BackupDocumentReading& read, const std::string& user) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    TableReplacement replacement(*db_);
    const std::optional<Json> structure = KALDEO_TRY(read(replacement));
    ReplaceSummary summary = replacement.summary;
    // Null when the backup carries no structure.
    summary.structure = nullptr;
    if (structure) {
        KALDEO_TRY(writeStored(*db_, "parametres", "structure", Json{{"cle", "structure"}, {"valeur", *structure}}));
        summary.structure = *structure;
    }
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::RestaurationSauvegarde, "base_locale",
                                                 "tables=" + std::to_string(summary.tablesRestaurees) +
                                                     ";lignes=" + std::to_string(summary.lignesRestaurees)}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.everything = true});
    return summary;
}

// Counts keyed by module id. Example: 120 rows of which 20 are training: training gives 20,
// otherwise 100.
Result<Json> RecordStore::countRecords(bool training) {
    std::lock_guard lock(mutex_);
    Json counts = Json::object();
    for (const ModuleDefinition& module : moduleCatalogue()) {
        // The training records, or every record less them: both counts read an index, never a
        // record's text.
        const std::string trainingCount = "(SELECT count(*) FROM " + module.table + " WHERE " + std::string(trainingCondition) + ")";
        auto query = KALDEO_TRY(db_->prepare(training ? "SELECT " + trainingCount
                                                      : "SELECT (SELECT count(*) FROM " + module.table + ") - " + trainingCount));
        if (!KALDEO_TRY(query.step())) return makeError("Comptage impossible.", "count returned no row");
        counts[module.id] = query.integer(0);
    }
    return counts;
}

// Module tables and row tables are readable; a module followed by others gets its theoretical
// stock written into each record.
Result<std::string> RecordStore::readTable(const std::string& table) {
    std::lock_guard lock(mutex_);
    if (!isModuleTable(table) && !findRowTable(table)) return refused("Table inconnue : " + echoed(table), "unknown table");
    std::string out;
    KALDEO_TRY(appendStoredArray(*db_, table, out));
    if (const ModuleDefinition* module = findModuleByTable(table); module && !tablesFollowedBy(*module).empty())
        return listPages_.withTheoreticalStock(*db_, *module, out);
    return out;
}

Result<std::size_t> RecordStore::tableSize(const std::string& table) {
    std::lock_guard lock(mutex_);
    KALDEO_TRY(requireModuleTable(table));
    auto query = KALDEO_TRY(db_->prepare("SELECT count(*) FROM " + table));
    if (!KALDEO_TRY(query.step())) return makeError("Comptage impossible.", "count returned no row");
    return static_cast<std::size_t>(query.integer(0));
}

// Called with the lock held: the wait releases it while the background thread prepares this table,
// and stopping_ ends the wait. The table leaves the queue so the preparer does not also prepare
// it.
Result<const ModuleDefinition*> RecordStore::listedModule(std::unique_lock<std::mutex>& lock, const std::string& table) {
    KALDEO_TRY(requireModuleTable(table));
    listsChanged_.wait(lock, [&] { return listPreparing_ != table || stopping_; });
    listsWaiting_.erase(table);  // prepared here if it is not yet
    return findModuleByTable(table);
}

Result<std::string> RecordStore::readListPage(const std::string& table, const ListRequest& request) {
    std::unique_lock lock(mutex_);
    return listPages_.page(*db_, *KALDEO_TRY(listedModule(lock, table)), request);
}

Result<std::size_t> RecordStore::writeListCsv(const std::string& table, const ListRequest& request, std::ostream& out) {
    std::unique_lock lock(mutex_);
    return listPages_.writeCsv(*db_, *KALDEO_TRY(listedModule(lock, table)), request, out);
}

// Starts the background thread once; later calls change neither the threshold nor the queue. Every
// module table is queued.
void RecordStore::prepareListsAbove(std::size_t above) {
    std::lock_guard lock(mutex_);
    if (preparer_.joinable()) return;
    prepareAbove_ = above;
    for (const ModuleDefinition& module : moduleCatalogue()) listsWaiting_.insert(module.table);
    preparer_ = std::thread([this] { prepareLists(); });
}

// Takes the tables one by one. A table already held, one whose count fails, or one of at most
// prepareAbove_ rows is skipped: with 10,000 as threshold, a table of 8,000 rows is left to the
// page. The text is read under the lock; the lock is released only for preparing it, the slow
// part.
void RecordStore::prepareLists() {
    std::unique_lock lock(mutex_);
    while (true) {
        listsChanged_.wait(lock, [&] { return stopping_ || !listsWaiting_.empty(); });
        if (stopping_) return;
        const std::string table = *listsWaiting_.begin();
        listsWaiting_.erase(listsWaiting_.begin());
        if (listPages_.holds(table)) continue;
        const auto size = [&]() -> Result<std::size_t> {
            auto query = KALDEO_TRY(db_->prepare("SELECT count(*) FROM " + table));
            return KALDEO_TRY(query.step()) ? static_cast<std::size_t>(query.integer(0)) : 0;
        }();
        if (!size.ok() || size.value() <= prepareAbove_) continue;
        auto text = readListedText(*db_, table);
        if (!text.ok()) continue;
        listPreparing_ = table;
        writtenWhilePreparing_ = StoreChanges{};
        lock.unlock();
        std::optional<ListedTable> listed = prepareListedText(std::move(text).value());
        lock.lock();
        listPreparing_.clear();
        // The listing is dropped when a write changed everything meanwhile or a listing for the
        // table is already held; otherwise it is kept and the writes recorded during preparation
        // are replayed on it.
        if (listed && !writtenWhilePreparing_.everything && !listPages_.holds(table)) {
            listPages_.keep(table, std::move(*listed));
            listPages_.apply(*db_, writtenWhilePreparing_);
        }
        listsChanged_.notify_all();
    }
}

// stopping_ is set under the lock so the waits see it; the join happens outside the lock, since
// the preparer must take the lock again to leave.
RecordStore::~RecordStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    listsChanged_.notify_all();
    if (preparer_.joinable()) preparer_.join();
}

Result<Json> RecordStore::readRow(const std::string& table, const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!isModuleTable(table) && !findRowTable(table)) return refused("Table inconnue : " + echoed(table), "unknown table");
    const auto row = KALDEO_TRY(readStored(*db_, table, key));
    // A missing row answers null rather than an error.
    return row ? *row : Json(nullptr);
}

Result<void> RecordStore::putRow(const std::string& table, const Json& row) {
    std::lock_guard lock(mutex_);
    // The row's key comes from the row table's own key field and must be a non-empty text.
    const RowTable* target = findRowTable(table);
    if (!target) return refused("Table inconnue : " + echoed(table), "not a row table");
    const auto key = textAt(row, target->key);
    if (!key || key->empty())
        return refused("Ligne refusée : le champ " + std::string(target->key) + " est obligatoire.", "row without key");
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    // Account rows are sealed before they are written.
    KALDEO_TRY(writeStored(*db_, table, *key, table == "comptes" ? withSealedCredentials(row, credentialKey_) : row));
    KALDEO_TRY(transaction.commit());
    // The next read of the markers takes them from the row just written.
    if (table == "meta" && *key == tombstonesKey) tombstones_.reset();
    report(StoreChanges{.accounts = table == "comptes",
                        .invitations = table == "meta" && *key == team::invitationsKey,
                        .profile = table == "parametres" && *key == "structure",
                        .tombstones = table == "meta" && *key == tombstonesKey});
    return {};
}

Result<void> RecordStore::saveProfile(const Json& profile, const std::string& user) {
    std::lock_guard lock(mutex_);
    if (!profile.is_object()) return refused("Profil refusé : un objet JSON est attendu.", "profile is not an object");
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeStored(*db_, "parametres", "structure", Json{{"cle", "structure"}, {"valeur", profile}}));
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::MajParametres, "structure", textOr(profile, "nomOrganisme")}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.profile = true});
    return {};
}

// The accounts are checked twice: once before the slow digest, with the lock released during
// hashing so other calls go on, and again inside the transaction.
Result<Json> RecordStore::createOwnerAccount(const std::string& identifiant, const std::string& pin, const Json& profile) {
    const auto ownerExists = [] { return refused("Un propriétaire existe déjà sur cet appareil.", "comptes is not empty"); };
    {
        std::lock_guard lock(mutex_);
        if (KALDEO_TRY(hasAccounts(*db_))) return ownerExists();
    }
    // The name is trimmed before its checks; the limit counts bytes.
    const std::string name(trimWhiteSpace(identifiant));
    if (name.empty()) return refused("L'identifiant Propriétaire est obligatoire.", "empty identifiant");
    if (name.size() > maxAccountNameBytes)
        return refused("L'identifiant Propriétaire est trop long : 200 caractères au plus.", "identifiant too long");
    if (!isValidPin(pin)) return refused("Le code PIN doit comporter exactement 6 chiffres.", "malformed PIN");
    if (!profile.is_object()) return refused("Profil refusé : un objet JSON est attendu.", "profile is not an object");

    const auto salt = randomHex(16);
    if (!salt) return makeError("Création du compte impossible : la source aléatoire du système ne répond pas.", "random source failed");
    const auto digest = hashCredential(pin, *salt);
    if (!digest) return makeError("Création du compte impossible : le calcul de l'empreinte du code PIN a échoué.", "PBKDF2 failed");
    // nom_complet falls back to the login name when the profile names no signatory.
    const std::string signatory(trimWhiteSpace(textOr(profile, "signataireNom")));
    Json account{{"id", KALDEO_TRY(newUuid())},
                 {"identifiant", name},
                 {"nom_affiche", name},
                 {"nom_complet", signatory.empty() ? name : signatory},
                 {"role", roleEntry(Role::Proprietaire).code},
                 {"sel_hex", *salt},
                 {"pin_hash_hex", *digest},
                 {"actif", true}};
    account = withSealedCredentials(std::move(account), credentialKey_);

    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    if (KALDEO_TRY(hasAccounts(*db_))) return ownerExists();  // another creation got there during the digest
    account["cree_le"] = isoTimestamp(clock_());
    KALDEO_TRY(writeStored(*db_, "comptes", textOr(account, "id"), account));
    KALDEO_TRY(writeStored(*db_, "parametres", "structure", Json{{"cle", "structure"}, {"valeur", profile}}));
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {name, JournalAction::Initialisation, "appareil_maitre", textOr(profile, "nomOrganisme")}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.accounts = true, .profile = true});
    // The caller receives the account without its salt, digest or seal mark.
    return accountWithoutSecrets(std::move(account));
}

// The identifier is matched without regard to case, the first matching account winning. The lock
// is held only while the accounts are read; the digest is computed without it.
Result<Json> RecordStore::unlockWithPin(const std::string& identifiant, const std::string& pin) {
    const std::string_view typed = trimWhiteSpace(identifiant);
    if (typed.empty()) return refused("Sélectionnez ou saisissez votre identifiant.", "empty identifiant");
    if (!isValidPin(pin)) return refused("Saisissez votre code PIN personnel à 6 chiffres.", "malformed PIN");
    const auto notFound = [] { return refused("Identifiant introuvable sur cet appareil.", "no account with that identifiant"); };
    // The same answer as an unknown name.
    if (typed.size() > maxAccountNameBytes) return notFound();  // longer than any login name can be

    const std::string wanted = toLowerCase(typed);
    std::optional<Json> account;
    {
        std::lock_guard lock(mutex_);
        std::vector<Json> rows = KALDEO_TRY(readAllStored(*db_, "comptes"));
        for (Json& row : rows) {
            if (toLowerCase(textOr(row, "identifiant")) == wanted) {
                account = std::move(row);
                break;
            }
        }
    }
    if (!account) return notFound();
    // A revoked account is refused before any digest is computed.
    if (!booleanOr(*account, "actif", false)) return refused("Ce compte a été révoqué par le Propriétaire.", "account inactive");
    // A stored salt that is not hexadecimal gives no digest, which matches nothing.
    const auto digest = hashCredential(pin, textOr(*account, "sel_hex"));
    if (!digest || !credentialMatches(credentialKey_, textOr(*account, "pin_hash_hex"), *digest))
        return refused(std::string(wrongPinMessage), "PIN digest mismatch");
    return accountWithoutSecrets(std::move(*account));
}

Result<Json> RecordStore::listAccounts() {
    std::lock_guard lock(mutex_);
    std::vector<Json> rows = KALDEO_TRY(readAllStored(*db_, "comptes"));
    Json list = Json::array();
    for (Json& row : rows) list.push_back(accountWithoutSecrets(std::move(row)));
    return list;
}

Result<Json> RecordStore::listAccountsWithSecrets() {
    std::lock_guard lock(mutex_);
    return Json(KALDEO_TRY(readAllStored(*db_, "comptes")));
}

// For each stored account, the first given entry with its id supplies those of the four fields it
// carries; other stored fields are kept. Given accounts with no stored row, and rows without an
// id, are left out.
Result<void> RecordStore::storeAccountCredentials(const Json& accounts) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    std::vector<Json> rows = KALDEO_TRY(readAllStored(*db_, "comptes"));
    for (Json& row : rows) {
        const std::string id = textOr(row, "id");
        const auto changed = std::find_if(accounts.begin(), accounts.end(), [&](const Json& account) { return textOr(account, "id") == id; });
        if (id.empty() || changed == accounts.end() || !changed->is_object()) continue;
        for (const char* field : {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex", "premier_acces"})
            if (const Json* value = member(*changed, field)) row[field] = *value;
        KALDEO_TRY(writeStored(*db_, "comptes", id, row));
    }
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.accounts = true});
    return {};
}

// One entry in its own transaction; no change is reported.
Result<JournalEntry> RecordStore::appendJournal(const JournalFields& fields) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    auto entry = KALDEO_TRY(appendJournalEntry(*db_, clock_, fields));
    KALDEO_TRY(transaction.commit());
    return entry;
}

// Read under the lock, at most limit entries.
Result<std::vector<JournalEntry>> RecordStore::recentJournal(std::size_t limit) {
    std::lock_guard lock(mutex_);
    return listRecentJournal(*db_, limit);
}

// Checks the journal's chain under the lock.
Result<ChainVerdict> RecordStore::verifyJournal() {
    std::lock_guard lock(mutex_);
    return verifyJournalChain(*db_);
}

}  // namespace kaldeo::host::store
