#pragma once
// The local record store: the five module tables with their versions and deletion markers, the
// row tables of accounts, settings, metadata and training, and the audit journal. Every record
// write commits the record, its markers and its journal entry together or not at all. Calls are
// serialised: one connection, one caller at a time.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/backup_document.h"
#include "core/calendar.h"
#include "core/change_request.h"
#include "core/counter/ticket.h"
#include "core/journal_chain.h"
#include "core/json_access.h"
#include "core/result.h"
#include "core/sync_merge.h"
#include "core/sync_package.h"
#include "core/tombstones.h"
#include "host/store/database.h"
#include "host/store/journal.h"
#include "host/store/list_pages.h"
#include "host/store/operation_progress.h"
#include "host/store/store_changes.h"

namespace kaldeo::host::store {

Clock systemClock();

// An account's login name is also the journal's user, which is capped at this size.
inline constexpr std::size_t maxAccountNameBytes = 200;

// The account row without its salt and digests: what the interface may receive.
Json accountWithoutSecrets(Json account);

struct ReplaceSummary {
    int tablesRestaurees = 0;
    int lignesRestaurees = 0;
    Json structure;  // null when the document held none
};

// The collaborator form of the team screen, as typed.
struct CollaboratorForm {
    std::string nomComplet;
    std::string identifiant;
    std::string motDePasse;
    std::string pin;
    std::string role;
    std::string telephoneWhatsapp;
};

struct CreatedCollaborator {
    Json account;  // without secrets
    Json invitation;
};

struct SyncExport {
    std::string text;
    std::string fileName;
    std::size_t suppressions = 0;  // deletion markers in the package
};

struct SyncImport {
    std::size_t ajoutes = 0;
    std::size_t remplaces = 0;
    std::size_t supprimes = 0;
    std::vector<SyncConflict> conflits;  // in table order, then package order
};

// One conflict the user settled: both versions of the record as the interface showed them.
struct ConflictResolution {
    std::string table;
    std::string id;
    SyncChoice choice = SyncChoice::Local;
    Json local;
    Json distant;
};

class RecordStore {
public:
    static Result<std::unique_ptr<RecordStore>> open(const std::filesystem::path& dataFolder, Clock clock = systemClock());

    // Told what each committed write changed; set once, before the store is shared.
    void setChangeListener(StoreChangeListener listener);
    // Where long writes (imports, a restore) count their records; set once, before the store is
    // shared. The commands that run them end it.
    void reportProgressTo(OperationProgress& progress) { progress_ = &progress; }
    OperationProgress* progress() const { return progress_; }

    // Writes the partial record over the stored one; replaying the same op_uuid changes nothing.
    Result<Json> upsert(const std::string& table, const Json& partial, const std::string& user, bool training);
    // Writes each record as a new one (new id and op_uuid, version 1), with its creation entry in
    // the journal unless it is a training record, all in one transaction: a record the store
    // refuses leaves nothing written. Returns how many were written.
    Result<std::size_t> importRecords(const std::string& table, const std::vector<Json>& records, const std::string& user, bool training);
    Result<std::size_t> bulkDelete(const std::string& table, const std::vector<std::string>& ids, const std::string& user);

    Result<std::vector<Tombstone>> readTombstones();

    Result<std::size_t> loadExamples(const std::string& user);
    Result<std::size_t> eraseExamples(const std::string& user);
    // Reads a backup's document with `read`, which hands its tables to the sink it is given: each
    // table it names is emptied and refilled, each record stored as the text the document gives
    // it; the "structure" object `read` returns becomes the profile, and RESTAURATION_SAUVEGARDE is
    // journalled. All in one transaction, committed only when `read` succeeds: a record that is not
    // an object with a text id, or any failure of the reading, leaves the store unchanged.
    using BackupDocumentReading = std::function<Result<std::optional<Json>>(BackupDocumentSink&)>;
    Result<ReplaceSummary> replaceTables(const BackupDocumentReading& read, const std::string& user);
    // What a backup encrypts, as compact JSON text with its keys in this order: "application",
    // "exporte_le" (the given instant), "structure" (the profile as the interface sees it, stored
    // values over the defaults), then each module table in catalogue order with every record
    // exactly as stored, training and example records included. Handed to `write` in pieces of
    // about a megabyte, so that the document is never held whole.
    Result<void> writeBackupDocument(std::int64_t exportedAtMs, const std::function<Result<void>(std::string_view)>& write);

