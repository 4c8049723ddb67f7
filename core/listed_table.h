#pragma once
// A module table prepared for its list, and the list computed over it: the rows of a mode
// (training or real records) in sort order, those that pass the search and the status filter,
// the indicator values and the money totals over them. The page runs it over a table it read
// whole; the host runs the same functions next to the store for a table too large to send.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/record_list.h"
#include "core/record_table.h"

namespace kaldeo {

// A module table holding more records than this is listed by the principal's host, which sends the
// page only the rows it shows.
inline constexpr std::size_t hostListedAbove = 20000;

struct ListedTable {
    RecordTable records;
    SearchIndex index;
    std::vector<std::size_t> latestFirst;  // every row, by modifie_le, latest first
    std::map<std::string, std::vector<std::uint32_t>> ranks;  // column → sort ranks, on first sort
    std::unordered_map<std::string, std::size_t> rowOfId;      // filled on the first patch
};

// Takes the table in: its search text, its rows latest-modified first, no ranks yet.
void prepareListing(ListedTable& listed, RecordTable&& table);

// The row holding the record of that id, if any (the first call files every row by id).
std::optional<std::size_t> rowOfRecord(ListedTable& listed, std::string_view id);

// Brings the listing up to date with one record written, given as its stored JSON object text, or
// deleted (no text), so that a write costs a few rows instead of the whole table read again. False
// when the text is not an object or the table cannot take it: then prepare the table again.
bool patchListing(ListedTable& listed, std::string_view id, std::optional<std::string_view> storedText);

// Whether a row is of that mode: a training record (est_formation true) or a real one.
bool inMode(const ListedTable& listed, std::size_t row, bool training);
// The rows of one mode, latest-modified first.
std::vector<std::size_t> rowsOfMode(const ListedTable& listed, bool training);
// The sort ranks of a column, computed once per table.
const std::vector<std::uint32_t>& sortRanksOf(ListedTable& listed, const ModuleDefinition& module, const std::string& column);
// The rows of the mode in the query's sort order (latest-modified first without a sort column).
std::vector<std::size_t> orderedRows(ListedTable& listed, const ModuleDefinition& module, const ListQuery& query, bool training);

// A cell's value as a number: numbers as they are (0 when not finite), numeric text read as a
// decimal, anything else 0.
double numberIn(const RecordTable& table, std::size_t row, std::size_t column);

// The sum over `rows` of each money column of the phone list, rounded to the cent.
std::map<std::string, double> moneyTotals(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows);

// Whether there are rows and every one of them is an example record.
bool onlyExamples(const RecordTable& table, const std::vector<std::size_t>& rows);

}  // namespace kaldeo
