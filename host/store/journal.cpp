/*
 * Reads and writes the journal table as a hash chain. Each appended entry stores the previous
 * entry's hash_courant together with its own SHA-256 over chainedText. Verification walks every
 * entry in horodatage-then-id order through ChainWalker. The reading queries order by horodatage
 * descending with id as the tie-break, so the newest entry comes first. Lookups by cible give a
 * target's last action, or whether some action exists for it.
 */
#include "host/store/journal.h"

#include <algorithm>

#include "core/iso_time.h"
#include "host/crypto/random.h"
#include "host/crypto/sha256.h"

namespace kaldeo::host::store {

namespace {

constexpr const char* entryColumns = "id, horodatage, utilisateur, action, cible, details, hash_precedent, hash_courant";

// The column positions follow entryColumns, which every query of this file selects in that order.
JournalEntry readEntry(const Statement& row) {
    return JournalEntry{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5), row.text(6), row.text(7)};
}

}  // namespace

Result<JournalEntry> appendJournalEntry(Database& db, const Clock& clock, const JournalFields& fields) {
    // The previous hash comes from the newest entry, ordered as verifyJournalChain orders entries
    // but reversed. An empty journal starts from genesisHash.
    auto last = KALDEO_TRY(db.prepare("SELECT horodatage, hash_courant FROM journal ORDER BY horodatage DESC, id DESC LIMIT 1"));
    JournalEntry entry;
    entry.hashPrecedent = genesisHash;
    std::int64_t when = clock();
    if (KALDEO_TRY(last.step())) {
        entry.hashPrecedent = last.text(1);
        // For example, if the last entry is at 1000 ms and the clock reads 990, the new entry gets
        // 1001 and sorts after it. An unparseable last timestamp leaves the clock value unchanged.
        if (const auto lastMs = parseIsoTimestamp(last.text(0))) when = std::max(when, *lastMs + 1);
    }
    const auto id = randomUuid();
    // A failure of the random source aborts the append before anything is inserted.
    if (!id) return makeError("Erreur de la base de données locale.", "random source failed");
    entry.id = *id;
    entry.horodatage = isoTimestamp(when);
    entry.utilisateur = fields.utilisateur;
    entry.action = journalActionCode(fields.action);
    entry.cible = fields.cible;
    entry.details = fields.details;
    // The hash is computed last, after every field it is given has been set.
    entry.hashCourant = sha256Hex(chainedText(entry.hashPrecedent, entry));

    auto insert = KALDEO_TRY(db.prepare(std::string("INSERT INTO journal (") + entryColumns + ") VALUES (?,?,?,?,?,?,?,?)"));
    insert.bind(1, entry.id).bind(2, entry.horodatage).bind(3, entry.utilisateur).bind(4, entry.action);
    insert.bind(5, entry.cible).bind(6, entry.details).bind(7, entry.hashPrecedent).bind(8, entry.hashCourant);
    KALDEO_TRY(insert.run());
    return entry;
}

Result<std::vector<JournalEntry>> listRecentJournal(Database& db, std::size_t limit) {
    auto query = KALDEO_TRY(
        db.prepare(std::string("SELECT ") + entryColumns + " FROM journal ORDER BY horodatage DESC, id DESC LIMIT ?"));
    query.bind(1, static_cast<std::int64_t>(limit));
    std::vector<JournalEntry> entries;
    while (KALDEO_TRY(query.step())) entries.push_back(readEntry(query));
    return entries;
}

Result<ChainVerdict> verifyJournalChain(Database& db) {
    auto query = KALDEO_TRY(db.prepare(std::string("SELECT ") + entryColumns + " FROM journal ORDER BY horodatage, id"));
    // Column 0, the id, is not passed to the walker; it receives only the timestamp, the fields
    // and the two hashes.
    ChainWalker walker([](std::string_view text) { return sha256Hex(text); });
    while (KALDEO_TRY(query.step()))
        walker.accept(JournalEntryView{query.textView(1), query.textView(2), query.textView(3), query.textView(4),
                                       query.textView(5), query.textView(6), query.textView(7)});
    return walker.verdict();
}

Json journalEntryToJson(const JournalEntry& entry) {
    return Json{{"id", entry.id},       {"horodatage", entry.horodatage}, {"utilisateur", entry.utilisateur},
                {"action", entry.action}, {"cible", entry.cible},           {"details", entry.details},
                {"hash_precedent", entry.hashPrecedent}, {"hash_courant", entry.hashCourant}};
}

Result<std::optional<std::string>> lastJournalAction(Database& db, std::string_view cible) {
    auto query = KALDEO_TRY(db.prepare("SELECT action FROM journal WHERE cible = ? ORDER BY horodatage DESC, id DESC LIMIT 1"));
    query.bind(1, cible);
    // A target with no entry gives an empty optional, not an error.
    if (!KALDEO_TRY(query.step())) return std::optional<std::string>();
    return std::optional<std::string>(query.text(0));
}

Result<bool> journalHas(Database& db, std::string_view cible, JournalAction action) {
    auto query = KALDEO_TRY(db.prepare("SELECT 1 FROM journal WHERE cible = ? AND action = ? LIMIT 1"));
    query.bind(1, cible).bind(2, journalActionCode(action));
    // The step is true exactly when a matching row exists.
    return KALDEO_TRY(query.step());
}

}  // namespace kaldeo::host::store