    // Synchronisation packages between devices (sync_exchange.cpp).

    // The package text: every record that is not a training record, as stored, and every
    // deletion marker, stamped with this device's identifier and the time.
    Result<SyncExport> exportSyncPackage();
    // Applies the package's deletion markers, then writes the records the merge adds or
    // overwrites exactly as received (no journal entry per record, no marker change), all in one
    // transaction: a record the store refuses leaves everything as it was. Conflicts are
    // returned, never written.
    Result<SyncImport> importSyncPackage(SyncPackage package, const std::string& user);
    // Writes the chosen side of a conflict over the stored record of that id, one version above
    // both sides, with its CONFLIT_RESOLU_LOCAL or CONFLIT_RESOLU_DISTANT entry; markers untouched.
    Result<ResolvedRecord> resolveConflict(const ConflictResolution& resolution, const std::string& user);

    // All rows of a table as one JSON array text, in insertion order.
    Result<std::string> readTable(const std::string& table);
    // How many rows a module table holds, training records included.
    Result<std::size_t> tableSize(const std::string& table);
    // One window of a module table's list (list_pages.h), as JSON text. A list being prepared for
    // that table is waited for rather than prepared twice.
    Result<std::string> readListPage(const std::string& table, const ListRequest& request);
    // The whole list as the module's CSV file into `out`; how many rows it holds.
    Result<std::size_t> writeListCsv(const std::string& table, const ListRequest& request, std::ostream& out);
    // Prepares the lists of the module tables holding more than `above` records on a thread of its
    // own, now and again after each write that changed them, so that the list asked when such a
    // module is opened is ready. The lock is held only while a table's rows are read.
    void prepareListsAbove(std::size_t above);
    ~RecordStore();
    // Module id → number of the module's records that are not training records, or, with
    // `training`, of its training records.
    Result<Json> countRecords(bool training = false);
    // The row with that key, or null.
    Result<Json> readRow(const std::string& table, const std::string& key);
    // Writes a whole row of comptes, parametres, meta or formation; an account's digests are
    // sealed when its row is not marked sealed.
    Result<void> putRow(const std::string& table, const Json& row);

    // Stores the organisation profile as the settings row "structure" with its MAJ_PARAMETRES entry.
    Result<void> saveProfile(const Json& profile, const std::string& user);

    // Accounts. The credential digest takes about half a second; it is computed outside the
    // store's lock, so that other calls go on meanwhile. Accounts come back without secrets.

    // Creates the owner on a device without accounts: the account, the profile as the settings
    // row "structure" and the INITIALISATION journal entry, in one transaction.
    Result<Json> createOwnerAccount(const std::string& identifiant, const std::string& pin, const Json& profile);
    // The account whose login name matches `identifiant` (trimmed, any letter case) when it is
    // active and `pin` digests to its stored PIN digest. Attempts are not limited nor journalled.
    Result<Json> unlockWithPin(const std::string& identifiant, const std::string& pin);
    // Every account, in creation order.
    Result<Json> listAccounts();
    // The same with salts and digests, for the team host that checks the devices' sign-ins.
    Result<Json> listAccountsWithSecrets();
    // Takes, for each stored account, the salt, digests and first-access flag of the account of the
    // same id in `accounts`: the credentials a collaborator chose at first access on a device,
    // sealed by the team host.
    Result<void> storeAccountCredentials(const Json& accounts);
    // The key under which the stored digests are sealed (credential_seal.h): the digest a device
    // presents is sealed under it and compared with the stored value. Fixed once the store is open.
    const std::string& credentialKey() const { return credentialKey_; }

    // The team of the principal device. Collaborators are accounts whose first access is still to
    // be personalised; invitations are the meta list "invitations_equipe", newest first. A change
    // and its journal entry commit together; `baseAddress` starts the invitation link.

