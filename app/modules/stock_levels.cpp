/*
 * Computes theoretical stock figures from the stock, sales and deliveries tables when all three
 * are held whole in the page; the catalogue is added when it is held too. heldWhole is the gate: a
 * table that is unknown, missing, not loaded or paged counts as absent, and then no level is
 * computed. followStock writes fresh figures into the stock records and rebuilds their listing.
 * stockLevelOf and movementTable feed the record view's movement detail.
 */
#include "app/modules/stock_levels.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

namespace {

constexpr std::string_view stocksTable = "stocks_librairie";
constexpr std::string_view salesTable = "ventes_librairie";
constexpr std::string_view deliveriesTable = "achats_editeurs";
constexpr std::string_view catalogueTable = "catalogue_librairie";

const ModuleRecords* heldWhole(const ModuleData& data, std::string_view table) {
    const ModuleDefinition* module = findModuleByTable(table);
    if (!module) return nullptr;
    const auto found = data.byModule.find(module->id);
    // A paged table counts as not held, so the figures the host sent with the stock records are
    // left as they came.
    if (found == data.byModule.end() || !found->second.loaded || found->second.paged) return nullptr;
    return &found->second;
}

std::optional<std::vector<StockLevel>> levelsOf(const ModuleData& data) {
    const ModuleRecords* stocks = heldWhole(data, stocksTable);
    const ModuleRecords* sales = heldWhole(data, salesTable);
    const ModuleRecords* deliveries = heldWhole(data, deliveriesTable);
    // Stock, sales and deliveries are all required, but a missing catalogue is passed as null
    // rather than cancelling the computation.
    if (!stocks || !sales || !deliveries) return std::nullopt;
    const ModuleRecords* catalogue = heldWhole(data, catalogueTable);
    return theoreticalStock({stocks->records, sales->records, deliveries->records, catalogue ? &catalogue->records : nullptr});
}

}  // namespace

bool followStock(ModuleData& data, std::string_view arrivedModuleId) {
    const ModuleDefinition* arrived = findModuleById(arrivedModuleId);
    const ModuleDefinition* stockModule = findModuleByTable(stocksTable);
    if (!arrived || !stockModule) return false;
    const std::vector<std::string_view> followed = tablesFollowedBy(*stockModule);
    // Only the arrival of the stock table itself, or of a table it follows, leads to a rewrite;
    // any other arrival returns false.
    if (arrived != stockModule && std::find(followed.begin(), followed.end(), arrived->table) == followed.end()) return false;
    const auto levels = levelsOf(data);
    if (!levels) return false;
    ModuleRecords& stocks = data.byModule[stockModule->id];
    // The records are moved out, given their figures, then handed back through prepareListing. The
    // stored labels are cleared after the table is replaced.
    RecordTable table = std::move(stocks.records);
    putTheoreticalStock(table, *levels);
    prepareListing(stocks, std::move(table));
    stocks.labels.clear();
    return true;
}

std::optional<StockLevel> stockLevelOf(const ModuleData& data, std::size_t stockRow) {
    auto levels = levelsOf(data);
    // Levels are recomputed on every call and indexed by stock row, so stockRow must be a row of
    // the stock table as held; an index past the end gives nullopt.
    if (!levels || stockRow >= levels->size()) return std::nullopt;
    return std::move((*levels)[stockRow]);
}

const RecordTable* movementTable(const ModuleData& data, MovementKind kind) {
    const ModuleRecords* records = heldWhole(data, kind == MovementKind::Vente ? salesTable : deliveriesTable);
    return records ? &records->records : nullptr;
}

}  // namespace kaldeo::modules
