/*
 * Keeps each module's records in ModuleData.byModule as reads start and finish. markLoading runs
 * before a read, storeTable when a whole table or a too-large notice arrives, and storePageRows
 * for each window of a host-listed table. Display labels are a cache that displayLabels rebuilds
 * whenever its size differs from the row count.
 */
#include "app/modules/module_data.h"

namespace kaldeo::modules {

void markLoading(ModuleData& data, const ModuleDefinition& module) {
    // operator[] creates the module's entry on its first read.
    ModuleRecords& records = data.byModule[module.id];
    records.loading = true;
    records.error.clear();
}

void storeTable(ModuleData& data, LoadedTable&& loaded) {
    ModuleRecords& records = data.byModule[loaded.moduleId];
    records.loading = false;
    // On failure the rows and loaded flag from an earlier read stay, with the error beside them.
    if (!loaded.table && !loaded.tooLarge) {
        records.error = "Lecture des enregistrements impossible : " + loaded.error;
        return;
    }
    records.paged = loaded.tooLarge;
    // A too-large table is listed by the host, so the listing starts empty and its rows come later
    // through storePageRows.
    prepareListing(records, loaded.tooLarge ? RecordTable{} : std::move(*loaded.table));
    records.labels.clear();
    records.loaded = true;
    records.error.clear();
}

void storePageRows(ModuleRecords& records, RecordTable&& rows) {
    records.records = std::move(rows);
    records.labels.clear();
}

std::optional<std::size_t> rowWithId(const RecordTable& table, std::string_view id) {
    const auto column = table.column("id");
    if (!column) return std::nullopt;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const RecordTable::Value& value = table.value(row, *column);
        // Only text ids match, and the first matching row is returned.
        if (value.kind() == RecordTable::Value::Kind::Text && table.text(value) == id) return row;
    }
    return std::nullopt;
}

const std::vector<std::string>& displayLabels(ModuleRecords& records) {
    // Size alone decides the rebuild, which is why each store clears the labels.
    if (records.labels.size() != records.records.size()) {
        records.labels.clear();
        records.labels.reserve(records.records.size());
        for (std::size_t row = 0; row < records.records.size(); ++row) records.labels.push_back(recordDisplayLabel(records.records, row));
    }
    return records.labels;
}

}  // namespace kaldeo::modules
