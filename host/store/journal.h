#pragma once
// The audit journal table: appending a chained entry, listing the newest entries, verifying the
// whole chain.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/journal_actions.h"
#include "core/journal_chain.h"
#include "core/json_access.h"
#include "core/result.h"
#include "host/store/database.h"

namespace kaldeo::host::store {

using Clock = std::function<std::int64_t()>;  // milliseconds since 1970-01-01 UTC

struct JournalFields {
    std::string utilisateur;
    JournalAction action;
    std::string cible;
    std::string details;
};

// Appends after the last entry in journal order, inside the caller's transaction. The timestamp is
// the clock's, or one millisecond after the last entry's when the clock has not moved past it, so
// that the journal order is always the order of appends.
Result<JournalEntry> appendJournalEntry(Database& db, const Clock& clock, const JournalFields& fields);

Result<std::vector<JournalEntry>> listRecentJournal(Database& db, std::size_t limit);
Result<ChainVerdict> verifyJournalChain(Database& db);

Json journalEntryToJson(const JournalEntry& entry);

// The action code of the last entry of a target in journal order; nullopt when it has none.
Result<std::optional<std::string>> lastJournalAction(Database& db, std::string_view cible);
// Whether some entry of that target has that action.
Result<bool> journalHas(Database& db, std::string_view cible, JournalAction action);

}  // namespace kaldeo::host::store