    // The account (identifiant lower-cased, PIN and password digested under one new salt), its
    // invitation at the head of the list, and the AJOUT_COLLABORATEUR entry.
    Result<CreatedCollaborator> createCollaborator(const CollaboratorForm& form, const std::string& baseAddress, const std::string& user);
    // A new 15-minute invitation for an active collaborator; no journal entry.
    Result<Json> inviteCollaborator(const std::string& accountId, const std::string& baseAddress);
    // Revokes or reactivates a collaborator (never the owner), with its journal entry.
    Result<Json> setCollaboratorActive(const std::string& accountId, bool active, const std::string& user);
    // Marks every invitation with this code used, with the INVITATION_VALIDEE entry in the
    // collaborator's name; refuses a malformed, unknown, used, cancelled or expired code.
    Result<Json> validateInvitation(const std::string& typedCode);
    // The stored invitation list (empty when none was ever stored).
    Result<Json> readInvitations();
    // What the local-network host serves to the team: the profile, the accounts with their
    // digests (it checks sign-ins itself), the invitations, every module table without its
    // training records, and the deletion markers. A sales, purchases or cash table of more than
    // recentWindowThreshold records gives only the records core/recent_window.h keeps as of
    // `today`, and "fenetres" names each table so cut: {table: {total, depuis}}, with the number
    // of its records and the first day of the window (DD/MM/YYYY). Read in batches (lan_reading.cpp),
    // so that the records left out are never all held at once.
    Result<Json> readLanSnapshot(const CivilDate& today);
    // Up to `limit` records of a module table whose text contains `foldedNeedle` as the module
    // list's search reads it (core/record_list.h), newest written first, training records left
    // out; `complete` is false when more records may match.
    struct FoundRecords {
        Json records = Json::array();
        bool complete = true;
    };
    Result<FoundRecords> searchRecords(const std::string& table, std::string_view foldedNeedle, std::size_t limit);

    // Sales tickets of the counter (ticket_store.cpp). Writes every line of the ticket as a sale
    // record under the ticket's op_uuid, each with its creation entry in the journal, in one
    // transaction. Refused whole, writing nothing, when a line names an article the catalogue does
    // not hold or a line's id belongs to another record. A ticket already written is not written
    // again: its stored lines come back with `written` false.
    struct WrittenTicket {
        Json lines = Json::array();
        bool written = false;
    };
    Result<WrittenTicket> writeTicket(const Ticket& ticket, const std::string& user, bool training);
    // A ticket the team host accepted was checked against its copy of the catalogue when the
    // device sent it: the device was told it is recorded, so the store writes it as it writes an
    // accepted upsert, even when an article went since.
    enum class CatalogueCheck { Required, DoneByTeamHost };

    // Changes accepted by the team host from the devices (team_changes.cpp). Each carries the
    // host's sequence number; the highest one written is kept in `meta` in the same transaction as
    // the write, so that a change is written once even when the host hands it over again after a
    // crash. Returns false, writing nothing, for a sequence number already written.

    // An upsert {type "upsert", table, record, utilisateur}, a ticket {type "ticket", table,
    // op_uuid, lignes, utilisateur} (written as writeTicket writes it), or a deletion {type
    // "delete", table, id, utilisateur}, written like the interface's own (journal in the collaborator's name,
    // deletion marker); the user is "collab_wifi" when the change names none. Other types are
    // only counted as written.
    Result<bool> applyTeamChange(std::uint64_t sequence, const ChangeRequest& change, const std::string& user);
    // The highest sequence number written; 0 before the first.
    Result<std::uint64_t> teamChangesApplied();
    // Takes the statuses the team host gave the invitations (reserved, used, expired) into the
    // stored list, matched by code; a final status on this device (used, cancelled) stays.
    Result<void> storeHostInvitations(const Json& fromHost);

    // The day's closure of the till (core/closure/day_closure.h, closure_store.cpp): a date's
    // figures over the real records with the day's state; closing journals them as CLOTURE_CAISSE
    // with the cash counted, and answers the same figures with the difference.
    Result<Json> readDayClosure(const std::string& date);
    Result<Json> closeDay(const std::string& date, double especesComptees, const std::string& user);

