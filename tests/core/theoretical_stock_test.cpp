/*
 * Checks theoreticalStock, which starts from each stock record's counted quantity, adds deliveries
 * and subtracts sales dated on or after the count. It also checks putTheoreticalStock and the
 * stock alerts that read the result. Records are JSON arrays turned into RecordTable by
 * tableOfRecords. theoreticalStock takes stocks, sales, deliveries and an optional catalogue
 * pointer. It returns one StockLevel per stock, in order, holding the count, the figure, the kind
 * of link and the movements behind it.
 */
#include <gtest/gtest.h>

#include "core/stock/stock_alerts.h"
#include "core/stock/theoretical_stock.h"
#include "tests/core/record_table_of.h"

using namespace kaldeo;
using kaldeo::testing::tableOfRecords;

namespace {

// The catalogue gives each article a code and a designation; sales in the cases name an article by
// either one.
const Json catalogue = Json::array({
    {{"code_article", "ART-1"}, {"designation", "Cahier 200 p"}},
    {{"code_article", "ART-2"}, {"designation", "Stylo bleu"}},
});

// The notebooks counted 40 on 10/09/2026, linked to their article by its designation.
Json notebooks(Json changes = Json::object()) {
    Json stock = {{"code_stock", "STO-1"}, {"designation", "Cahiers rayon"}, {"article_catalogue", "Cahier 200 p"},
                  {"quantite_stock", 40},  {"prix_unitaire", 500},           {"date_maj", "10/09/2026"}};
    // update overwrites the base fields with those given, so each case states only how its stock
    // differs.
    stock.update(changes);
    return stock;
}

// Sales default to article ART-1 with a paid status; deliveries default to the notebooks'
// designation.
Json sale(std::string date, int quantite, std::string article = "ART-1", std::string statut = "Payée & Retirée") {
    return {{"code_article", article}, {"date_vente", date}, {"quantite", quantite}, {"statut", statut}};
}

Json delivery(std::string date, int quantite, std::string stock = "Cahiers rayon", std::string statut = "Payé comptant") {
    return {{"code_stock", stock}, {"date_achat", date}, {"quantite", quantite}, {"statut", statut}};
}

struct Case {
    const char* name;
    Json stocks;
    Json sales;
    Json deliveries;
    std::vector<double> theorique;
    std::vector<ArticleLink> links;
};

}  // namespace

