/*
 * Keeps a module table ready for listing and answers list questions over it. prepareListing fills
 * a ListedTable from a whole table: the search index, a row order latest-modified first, an empty
 * per-column rank cache and an empty id map. patchListing keeps those four in step for one written
 * or deleted record without reading the table again. rowOfRecord fills the id map on first need,
 * and sortRanksOf fills the rank cache one column at a time until the next prepare or patch
 * empties it. orderedRows picks a mode's rows in order; moneyTotals and onlyExamples summarise a
 * chosen set of rows.
 */
#include "core/listed_table.h"

#include <algorithm>
#include <cmath>

#include "core/amounts.h"
#include "core/compact_columns.h"

namespace kaldeo {

using Kind = RecordTable::Value::Kind;

namespace {

// Orders rows latest-modified first.
struct LaterModified {
    const RecordTable& records;
    // Initialised from records, so records must stay declared above it. The column is looked up
    // once per comparator, not once per comparison. Without a modifie_le column, every row
    // compares equal.
    std::optional<std::size_t> modified = records.column("modifie_le");

    std::string_view of(std::size_t row) const {
        if (!modified) return {};
        const RecordTable::Value& value = records.value(row, *modified);
        // Dates are compared as text, byte by byte. A missing or non-text value reads as empty, so
        // that row sorts after every row with a non-empty date.
        return value.kind() == Kind::Text ? records.text(value) : std::string_view{};
    }
    bool operator()(std::size_t a, std::size_t b) const { return of(a) > of(b); }
};

}  // namespace

void prepareListing(ListedTable& listed, RecordTable&& table) {
    listed.records = std::move(table);
    listed.index = SearchIndex::build(listed.records);
    // Ranks and rows by id describe the previous table. They are emptied here and rebuilt when
    // next needed.
    listed.ranks.clear();
    listed.rowOfId.clear();
    listed.latestFirst.resize(listed.records.size());
    for (std::size_t row = 0; row < listed.records.size(); ++row) listed.latestFirst[row] = row;
    // The stable sort keeps rows with the same modification text in table order.
    std::stable_sort(listed.latestFirst.begin(), listed.latestFirst.end(), LaterModified{listed.records});
}

std::optional<std::size_t> rowOfRecord(ListedTable& listed, std::string_view id) {
    // Filled only while empty, from every row with a non-empty id. With a duplicate id, the first
    // row keeps it, because emplace does not overwrite.
    if (listed.rowOfId.empty())
        for (std::size_t row = 0; row < listed.records.size(); ++row) {
            const std::string_view rowId = listed.records.textOf(row, "id");
            if (!rowId.empty()) listed.rowOfId.emplace(rowId, row);
        }
    const auto found = listed.rowOfId.find(std::string(id));
    if (found == listed.rowOfId.end()) return std::nullopt;
    return found->second;
}

bool patchListing(ListedTable& listed, std::string_view id, std::optional<std::string_view> storedText) {
    std::optional<RecordTable> single;
    if (storedText) {
        // The object is wrapped in an array so the table parser reads it as a one-row table. Text
        // that does not give exactly one row is refused before the listing is touched.
        single = RecordTable::parse("[" + std::string(*storedText) + "]");
        if (!single || single->size() != 1) return false;
    }
    RecordTable& records = listed.records;
    // Called only so that rowOfId is filled. The lookup is repeated to keep an iterator for the
    // erase below.
    rowOfRecord(listed, id);
    const auto found = listed.rowOfId.find(std::string(id));
    // Deleting an id that is not listed changes nothing and succeeds.
    if (found == listed.rowOfId.end() && !single) return true;
    // A new id is given row number records.size(), one past the last row.
    const std::size_t row = found == listed.rowOfId.end() ? records.size() : found->second;
    // An existing row leaves the date order now. It goes back at its new place after the write,
    // since its modification date may have changed.
    if (found != listed.rowOfId.end()) listed.latestFirst.erase(std::find(listed.latestFirst.begin(), listed.latestFirst.end(), row));
    // Any write can shift any column's ranks, so the whole cache is dropped.
    listed.ranks.clear();
    if (!single) {
        // The row is emptied, not removed, so the numbers of the other rows in latestFirst and
        // rowOfId stay valid.
        records.clearRow(row);
        listed.index.update(records, row);
        listed.rowOfId.erase(found);
        return true;
    }
    if (!records.putRow(row, *single)) return false;
    listed.index.update(records, row);
    listed.rowOfId[std::string(id)] = row;
    // A written record goes before those modified at the same moment, as the latest of them.
    const LaterModified later{records};
    // latestFirst is sorted by the same comparator, so lower_bound finds the first row not
    // modified later than this one.
    listed.latestFirst.insert(std::lower_bound(listed.latestFirst.begin(), listed.latestFirst.end(), row, later), row);
    return true;
}

bool inMode(const ListedTable& listed, std::size_t row, bool training) {
    const auto column = listed.records.column("est_formation");
    // A missing column, or any value other than true, counts as a real record.
    const bool isTraining = column && listed.records.value(row, *column).kind() == Kind::True;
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
    // Cached until the next prepare or patch clears the map. std::map keeps the returned reference
    // valid while other columns are added.
    if (found == listed.ranks.end()) found = listed.ranks.emplace(column, sortRanks(module, listed.records, column)).first;
    return found->second;
}

std::vector<std::size_t> orderedRows(ListedTable& listed, const ModuleDefinition& module, const ListQuery& query, bool training) {
    std::vector<std::size_t> rows = rowsOfMode(listed, training);
    // Without a sort column, the latest-first order from rowsOfMode stands.
    if (!query.triColonne.empty()) sortRowsByRank(rows, sortRanksOf(listed, module, query.triColonne), query.triSens);
    return rows;
}

double numberIn(const RecordTable& table, std::size_t row, std::size_t column) {
    const RecordTable::Value& value = table.value(row, column);
    if (value.kind() == Kind::Number) {
        const double number = table.number(value);
        return std::isfinite(number) ? number : 0;
    }
    // Text such as a typed amount is read as a decimal; text that does not parse gives 0.
    if (value.kind() == Kind::Text) return parseNumericInput(table.text(value), NumericKind::Decimal).value_or(0);
    return 0;
}

std::map<std::string, double> moneyTotals(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows) {
    std::map<std::string, double> totals;
    for (const CompactColumn& column : compactColumns(module, 3)) {
        if (!column.estMontant) continue;
        const auto index = table.column(column.cle);
        double sum = 0;
        // A money column absent from the table still gets a total of 0.
        if (index)
            for (std::size_t row : rows) sum += numberIn(table, row, *index);
        // Rounds to the cent: a sum of 7.456 gives round(745.6) / 100 = 7.46.
        totals[column.cle] = std::round(sum * 100) / 100;
    }
    return totals;
}

bool onlyExamples(const RecordTable& table, const std::vector<std::size_t>& rows) {
    const auto example = table.column("est_exemple");
    // Checked first because all_of is true over an empty range. With no est_exemple column, no row
    // is an example.
    if (rows.empty() || !example) return false;
    return std::all_of(rows.begin(), rows.end(), [&](std::size_t row) { return table.value(row, *example).kind() == Kind::True; });
}

}  // namespace kaldeo
