#include "core/listed_table.h"

#include <algorithm>
#include <cmath>

#include "core/amounts.h"
#include "core/compact_columns.h"

namespace kaldeo {

using Kind = RecordTable::Value::Kind;

void prepareListing(ListedTable& listed, RecordTable&& table) {
    listed.records = std::move(table);
    listed.index = SearchIndex::build(listed.records);
    listed.ranks.clear();
    const RecordTable& records = listed.records;
    listed.latestFirst.resize(records.size());
    for (std::size_t row = 0; row < records.size(); ++row) listed.latestFirst[row] = row;
    const auto modified = records.column("modifie_le");
    const auto modifiedOf = [&](std::size_t row) {
        if (!modified) return std::string_view{};
        const RecordTable::Value& value = records.value(row, *modified);
        return value.kind == Kind::Text ? records.text(value) : std::string_view{};
    };
    std::stable_sort(listed.latestFirst.begin(), listed.latestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return modifiedOf(a) > modifiedOf(b); });
}

bool inMode(const ListedTable& listed, std::size_t row, bool training) {
    const auto column = listed.records.column("est_formation");
    const bool isTraining = column && listed.records.value(row, *column).kind == Kind::True;
    return isTraining == training;
}

std::vector<std::size_t> rowsOfMode(const ListedTable& listed, bool training) {
    std::vector<std::size_t> rows;
    rows.reserve(listed.latestFirst.size());
    for (std::size_t row : listed.latestFirst)
        if (inMode(listed, row, training)) rows.push_back(row);
    return rows;
}

const std::vector<std::uint32_t>& sortRanksOf(ListedTable& listed, const ModuleDefinition& module, const std::string& column) {
    auto found = listed.ranks.find(column);
    if (found == listed.ranks.end()) found = listed.ranks.emplace(column, sortRanks(module, listed.records, column)).first;
    return found->second;
}

std::vector<std::size_t> orderedRows(ListedTable& listed, const ModuleDefinition& module, const ListQuery& query, bool training) {
    std::vector<std::size_t> rows = rowsOfMode(listed, training);
    if (!query.triColonne.empty()) sortRowsByRank(rows, sortRanksOf(listed, module, query.triColonne), query.triSens);
    return rows;
}

double numberIn(const RecordTable& table, std::size_t row, std::size_t column) {
    const RecordTable::Value& value = table.value(row, column);
    if (value.kind == Kind::Number) return std::isfinite(value.number) ? value.number : 0;
    if (value.kind == Kind::Text) return parseNumericInput(table.text(value), NumericKind::Decimal).value_or(0);
    return 0;
}

std::map<std::string, double> moneyTotals(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows) {
    std::map<std::string, double> totals;
    for (const CompactColumn& column : compactColumns(module, 3)) {
        if (!column.estMontant) continue;
        const auto index = table.column(column.cle);
        double sum = 0;
        if (index)
            for (std::size_t row : rows) sum += numberIn(table, row, *index);
        totals[column.cle] = std::round(sum * 100) / 100;
    }
    return totals;
}

bool onlyExamples(const RecordTable& table, const std::vector<std::size_t>& rows) {
    const auto example = table.column("est_exemple");
    if (rows.empty() || !example) return false;
    return std::all_of(rows.begin(), rows.end(), [&](std::size_t row) { return table.value(row, *example).kind == Kind::True; });
}

}  // namespace kaldeo
