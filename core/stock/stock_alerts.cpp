/*
 * Picks the stock rows at or under their threshold and drafts a purchase record for each. It reads
 * the theoretical stock that putTheoreticalStock writes into the table, when the row holds it.
 */
#include "core/stock/stock_alerts.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue/module_catalogue.h"
#include "core/stock/theoretical_stock.h"

namespace kaldeo {

namespace {

double numberOf(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    return column ? numericValue(table, table.value(row, *column)) : 0.0;
}

bool has(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    return column && table.value(row, *column).kind() == RecordTable::Value::Kind::Number;
}

std::string quantityText(double quantity) { return numberJson(quantity).dump(); }

}  // namespace

std::vector<StockAlert> stockAlerts(const RecordTable& stocks) {
    std::vector<StockAlert> alerts;
    for (std::size_t row = 0; row < stocks.size(); ++row) {
        // Training rows are skipped, and every row is skipped when the table has no id column.
        if (stocks.booleanOf(row, "est_formation").value_or(false) || !stocks.column("id") || stocks.textOf(row, "id").empty()) continue;
        // Missing columns read as 0, so a row without a threshold alerts only at or below zero.
        const double stock = has(stocks, row, theoreticalStockKey) ? numberOf(stocks, row, theoreticalStockKey) : numberOf(stocks, row, "quantite_stock");
        const double seuil = numberOf(stocks, row, "seuil_alerte");
        if (stock > seuil) continue;
        alerts.push_back({std::string(stocks.textOf(row, "designation")), stock, seuil, numberOf(stocks, row, "prix_unitaire")});
    }
    // The sort is stable, so rows with equal stock keep the table's order.
    std::stable_sort(alerts.begin(), alerts.end(), [](const StockAlert& a, const StockAlert& b) { return a.theorique < b.theorique; });
    return alerts;
}

Json purchaseOrderDraft(const StockAlert& alert) {
    // A threshold of 10 and a stock of 3 order 17; a fractional stock of 3.5 gives ceil(16.5) =
    // 17; a stock of 25, already above twice the threshold, still orders 1.
    const double quantite = std::max(1.0, std::ceil(2 * alert.seuil - alert.theorique));
    return Json{{"code_stock", alert.designation},
                {"quantite", numberJson(quantite)},
                {"prix_unitaire", numberJson(alert.prixUnitaire)},
                {"observations", "Réassort : stock théorique " + quantityText(alert.theorique) + " pour un seuil de " + quantityText(alert.seuil) + "."}};
}

}  // namespace kaldeo
