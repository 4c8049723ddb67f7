#include "host/store/schema.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"

namespace kaldeo::host::store {

// Built once on first call and never changed afterwards, so the pointers findRowTable returns into
// it stay valid for the program's life.
const std::vector<RowTable>& rowTables() {
    static const std::vector<RowTable> tables = {
        {"comptes", "id"},
        {"parametres", "cle"},
        {"meta", "cle"},
        {"formation", "id"},
    };
    return tables;
}

// Linear search over the four entries; nullptr means the name is not a row table.
const RowTable* findRowTable(std::string_view name) {
    for (const RowTable& table : rowTables())
        if (table.name == name) return &table;
    return nullptr;
}

// Only the catalogue is consulted; rowTables plays no part here.
bool isModuleTable(std::string_view name) { return findModuleByTable(name) != nullptr; }

namespace {

// Table names below come from the catalogue and the list above, never from outside.

std::string jsonTable(std::string_view name) {
    // For a table t this yields CREATE TABLE IF NOT EXISTS t (cle TEXT PRIMARY KEY NOT NULL,
    // donnees TEXT NOT NULL); the name is spliced in unquoted.
    return "CREATE TABLE IF NOT EXISTS " + std::string(name) + " (cle TEXT PRIMARY KEY NOT NULL, donnees TEXT NOT NULL);";
}

// Partial indexes hold only the rows meeting their condition (a handful of examples, the training
// records), so a write of any other record leaves them untouched.
struct PartialIndex {
    // Kept apart from the statement so createSchema can add it to the list of wanted indexes.
    std::string name;
    std::string statement;
};

// For a table named ventes this yields idx_ventes_exemples and idx_ventes_formation, both on cle,
// whose WHERE text is the exact exampleCondition or trainingCondition string.
std::vector<PartialIndex> moduleIndexes(std::string_view table) {
    std::vector<PartialIndex> indexes;
    for (const auto& [suffix, condition] : {std::pair{"_exemples", exampleCondition}, std::pair{"_formation", trainingCondition}}) {
        const std::string name = "idx_" + std::string(table) + suffix;
        indexes.push_back({name, "CREATE INDEX IF NOT EXISTS " + name + " ON " + std::string(table) + "(cle) WHERE " +
                                     std::string(condition) + ";"});
    }
    return indexes;
}

constexpr const char* journalTable =
    "CREATE TABLE IF NOT EXISTS journal (id TEXT PRIMARY KEY NOT NULL, horodatage TEXT NOT NULL, "
    "utilisateur TEXT NOT NULL, action TEXT NOT NULL, cible TEXT NOT NULL, details TEXT NOT NULL, "
    "hash_precedent TEXT NOT NULL, hash_courant TEXT NOT NULL);";
// Journal order, for appending after the last entry, listing the newest and verifying the chain.
constexpr const char* journalOrderIndex = "idx_journal_ordre";

// The branch with no row also gives 0, so that case is treated as a fresh database and gets
// everything built.
Result<std::int64_t> storedVersion(Database& db) {
    auto query = KALDEO_TRY(db.prepare("PRAGMA user_version"));
    if (!KALDEO_TRY(query.step())) return std::int64_t{0};
    return query.integer(0);
}

// Wraps a name in double quotes and doubles any quote inside it, so a name read from sqlite_master
// reaches DROP INDEX as one identifier: ab"c becomes "ab""c".
std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Indexes of earlier versions that this one no longer defines.
Result<std::vector<std::string>> obsoleteIndexes(Database& db, const std::vector<std::string>& wanted) {
    // In LIKE an underscore matches any one character; ESCAPE '!' makes !_ a literal underscore,
    // so only names starting with idx_ are listed and SQLite's own automatic indexes are left out.
    auto query = KALDEO_TRY(db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx!_%' ESCAPE '!'"));
    std::vector<std::string> names;
    while (KALDEO_TRY(query.step()))
        if (std::find(wanted.begin(), wanted.end(), query.textView(0)) == wanted.end()) names.push_back(query.text(0));
    return names;
}

}  // namespace

Result<void> createSchema(Database& db) {
    // A database at this version or a later one is left untouched.
    if (KALDEO_TRY(storedVersion(db)) >= schemaVersion) return {};
    std::string sql = "BEGIN;";
    // The journal index is listed as wanted before it is created, so the obsolete-index scan keeps
    // it.
    std::vector<std::string> wanted = {journalOrderIndex};
    for (const RowTable& table : rowTables()) sql += jsonTable(table.name);
    for (const ModuleDefinition* table : recordTables()) {
        const ModuleDefinition& module = *table;
        sql += jsonTable(module.table);
        for (PartialIndex& index : moduleIndexes(module.table)) {
            sql += index.statement;
            wanted.push_back(std::move(index.name));
        }
    }
    sql += journalTable;
    sql += std::string("CREATE INDEX IF NOT EXISTS ") + journalOrderIndex + " ON journal(horodatage, id);";
    // The scan reads the database as it is now, before the script runs; every index this version
    // defines is in wanted, so only leftovers of earlier versions are dropped.
    for (const std::string& name : KALDEO_TRY(obsoleteIndexes(db, wanted))) sql += "DROP INDEX " + quotedName(name) + ";";
    // The version number is written inside the same transaction, after every schema change.
    sql += "PRAGMA user_version=" + std::to_string(schemaVersion) + ";COMMIT;";
    return db.exec(sql);
}

}  // namespace kaldeo::host::store
