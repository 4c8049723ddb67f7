// The record store's side of the team host: writing the changes the devices made, each once.
#include "core/text_cut.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// Meta key holding the highest team-change sequence written so far.
constexpr const char* appliedKey = "equipe_changements_ecrits";
constexpr const char* defaultTeamUser = "collab_wifi";

// A missing row, a missing value, or one not above zero all read as 0, so the first change, with
// sequence 1, is applied.
Result<std::uint64_t> storedSequence(Database& db) {
    const auto row = KALDEO_TRY(readStored(db, "meta", appliedKey));
    const auto value = row ? integerAt(*row, "valeur") : std::nullopt;
    return static_cast<std::uint64_t>(value && *value > 0 ? *value : 0);
}

}  // namespace

Result<std::uint64_t> RecordStore::teamChangesApplied() {
    std::lock_guard lock(mutex_);
    return storedSequence(*db_);
}

// The sequence is checked and written inside one transaction, so a change is applied at most once:
// with 7 stored, sequence 7 returns false and writes nothing, while 8 is applied and 8 is stored.
Result<bool> RecordStore::applyTeamChange(std::uint64_t sequence, const ChangeRequest& change, const std::string& sender) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    if (sequence <= KALDEO_TRY(storedSequence(*db_))) return false;

    const std::string& table = change.table;
    // A change without a sender is written under the default team user.
    const std::string user = sender.empty() ? std::string(defaultTeamUser) : sender;
    StoreChanges changes;
    std::optional<std::vector<Tombstone>> markers;
    switch (change.type) {
        case ChangeType::Upsert: {
            Upserted upserted = KALDEO_TRY(upsertInTransaction(table, *change.record, user, false));
            if (upserted.written) changes.records.emplace_back(table, textOr(upserted.record, "id"));
            markers = std::move(upserted.markers);
            break;
        }
        case ChangeType::Ticket: {
            const Ticket ticket = KALDEO_TRY(readTicket(changeRequestJson(change)));
            // DoneByTeamHost makes writeTicketInTransaction skip its catalogue check.
            TicketInTransaction done = KALDEO_TRY(writeTicketInTransaction(ticket, user, false, CatalogueCheck::DoneByTeamHost));
            changes.records = std::move(done.changes.records);
            markers = std::move(done.markers);
            break;
        }
        case ChangeType::Delete: {
            // Refused before any write, so this sequence stays unapplied.
            if (!isModuleTable(table)) return refused("Table inconnue : " + echoed(table), "not a module table");
            markers = KALDEO_TRY(deleteInTransaction(table, {*change.id}, user));
            changes.records.emplace_back(table, *change.id);
            break;
        }
    }
    KALDEO_TRY(writeStored(*db_, "meta", appliedKey, Json{{"cle", appliedKey}, {"valeur", sequence}}));
    KALDEO_TRY(transaction.commit());
    // The cached markers and the tombstones flag change only after the commit succeeds.
    if (markers) {
        tombstones_ = std::move(markers);
        changes.tombstones = true;
    }
    report(changes);
    return true;
}

}  // namespace kaldeo::host::store
