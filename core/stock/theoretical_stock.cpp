/*
 * Computes each stock row's theoretical quantity in three passes. The first builds an index from
 * catalogue code and designation to catalogue row. The second finds the article each stock row
 * links and counts the links per training mode and article. The third takes each row's counted
 * quantity, adds the filed deliveries under the row's own names and, only for an unshared link,
 * subtracts the sales under the article's names. The StockTables overload files sales and
 * deliveries itself for a single call, and putTheoreticalStock writes the results back as numbers
 * for stockAlerts to read.
 */
#include "core/stock/theoretical_stock.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/calendar.h"
#include "core/catalogue/module_catalogue.h"
#include "core/date_rules.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

std::string_view textAt(const RecordTable& table, std::size_t row, std::string_view key) {
    return trimWhiteSpace(table.textOf(row, key));
}

bool isTraining(const RecordTable& table, std::size_t row) { return table.booleanOf(row, "est_formation").value_or(false); }

double numberAt(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    return column ? numericValue(table, table.value(row, *column)) : 0.0;
}

std::optional<std::int64_t> dayOf(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto date = parseFrenchDate(textAt(table, row, key));
    if (!date) return std::nullopt;
    return daysFromCivil(*date);
}

// The names a record answers to, without repeats.
std::vector<std::string_view> namesOf(std::string_view code, std::string_view designation) {
    // A designation equal to the code is kept once, so movements filed under it are not added
    // twice.
    std::vector<std::string_view> names;
    if (!code.empty()) names.push_back(code);
    if (!designation.empty() && designation != code) names.push_back(designation);
    return names;
}

// The names of the article a stock record links: the catalogue record's code and designation when
// the link finds one, otherwise the link's own text.
struct Article {
    std::vector<std::string_view> names;
    std::string_view identity;  // what two links to the same article share
};

std::optional<Article> linkedArticle(const RecordTable& stocks, const RecordTable* catalogue, std::size_t row,
                                     const std::unordered_map<std::string_view, std::size_t>& catalogueRowOfName) {
    const std::string_view link = textAt(stocks, row, linkedArticleKey);
    if (link.empty()) return std::nullopt;
    const auto found = catalogueRowOfName.find(link);
    // A link the catalogue does not know is its own only name and its own identity.
    if (found == catalogueRowOfName.end()) return Article{{link}, link};
    const std::string_view code = textAt(*catalogue, found->second, "code_article");
    Article article{namesOf(code, textAt(*catalogue, found->second, "designation")), {}};
    // The identity is the catalogue code, or the designation when the code is empty, so links by
    // code and by designation to one article agree: a link by designation to the row coded X gives
    // X, as a link by X does.
    article.identity = article.names.empty() ? link : article.names.front();
    return article;
}

void addMovements(StockLevel& level, const MovementsByName& filed, const std::vector<std::string_view>& names, std::int64_t countDay,
                  bool training) {
    for (const std::string_view name : names)
        for (const MovementsByName::Entry& entry : filed.under(name)) {
            // Movements on the count's own day are included, since the count is the morning's;
            // training and real records never mix.
            if (entry.day < countDay || entry.training != training) continue;
            // Sales are filed as positive quantities and are subtracted here.
            const double quantite = filed.kind() == MovementKind::Livraison ? entry.quantite : -entry.quantite;
            level.movements.push_back({filed.kind(), entry.row, quantite});
            level.theorique += quantite;
        }
}

}  // namespace

std::vector<StockLevel> theoreticalStock(const StockTables& tables) {
    const MovementsByName sales(MovementKind::Vente, tables.sales), deliveries(MovementKind::Livraison, tables.deliveries);
    return theoreticalStock(FiledStockTables{tables.stocks, sales, deliveries, tables.catalogue});
}

std::vector<StockLevel> theoreticalStock(const FiledStockTables& tables) {
    const RecordTable& stocks = tables.stocks;
    std::unordered_map<std::string_view, std::size_t> catalogueRowOfName;
    if (tables.catalogue)
        for (std::size_t row = 0; row < tables.catalogue->size(); ++row)
            for (const std::string_view name : namesOf(textAt(*tables.catalogue, row, "code_article"), textAt(*tables.catalogue, row, "designation")))
                catalogueRowOfName.try_emplace(name, row);

    // All links are counted before any level is computed, since whether a link is shared depends
    // on later rows too.
    std::vector<std::optional<Article>> articles(stocks.size());
    std::map<std::pair<bool, std::string_view>, int> linksOfArticle;  // (training, article) → stock records linking it
    for (std::size_t row = 0; row < stocks.size(); ++row) {
        articles[row] = linkedArticle(stocks, tables.catalogue, row, catalogueRowOfName);
        if (articles[row]) ++linksOfArticle[{isTraining(stocks, row), articles[row]->identity}];
    }

    std::vector<StockLevel> levels(stocks.size());
    for (std::size_t row = 0; row < stocks.size(); ++row) {
        StockLevel& level = levels[row];
        // A missing column reads as 0. Without a valid date the level stays at the count with no
        // movements, though its link is still reported.
        level.compte = numberAt(stocks, row, "quantite_stock");
        level.theorique = level.compte;
        const auto countDay = dayOf(stocks, row, "date_maj");
        const bool training = isTraining(stocks, row);
        if (articles[row]) level.link = linksOfArticle[{training, articles[row]->identity}] > 1 ? ArticleLink::Shared : ArticleLink::Linked;
        if (!countDay) continue;  // without a valid count date nothing can be placed after it
        addMovements(level, tables.deliveries, namesOf(textAt(stocks, row, "code_stock"), textAt(stocks, row, "designation")), *countDay, training);
        // Unlinked and shared rows take no sales.
        if (level.link == ArticleLink::Linked) addMovements(level, tables.sales, articles[row]->names, *countDay, training);
        // Deliveries come first, then sales, each in row order.
        std::sort(level.movements.begin(), level.movements.end(), [](const StockMovement& a, const StockMovement& b) {
            return a.kind != b.kind ? a.kind == MovementKind::Livraison : a.row < b.row;
        });
    }
    return levels;
}

std::vector<std::string_view> tablesFollowedBy(const ModuleDefinition& module) {
    // Any one field that follows other records is enough.
    for (const FieldDefinition& field : module.champs)
        if (field.followsOtherRecords()) return {"ventes_librairie", "achats_editeurs", "catalogue_librairie"};
    return {};
}

void putTheoreticalStock(RecordTable& stocks, const std::vector<StockLevel>& levels) {
    // Rows beyond either length are left untouched.
    for (std::size_t row = 0; row < stocks.size() && row < levels.size(); ++row) {
        stocks.setNumber(row, theoreticalStockKey, levels[row].theorique);
        // Only the value is clamped: a stock of −3 at 5.0 each is written as −3 with a value of 0.
        stocks.setNumber(row, theoreticalValueKey, std::max(0.0, levels[row].theorique * numberAt(stocks, row, "prix_unitaire")));
    }
}

}  // namespace kaldeo