// Worked figures from the cases: 40 minus sales of 2 and 3 plus a delivery of 10 gives 45, and
// same-day movements give 40 - 12 + 24 = 52. An unlinked stock gives 40 + 24 = 64. An unknown link
// "ART-9" counts only the sale naming it, so 40 - 6 = 34. A shared article leaves 40, and the
// second stock 100 + 24 = 124.
TEST(TheoreticalStock, FollowsTheRecordsDatedFromTheCount) {
    // Cancelled and undated records, an impossible day and another article's sales change nothing.
    // A training sale of 3 moves only the training copy, to 37. A count date that cannot be read
    // keeps the count of 40.
    const Case cases[] = {
        {"a sale or a delivery before the count is in the count already",
         Json::array({notebooks()}), Json::array({sale("09/09/2026", 5)}), Json::array({delivery("31/08/2026", 24)}), {40}, {ArticleLink::Linked}},
        {"the count is the morning's: the day's own movements follow it",
         Json::array({notebooks()}), Json::array({sale("10/09/2026", 12)}), Json::array({delivery("10/09/2026", 24)}), {52}, {ArticleLink::Linked}},
        {"movements after the count, the sale named by code or by designation",
         Json::array({notebooks()}), Json::array({sale("11/09/2026", 2), sale("01/10/2026", 3, "Cahier 200 p")}),
         Json::array({delivery("12/09/2026", 10, "STO-1")}), {45}, {ArticleLink::Linked}},
        {"cancelled records, other articles and undated records count for nothing",
         Json::array({notebooks()}), Json::array({sale("11/09/2026", 7, "ART-1", "Annulée"), sale("11/09/2026", 4, "ART-2"), sale("", 9)}),
         Json::array({delivery("11/09/2026", 30, "Cahiers rayon", "Annulée"), delivery("32/09/2026", 8)}), {40}, {ArticleLink::Linked}},
        {"an unlinked stock receives its deliveries but no sale",
         Json::array({notebooks({{"article_catalogue", ""}})}), Json::array({sale("11/09/2026", 12)}), Json::array({delivery("11/09/2026", 24)}),
         {64}, {ArticleLink::None}},
        {"a link the catalogue does not know names sales by its own text",
         Json::array({notebooks({{"article_catalogue", "ART-9"}})}), Json::array({sale("11/09/2026", 6, "ART-9"), sale("11/09/2026", 1)}),
         Json::array(), {34}, {ArticleLink::Linked}},
        {"an article linked from two stock records has its sales taken from neither",
         Json::array({notebooks(), notebooks({{"code_stock", "STO-2"}, {"designation", "Cahiers réserve"}, {"article_catalogue", "ART-1"}, {"quantite_stock", 100}})}),
         Json::array({sale("11/09/2026", 12)}), Json::array({delivery("11/09/2026", 24, "STO-2")}), {40, 124}, {ArticleLink::Shared, ArticleLink::Shared}},
        {"training records move only training stock",
         Json::array({notebooks(), notebooks({{"est_formation", true}})}),
         Json::array({[] { Json s = sale("11/09/2026", 3); s["est_formation"] = true; return s; }()}), Json::array(), {40, 37},
         {ArticleLink::Linked, ArticleLink::Linked}},
        {"without a valid count date the count stands alone",
         Json::array({notebooks({{"date_maj", "bientôt"}})}), Json::array({sale("11/09/2026", 3)}), Json::array({delivery("11/09/2026", 2)}), {40},
         {ArticleLink::Linked}},
    };
    const RecordTable articles = tableOfRecords(catalogue);
    for (const Case& c : cases) {
        const RecordTable stocks = tableOfRecords(c.stocks), sales = tableOfRecords(c.sales), deliveries = tableOfRecords(c.deliveries);
        // The catalogue is passed by address; the later test passes nullptr to work without one.
        const std::vector<StockLevel> levels = theoreticalStock({stocks, sales, deliveries, &articles});
        ASSERT_EQ(levels.size(), c.theorique.size()) << c.name;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].theorique, c.theorique[i]) << c.name << " / stock " << i;
            EXPECT_EQ(levels[i].link, c.links[i]) << c.name << " / stock " << i;
            // The count plus the listed movements must equal the figure, so no movement can be
            // counted without being shown.
            double sum = levels[i].compte;
            for (const StockMovement& movement : levels[i].movements) sum += movement.quantite;
            EXPECT_EQ(sum, levels[i].theorique) << c.name << ": the movements shown make up the figure";
        }
    }
}

TEST(TheoreticalStock, TheMovementsNameTheirRecordsDeliveriesFirst) {
    const RecordTable articles = tableOfRecords(catalogue);
    const RecordTable stocks = tableOfRecords(Json::array({notebooks()}));
    // The second sale is dated before the count, so it is left out, and the rows below skip index
    // 1.
    const RecordTable sales = tableOfRecords(Json::array({sale("12/09/2026", 12), sale("01/09/2026", 1), sale("13/09/2026", 2)}));
    const RecordTable deliveries = tableOfRecords(Json::array({delivery("14/09/2026", 24)}));
    const std::vector<StockLevel> levels = theoreticalStock({stocks, sales, deliveries, &articles});
    ASSERT_EQ(levels.size(), 1u);
    const std::vector<StockMovement>& movements = levels[0].movements;
    ASSERT_EQ(movements.size(), 3u);
    // Deliveries come first, then sales in table order, each sale carried as a negative quantity
    // with its row in the sales table.
    EXPECT_EQ(movements[0].kind, MovementKind::Livraison);
    EXPECT_EQ(movements[0].quantite, 24);
    EXPECT_EQ(movements[1].kind, MovementKind::Vente);
    EXPECT_EQ(movements[1].row, 0u);
    EXPECT_EQ(movements[1].quantite, -12);
    EXPECT_EQ(movements[2].row, 2u);
}

