#pragma once
// The records of each module as last read, with what the lists need to search and order them
// quickly: the folded text of every record and the rows latest-modified first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/listed_table.h"

namespace kaldeo::modules {

// For a table the host lists, `records` holds only the rows last received (a window of the list)
// and `paged` is set.
struct ModuleRecords : ListedTable {
    std::vector<std::string> labels;  // display label of each row, filled on first use
    bool paged = false;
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
    bool tooLarge = false;  // the host keeps the table and lists it itself
};

// One window of a list the host computed: the list's length, where the rows sent start in it, the
// indicators and money totals over the whole list, and the rows themselves (or every listed id).
struct ListPage {
    std::size_t total = 0;
    std::size_t debut = 0;
    bool onlyExamples = false;
    std::vector<double> indicators;
    std::map<std::string, double> totals;
    RecordTable rows;
    std::optional<std::vector<std::string>> ids;
};

void markLoading(ModuleData& data, const ModuleDefinition& module);
void storeTable(ModuleData& data, LoadedTable&& loaded);
// Keeps the rows of a window of a list the host computed in place of the previous window's.
void storePageRows(ModuleRecords& records, RecordTable&& rows);

// The row of the record with this id.
std::optional<std::size_t> rowWithId(const RecordTable& table, std::string_view id);

// The display label of every row, computed once per read.
const std::vector<std::string>& displayLabels(ModuleRecords& records);

}  // namespace kaldeo::modules
