#include "host/store/schema.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"

namespace kaldeo::host::store {

const std::vector<RowTable>& rowTables() {
    static const std::vector<RowTable> tables = {
        {"comptes", "id", {"identifiant", "role", "actif"}},
        {"parametres", "cle", {}},
        {"meta", "cle", {}},
        {"formation", "id", {"apprenant_id", "module_id", "etat"}},
    };
    return tables;
}

const RowTable* findRowTable(std::string_view name) {
    for (const RowTable& table : rowTables())
        if (table.name == name) return &table;
    return nullptr;
}

bool isModuleTable(std::string_view name) { return findModuleByTable(name) != nullptr; }

namespace {

// Table and field names below come from the catalogue and the list above, never from outside.
std::string indexStatement(std::string_view table, std::string_view field) {
    const std::string name = "idx_" + std::string(table) + "_" + std::string(field);
    return "CREATE INDEX IF NOT EXISTS " + name + " ON " + std::string(table) + "(json_extract(donnees, '$." +
           std::string(field) + "'));";
}

std::string jsonTable(std::string_view name) {
    return "CREATE TABLE IF NOT EXISTS " + std::string(name) + " (cle TEXT PRIMARY KEY NOT NULL, donnees TEXT NOT NULL);";
}

// cree_le, est_exemple, est_formation and the first four list columns, duplicates dropped.
std::vector<std::string> moduleIndexes(const ModuleDefinition& module) {
    std::vector<std::string> fields = {"cree_le", "est_exemple", "est_formation"};
    for (std::size_t i = 0; i < 4 && i < module.colonnes.size(); ++i)
        if (std::find(fields.begin(), fields.end(), module.colonnes[i]) == fields.end()) fields.push_back(module.colonnes[i]);
    return fields;
}

}  // namespace

Result<void> createSchema(Database& db) {
    std::string sql = "BEGIN;";
    for (const RowTable& table : rowTables()) {
        sql += jsonTable(table.name);
        for (std::string_view field : table.indexes) sql += indexStatement(table.name, field);
    }
    for (const ModuleDefinition& module : moduleCatalogue()) {
        sql += jsonTable(module.table);
        for (const std::string& field : moduleIndexes(module)) sql += indexStatement(module.table, field);
    }
    sql += "CREATE TABLE IF NOT EXISTS journal (id TEXT PRIMARY KEY NOT NULL, horodatage TEXT NOT NULL, "
           "utilisateur TEXT NOT NULL, action TEXT NOT NULL, cible TEXT NOT NULL, details TEXT NOT NULL, "
           "hash_precedent TEXT NOT NULL, hash_courant TEXT NOT NULL);"
           "CREATE INDEX IF NOT EXISTS idx_journal_ordre ON journal(horodatage, id);"
           "CREATE INDEX IF NOT EXISTS idx_journal_action ON journal(action);"
           "CREATE INDEX IF NOT EXISTS idx_journal_cible ON journal(cible);";
    sql += "PRAGMA user_version=" + std::to_string(schemaVersion) + ";COMMIT;";
    return db.exec(sql);
}

}  // namespace kaldeo::host::store
