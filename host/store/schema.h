#pragma once
// The tables of the local database. Every row is kept as its JSON text in `donnees`, keyed by its
// primary key, with the looked-up fields indexed as expressions over that text. The journal keeps
// its eight text fields as columns.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "host/store/database.h"

namespace kaldeo::host::store {

inline constexpr const char* databaseFileName = "kaldeo_com_kaldeo_librairie_papeterie.sqlite3";
inline constexpr int schemaVersion = 1;

struct RowTable {
    std::string_view name;
    std::string_view key;  // the row's primary-key field
    std::vector<std::string_view> indexes;
};

// comptes, parametres, meta and formation: rows written whole by their owners.
const std::vector<RowTable>& rowTables();
const RowTable* findRowTable(std::string_view name);
bool isModuleTable(std::string_view name);

// Creates whatever is missing; safe on an existing database.
Result<void> createSchema(Database& db);

}  // namespace kaldeo::host::store
