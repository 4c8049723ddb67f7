#include "app/modules/module_data.h"

#include <algorithm>

namespace kaldeo::modules {

void markLoading(ModuleData& data, const ModuleDefinition& module) {
    ModuleRecords& records = data.byModule[module.id];
    records.loading = true;
    records.error.clear();
}

void storeTable(ModuleData& data, LoadedTable&& loaded) {
    ModuleRecords& records = data.byModule[loaded.moduleId];
    records.loading = false;
    if (!loaded.table) {
        records.error = "Lecture des enregistrements impossible : " + loaded.error;
        return;
    }
    records.records = std::move(*loaded.table);
    records.index = SearchIndex::build(records.records);
    records.labels.clear();
    records.ranks.clear();
    const RecordTable& table = records.records;
    records.latestFirst.resize(table.size());
    for (std::size_t row = 0; row < table.size(); ++row) records.latestFirst[row] = row;
    const auto modified = table.column("modifie_le");
    const auto modifiedOf = [&](std::size_t row) {
        if (!modified) return std::string_view{};
        const RecordTable::Value& value = table.value(row, *modified);
        return value.kind == RecordTable::Value::Kind::Text ? table.text(value) : std::string_view{};
    };
    std::stable_sort(records.latestFirst.begin(), records.latestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return modifiedOf(a) > modifiedOf(b); });
    records.loaded = true;
    records.error.clear();
}

bool inMode(const ModuleRecords& records, std::size_t row, bool training) {
    const auto column = records.records.column("est_formation");
    const bool isTraining = column && records.records.value(row, *column).kind == RecordTable::Value::Kind::True;
    return isTraining == training;
}

std::vector<std::size_t> rowsOfMode(const ModuleRecords& records, bool training) {
    std::vector<std::size_t> rows;
    rows.reserve(records.latestFirst.size());
    for (std::size_t row : records.latestFirst)
        if (inMode(records, row, training)) rows.push_back(row);
    return rows;
}

const std::vector<std::uint32_t>& sortRanksOf(ModuleRecords& records, const ModuleDefinition& module, const std::string& column) {
    auto found = records.ranks.find(column);
    if (found == records.ranks.end()) found = records.ranks.emplace(column, sortRanks(module, records.records, column)).first;
    return found->second;
}

std::optional<std::size_t> rowWithId(const RecordTable& table, std::string_view id) {
    const auto column = table.column("id");
    if (!column) return std::nullopt;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const RecordTable::Value& value = table.value(row, *column);
        if (value.kind == RecordTable::Value::Kind::Text && table.text(value) == id) return row;
    }
    return std::nullopt;
}

const std::vector<std::string>& displayLabels(ModuleRecords& records) {
    if (records.labels.size() != records.records.size()) {
        records.labels.clear();
        records.labels.reserve(records.records.size());
        for (std::size_t row = 0; row < records.records.size(); ++row) records.labels.push_back(recordDisplayLabel(records.records, row));
    }
    return records.labels;
}

}  // namespace kaldeo::modules
