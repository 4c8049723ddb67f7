/*
 * Indexes the sales or delivery rows by the trimmed name they move, with one Entry per filed row.
 * nameOfRow_ records the name each row was filed under, so update can first take out the row's old
 * entry and then refile it from the row's current contents. A row past the table's end is only
 * taken out.
 */
#include "core/stock/stock_movements.h"

#include <algorithm>
#include <optional>

#include "core/calendar.h"
#include "core/catalogue/module_catalogue.h"
#include "core/date_rules.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::string_view cancelled = "Annulée";

struct Keys {
    std::string_view name;
    std::string_view date;
};

Keys keysOf(MovementKind kind) {
    return kind == MovementKind::Vente ? Keys{"code_article", "date_vente"} : Keys{"code_stock", "date_achat"};
}

double quantityAt(const RecordTable& table, std::size_t row) {
    const auto column = table.column("quantite");
    return column ? numericValue(table, table.value(row, *column)) : 0.0;
}

}  // namespace

MovementsByName::MovementsByName(MovementKind kind, const RecordTable& table) : kind_(kind) {
    nameOfRow_.reserve(table.size());
    for (std::size_t row = 0; row < table.size(); ++row) update(table, row);
}

void MovementsByName::update(const RecordTable& table, std::size_t row) {
    if (row >= nameOfRow_.size()) nameOfRow_.resize(row + 1);
    if (std::string& filed = nameOfRow_[row]; !filed.empty()) {
        std::vector<Entry>& entries = byName_[filed];
        // nameOfRow_ is set only together with the entry, so the search always finds it.
        entries.erase(std::find_if(entries.begin(), entries.end(), [row](const Entry& entry) { return entry.row == row; }));
        if (entries.empty()) byName_.erase(filed);
        filed.clear();
    }
    if (row >= table.size()) return;
    const Keys keys = keysOf(kind_);
    const std::string_view name = trimWhiteSpace(table.textOf(row, keys.name));
    // Unnamed, cancelled and undated rows stay unfiled, with their nameOfRow_ left empty.
    if (name.empty() || table.textOf(row, "statut") == cancelled) return;
    const std::optional<CivilDate> date = parseFrenchDate(trimWhiteSpace(table.textOf(row, keys.date)));
    if (!date) return;
    nameOfRow_[row] = std::string(name);
    byName_[nameOfRow_[row]].push_back({row, daysFromCivil(*date), quantityAt(table, row), table.booleanOf(row, "est_formation").value_or(false)});
}

const std::vector<MovementsByName::Entry>& MovementsByName::under(std::string_view name) const {
    // A static empty list keeps the returned reference valid for an unknown name.
    static const std::vector<Entry> none;
    // The key is copied because the map looks up by std::string.
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? none : found->second;
}

}  // namespace kaldeo