TEST(TheoreticalStock, IsWrittenBesideEachRecordWithItsValue) {
    RecordTable stocks = tableOfRecords(Json::array({notebooks(), notebooks({{"quantite_stock", 2}})}));
    const RecordTable sales = tableOfRecords(Json::array({sale("11/09/2026", 12)}));
    const RecordTable none = tableOfRecords(Json::array());
    // Without the catalogue, the link text "Cahier 200 p" is matched against the sales' code ART-1
    // and finds nothing. The figure stays 40, worth 40 × 500 = 20000.
    putTheoreticalStock(stocks, theoreticalStock({stocks, sales, none, nullptr}));
    // Without the catalogue the link's text names the sales: "Cahier 200 p" sold nothing.
    const Json first = stocks.record(0);
    EXPECT_EQ(first[std::string(theoreticalStockKey)], 40);
    EXPECT_EQ(first[std::string(theoreticalValueKey)], 20000);
    RecordTable linkedByCode = tableOfRecords(Json::array({notebooks({{"article_catalogue", "ART-1"}, {"quantite_stock", 2}})}));
    putTheoreticalStock(linkedByCode, theoreticalStock({linkedByCode, sales, none, nullptr}));
    // Linked by code, the sale of 12 takes the count of 2 down to -10.
    EXPECT_EQ(linkedByCode.record(0)[std::string(theoreticalStockKey)], -10);
    EXPECT_EQ(linkedByCode.record(0)[std::string(theoreticalValueKey)], 0) << "a shortage is worth nothing, not less";
}

TEST(StockAlerts, WarnAtOrUnderTheThresholdAndPrepareTheOrderThatRefillsIt) {
    // The theoretical stock, when present, decides over the counted one. s2 at 30 is not alerted,
    // s3 has only a count and sits at its threshold of 10, and s4 at -3 is at or under 0. The
    // training stock s5 is left out.
    const RecordTable stocks = tableOfRecords(Json::array({
        {{"id", "s1"}, {"designation", "Cahiers"}, {"quantite_stock", 40}, {"stock_theorique", 8}, {"seuil_alerte", 10}, {"prix_unitaire", 500}},
        {{"id", "s2"}, {"designation", "Stylos"}, {"quantite_stock", 5}, {"stock_theorique", 30}, {"seuil_alerte", 10}},
        {{"id", "s3"}, {"designation", "Règles"}, {"quantite_stock", 10}, {"seuil_alerte", 10}},
        {{"id", "s4"}, {"designation", "Gommes"}, {"quantite_stock", -3}, {"stock_theorique", -3}, {"seuil_alerte", 0}},
        {{"id", "s5"}, {"designation", "Formation"}, {"quantite_stock", 0}, {"seuil_alerte", 10}, {"est_formation", true}},
    }));
    const std::vector<StockAlert> alerts = stockAlerts(stocks);
    std::vector<std::string> names;
    for (const StockAlert& alert : alerts) names.push_back(alert.designation);
    EXPECT_EQ(names, (std::vector<std::string>{"Gommes", "Cahiers", "Règles"})) << "the theoretical stock decides, lowest first";
    // The order refills to twice the threshold: 2 × 10 - 8 = 12, with the designation written as
    // code_stock and the price carried over.
    EXPECT_EQ(purchaseOrderDraft(alerts[1]),
              Json({{"code_stock", "Cahiers"}, {"quantite", 12}, {"prix_unitaire", 500},
                    {"observations", "Réassort : stock théorique 8 pour un seuil de 10."}}));
    // A threshold of 0 with -3 in stock gives 2 × 0 - (-3) = 3.
    EXPECT_EQ(purchaseOrderDraft(alerts[0])["quantite"], 3) << "a shortage is refilled to twice the threshold";
    // An alert whose numbers are all zero still orders one.
    EXPECT_EQ(purchaseOrderDraft({"x", 0, 0, 0})["quantite"], 1);
}
