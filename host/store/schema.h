#pragma once
// The tables of the local database. Every row is kept as its JSON text in `donnees`, keyed by its
// primary key; the journal keeps its eight text fields as columns. Each index serves a query the
// store runs, and nothing else: every index is one more page written by every write.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "host/store/database.h"

namespace kaldeo::host::store {

inline constexpr const char* databaseFileName = "kaldeo_com_kaldeo_librairie_papeterie.sqlite3";
// 2: the unused expression indexes of version 1 dropped, partial indexes for examples and
// training records. 3: the school lists' table.
inline constexpr int schemaVersion = 3;

struct RowTable {
    std::string_view name;
    std::string_view key;  // the row's primary-key field
};

// comptes, parametres, meta and formation: rows written whole by their owners.
const std::vector<RowTable>& rowTables();
const RowTable* findRowTable(std::string_view name);
bool isModuleTable(std::string_view name);

// The condition a module record meets when it is an example, and when it is a training record.
// Queries name them exactly so, which lets them use the partial indexes built on them.
inline constexpr std::string_view exampleCondition = "json_extract(donnees, '$.est_exemple') = 1";
inline constexpr std::string_view trainingCondition = "json_extract(donnees, '$.est_formation') = 1";

// Brings the database to this version's tables and indexes: creates whatever is missing and drops
// the indexes this version no longer has. Does nothing on a database already at this version.
Result<void> createSchema(Database& db);

}  // namespace kaldeo::host::store
