#pragma once
// The theoretical stock of each stock record, computed from the records rather than kept: the
// quantity counted on the record's date (quantite_stock on date_maj), plus the deliveries received
// into it (purchase records whose code_stock names it), minus the sales of its catalogue article
// (sale records whose code_article names the article the stock record links in article_catalogue),
// both dated on or after the count and not "Annulée". A count is the morning's: the movements of
// the count's own day come after it. Since nothing is ever added to a counter, a sale replayed,
// merged, imported or deleted changes the figure exactly as its record does.
//
// Names. Reference fields hold the picked record's display label (its designation), while the
// counter and the examples write codes (code_article, code_stock): a record is named by either.
// An article linked from two or more stock records of one mode has its sales taken from none of
// them, and each of them says so: counting them twice would overstate the shortage, and picking one
// would hide the mistake.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/record_table.h"
#include "core/stock/stock_movements.h"

namespace kaldeo {

inline constexpr std::string_view linkedArticleKey = "article_catalogue";
// Values the list, the indicators and the exports read beside a stock record's own; never stored.
inline constexpr std::string_view theoreticalStockKey = "stock_theorique";
inline constexpr std::string_view theoreticalValueKey = "valeur_theorique";

// A record that enters a stock record's theoretical quantity: its row in the sales or the
// deliveries table, and the quantity it adds (a delivery) or takes away (a sale, negative).
struct StockMovement {
    MovementKind kind = MovementKind::Vente;
    std::size_t row = 0;
    double quantite = 0;
};

enum class ArticleLink {
    None,     // no article named: only deliveries move the stock
    Linked,   // the article's sales are taken away
    Shared,   // the article is linked from another stock record too: its sales are taken from none
};

struct StockLevel {
    double compte = 0;     // quantite_stock
    double theorique = 0;  // compte + the movements' quantities
    ArticleLink link = ArticleLink::None;
    std::vector<StockMovement> movements;  // in the order of their tables' rows
};

struct StockTables {
    const RecordTable& stocks;
    const RecordTable& sales;
    const RecordTable& deliveries;
    const RecordTable* catalogue = nullptr;  // lets a stock name its article by code or designation
};

// The level of every row of the stocks table, in its order.
std::vector<StockLevel> theoreticalStock(const StockTables& tables);

// The same from the sales and the deliveries already filed by name, as a holder of those tables
// keeps them between writes (core/stock/stock_movements.h); the movements' rows are those tables'.
struct FiledStockTables {
    const RecordTable& stocks;
    const MovementsByName& sales;
    const MovementsByName& deliveries;
    const RecordTable* catalogue = nullptr;
};
std::vector<StockLevel> theoreticalStock(const FiledStockTables& tables);

// Writes each row's theoretical quantity and its value at the record's unit cost (never below 0)
// under theoreticalStockKey and theoreticalValueKey.
void putTheoreticalStock(RecordTable& stocks, const std::vector<StockLevel>& levels);

// The tables a module's lists follow beyond its own and those it references: the sales, the
// deliveries and the catalogue for a module showing the theoretical stock; none for the others.
std::vector<std::string_view> tablesFollowedBy(const ModuleDefinition& module);

}  // namespace kaldeo