    Result<JournalEntry> appendJournal(const JournalFields& fields);
    Result<std::vector<JournalEntry>> recentJournal(std::size_t limit);
    Result<ChainVerdict> verifyJournal();

private:
    RecordStore(std::unique_ptr<Database> db, Clock clock) : db_(std::move(db)), clock_(std::move(clock)) {}
    struct Upserted {
        Json record;
        bool written = false;                           // false: the same op_uuid was already stored
        std::optional<std::vector<Tombstone>> markers;  // the marker list when it changed
    };
    // The body of writeTicket, inside the caller's transaction; the marker list it returns is
    // cached once the transaction has committed.
    struct TicketInTransaction {
        WrittenTicket written;
        StoreChanges changes;
        std::optional<std::vector<Tombstone>> markers;
    };
    Result<TicketInTransaction> writeTicketInTransaction(const Ticket& ticket, const std::string& user, bool training,
                                                         CatalogueCheck check);
    // The bodies of upsert and bulk delete, inside the caller's transaction; the marker list they
    // return is cached once the transaction has committed.
    Result<Upserted> upsertInTransaction(const std::string& table, const Json& partial, const std::string& user, bool training);
    Result<std::vector<Tombstone>> deleteInTransaction(const std::string& table, const std::vector<std::string>& ids,
                                                       const std::string& user);
    // Inside a write's transaction: when the sale or cash record `id` belonged (before) or belongs
    // (after) to a closed day, that day's MODIFICATION_APRES_CLOTURE entry.
    Result<void> markAfterClosure(const std::string& table, const std::string& id, const Json* before, const Json* after, const std::string& user);
    Result<Json> closureFigures(const std::string& date, std::optional<double> especesComptees);
    // Tells the listener, and drops the lists the write made stale.
    void report(const StoreChanges& changes);
    // The cached marker list, read from the store on first use.
    Result<const std::vector<Tombstone>*> storedTombstones();
    Result<void> writeTombstones(const std::vector<Tombstone>& list);
    struct MarkersApplied {
        std::size_t removed = 0;
        std::vector<Tombstone> list;  // the stored list once merged, to cache after the commit
    };
    // Deletes the records the markers name, merges the markers into the stored list and journals
    // SYNC_TOMBSTONES when a record went, inside the caller's transaction.
    Result<MarkersApplied> applyTombstonesInTransaction(const std::vector<Tombstone>& incoming, const std::string& user);
    // Reads the credential key from `keyFile`, creating it when no stored digest is sealed yet,
    // then seals the digests of the accounts written before sealing existed, in one transaction.
    Result<void> sealStoredCredentials(const std::filesystem::path& keyFile);
    // A random identifier drawn on first use and kept in `meta`.
    Result<std::string> deviceIdentifier();
    Result<Json> storedInvitations();

    std::mutex mutex_;
    std::unique_ptr<Database> db_;
    Clock clock_;
    std::string credentialKey_;
    OperationProgress* progress_ = nullptr;
    // Starts a counted step of the progress, when there is one to report to.
    void progressStep(std::string label, std::size_t total) {
        if (progress_) progress_->step(std::move(label), total);
    }
    // Reports every 256th record: often enough for a figure that moves, rare enough to cost nothing.
    void progressDone(std::size_t done) {
        if (progress_ && done % 256 == 0) progress_->advance(done);
    }
    // The stored marker list as last committed, read once; a write changes it only after its
    // transaction has committed.
    std::optional<std::vector<Tombstone>> tombstones_;
    StoreChangeListener listener_;
    ListPages listPages_;
    // The lists prepared in the background: tables waiting, the one being prepared, and the writes
    // to it committed while it was, which the prepared list then takes in.
    void prepareLists();
    // The module of a table about to be listed, once no background preparation of it is under way.
    Result<const ModuleDefinition*> listedModule(std::unique_lock<std::mutex>& lock, const std::string& table);
    std::size_t prepareAbove_ = 0;
    std::set<std::string> listsWaiting_;
    std::string listPreparing_;
    StoreChanges writtenWhilePreparing_;
    bool stopping_ = false;
    std::condition_variable listsChanged_;
    std::thread preparer_;  // last, so that it stops before the rest goes
};

}  // namespace kaldeo::host::store
