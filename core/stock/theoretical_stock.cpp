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

constexpr std::string_view cancelled = "Annulée";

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

// The movements of one table that can count: not cancelled, validly dated, grouped by the name
// they give (the referenced record's code or designation).
struct Candidate {
    std::size_t row;
    std::int64_t day;
    double quantite;
    bool training;
};
using ByName = std::unordered_map<std::string_view, std::vector<Candidate>>;

ByName candidatesByName(const RecordTable& table, std::string_view nameKey, std::string_view dateKey) {
    ByName byName;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const std::string_view name = textAt(table, row, nameKey);
        if (name.empty() || table.textOf(row, "statut") == cancelled) continue;
        const auto day = dayOf(table, row, dateKey);
        if (!day) continue;
        byName[name].push_back({row, *day, numberAt(table, row, "quantite"), isTraining(table, row)});
    }
    return byName;
}

// The names a record answers to, without repeats.
std::vector<std::string_view> namesOf(std::string_view code, std::string_view designation) {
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

std::optional<Article> linkedArticle(const StockTables& tables, std::size_t row,
                                     const std::unordered_map<std::string_view, std::size_t>& catalogueRowOfName) {
    const std::string_view link = textAt(tables.stocks, row, linkedArticleKey);
    if (link.empty()) return std::nullopt;
    const auto found = catalogueRowOfName.find(link);
    if (found == catalogueRowOfName.end()) return Article{{link}, link};
    const RecordTable& catalogue = *tables.catalogue;
    const std::string_view code = textAt(catalogue, found->second, "code_article");
    Article article{namesOf(code, textAt(catalogue, found->second, "designation")), {}};
    article.identity = article.names.empty() ? link : article.names.front();
    return article;
}

void addMovements(StockLevel& level, const ByName& byName, const std::vector<std::string_view>& names, MovementKind kind,
                  std::int64_t countDay, bool training) {
    for (const std::string_view name : names) {
        const auto found = byName.find(name);
        if (found == byName.end()) continue;
        for (const Candidate& candidate : found->second) {
            if (candidate.day < countDay || candidate.training != training) continue;
            const double quantite = kind == MovementKind::Livraison ? candidate.quantite : -candidate.quantite;
            level.movements.push_back({kind, candidate.row, quantite});
            level.theorique += quantite;
        }
    }
}

}  // namespace

std::vector<StockLevel> theoreticalStock(const StockTables& tables) {
    const RecordTable& stocks = tables.stocks;
    const ByName deliveries = candidatesByName(tables.deliveries, "code_stock", "date_achat");
    const ByName sales = candidatesByName(tables.sales, "code_article", "date_vente");

    std::unordered_map<std::string_view, std::size_t> catalogueRowOfName;
    if (tables.catalogue)
        for (std::size_t row = 0; row < tables.catalogue->size(); ++row)
            for (const std::string_view name : namesOf(textAt(*tables.catalogue, row, "code_article"), textAt(*tables.catalogue, row, "designation")))
                catalogueRowOfName.try_emplace(name, row);

    std::vector<std::optional<Article>> articles(stocks.size());
    std::map<std::pair<bool, std::string_view>, int> linksOfArticle;  // (training, article) → stock records linking it
    for (std::size_t row = 0; row < stocks.size(); ++row) {
        articles[row] = linkedArticle(tables, row, catalogueRowOfName);
        if (articles[row]) ++linksOfArticle[{isTraining(stocks, row), articles[row]->identity}];
    }

    std::vector<StockLevel> levels(stocks.size());
    for (std::size_t row = 0; row < stocks.size(); ++row) {
        StockLevel& level = levels[row];
        level.compte = numberAt(stocks, row, "quantite_stock");
        level.theorique = level.compte;
        const auto countDay = dayOf(stocks, row, "date_maj");
        const bool training = isTraining(stocks, row);
        if (articles[row]) level.link = linksOfArticle[{training, articles[row]->identity}] > 1 ? ArticleLink::Shared : ArticleLink::Linked;
        if (!countDay) continue;  // without a valid count date nothing can be placed after it
        addMovements(level, deliveries, namesOf(textAt(stocks, row, "code_stock"), textAt(stocks, row, "designation")),
                     MovementKind::Livraison, *countDay, training);
        if (level.link == ArticleLink::Linked) addMovements(level, sales, articles[row]->names, MovementKind::Vente, *countDay, training);
        std::sort(level.movements.begin(), level.movements.end(), [](const StockMovement& a, const StockMovement& b) {
            return a.kind != b.kind ? a.kind == MovementKind::Livraison : a.row < b.row;
        });
    }
    return levels;
}

std::vector<std::string_view> tablesFollowedBy(const ModuleDefinition& module) {
    for (const FieldDefinition& field : module.champs)
        if (field.followsOtherRecords()) return {"ventes_librairie", "achats_editeurs", "catalogue_librairie"};
    return {};
}

void putTheoreticalStock(RecordTable& stocks, const std::vector<StockLevel>& levels) {
    for (std::size_t row = 0; row < stocks.size() && row < levels.size(); ++row) {
        stocks.setNumber(row, theoreticalStockKey, levels[row].theorique);
        stocks.setNumber(row, theoreticalValueKey, std::max(0.0, levels[row].theorique * numberAt(stocks, row, "prix_unitaire")));
    }
}

}  // namespace kaldeo
