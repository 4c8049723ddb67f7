#pragma once
// The records of each module as last read, with what the lists need to search and order them
// quickly: the folded text of every record and the rows latest-modified first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/record_list.h"
#include "core/record_table.h"

namespace kaldeo::modules {

struct ModuleRecords {
    RecordTable records;
    SearchIndex index;
    std::vector<std::size_t> latestFirst;  // every row, by modifie_le, latest first
    std::vector<std::string> labels;       // display label of each row, filled on first use
    std::map<std::string, std::vector<std::uint32_t>> ranks;  // column → sort ranks, on first sort
    bool loading = false;
    bool loaded = false;
    std::string error;
};

struct ModuleData {
    std::map<std::string, ModuleRecords> byModule;  // module id → records
};

// A table read for a module, or the reason it could not be.
struct LoadedTable {
    std::string moduleId;
    std::optional<RecordTable> table;
    std::string error;
};

void markLoading(ModuleData& data, const ModuleDefinition& module);
void storeTable(ModuleData& data, LoadedTable&& loaded);

// Whether a row is of that mode: a training record (est_formation true) or a real one.
bool inMode(const ModuleRecords& records, std::size_t row, bool training);
// The rows of one mode (training or real records), latest-modified first.
std::vector<std::size_t> rowsOfMode(const ModuleRecords& records, bool training);

// The row of the record with this id.
std::optional<std::size_t> rowWithId(const RecordTable& table, std::string_view id);

// The sort ranks of a column, computed once per read.
const std::vector<std::uint32_t>& sortRanksOf(ModuleRecords& records, const ModuleDefinition& module, const std::string& column);

// The display label of every row, computed once per read.
const std::vector<std::string>& displayLabels(ModuleRecords& records);

}  // namespace kaldeo::modules
