// The record store's side of the team host: writing the changes the devices made, each once.
#include "core/text_cut.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

constexpr const char* appliedKey = "equipe_changements_ecrits";
constexpr const char* defaultTeamUser = "collab_wifi";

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

Result<bool> RecordStore::applyTeamChange(std::uint64_t sequence, const Json& mutation) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    if (sequence <= KALDEO_TRY(storedSequence(*db_))) return false;

    const std::string type = textOr(mutation, "type");
    const std::string table = textOr(mutation, "table");
    const std::string user = textOr(mutation, "utilisateur", defaultTeamUser);
    StoreChanges changes;
    std::optional<std::vector<Tombstone>> markers;
    if (type == "upsert" && member(mutation, "record") && !table.empty()) {
        Upserted upserted = KALDEO_TRY(upsertInTransaction(table, *member(mutation, "record"), user, false));
        if (upserted.written) changes.records.emplace_back(table, textOr(upserted.record, "id"));
        markers = std::move(upserted.markers);
    } else if (type == "ticket") {
        const Ticket ticket = KALDEO_TRY(readTicket(mutation));
        TicketInTransaction done = KALDEO_TRY(writeTicketInTransaction(ticket, user, false, CatalogueCheck::DoneByTeamHost));
        changes.records = std::move(done.changes.records);
        markers = std::move(done.markers);
    } else if (type == "delete" && textAt(mutation, "id") && !table.empty()) {
        if (!isModuleTable(table)) return refused("Table inconnue : " + echoed(table), "not a module table");
        const std::string id = textOr(mutation, "id");
        markers = KALDEO_TRY(deleteInTransaction(table, {id}, user));
        changes.records.emplace_back(table, id);
    }
    KALDEO_TRY(writeStored(*db_, "meta", appliedKey, Json{{"cle", appliedKey}, {"valeur", sequence}}));
    KALDEO_TRY(transaction.commit());
    if (markers) {
        tombstones_ = std::move(markers);
        changes.tombstones = true;
    }
    report(changes);
    return true;
}

}  // namespace kaldeo::host::store
