/*
 * Edits a counter basket in place, adds it up, and turns a validated basket into one sales-table
 * record per line. basketTotals derives the amounts received, kept, returned as change and still
 * owed from the line totals and the optional amount received. ticketRecords checks the basket
 * first, then copies the sales module's new-record defaults into each record and spreads the kept
 * amount over the lines in order.
 */
#include "core/counter/basket.h"

#include <algorithm>

#include "core/text_fold.h"

namespace kaldeo {
namespace {

constexpr std::string_view salesTable = "ventes_librairie";

}  // namespace

// A negative quantity or price is clamped to zero, so no line lowers the total.
double lineTotal(const BasketLine& line) { return std::max(0.0, line.quantite * line.prixUnitaire); }

void addArticle(Basket& basket, std::string_view codeArticle, std::string_view designation, double prixUnitaire) {
    // Lines match by exact code only; the designation and price of the first add are kept.
    for (BasketLine& line : basket.lines)
        if (line.codeArticle == codeArticle) {
            line.quantite += 1;
            return;
        }
    basket.lines.push_back({std::string(codeArticle), std::string(designation), 1, prixUnitaire});
}

void setQuantity(Basket& basket, std::size_t line, double quantite) {
    if (line >= basket.lines.size()) return;
    // Example: 0.5 removes the line, while 1.5 is stored as it is.
    if (quantite < 1)
        removeLine(basket, line);
    else
        basket.lines[line].quantite = quantite;
}

void removeLine(Basket& basket, std::size_t line) {
    if (line < basket.lines.size()) basket.lines.erase(basket.lines.begin() + static_cast<std::ptrdiff_t>(line));
}

BasketTotals basketTotals(const Basket& basket) {
    BasketTotals totals;
    for (const BasketLine& line : basket.lines) totals.total += lineTotal(line);
    // With no amount received, the total is taken. A negative amount counts as zero. Example:
    // total 7000 and received 10000 give verse 7000, monnaie 3000, reste 0. Received 5000 gives
    // verse 5000, reste 2000 and "Acompte versé".
    totals.recu = std::max(0.0, basket.montantRecu.value_or(totals.total));
    totals.verse = std::min(totals.recu, totals.total);
    totals.monnaie = totals.recu - totals.verse;
    totals.reste = totals.total - totals.verse;
    totals.statut = totals.reste > 0 ? "Acompte versé" : "Payée & Retirée";
    return totals;
}

Result<std::vector<Json>> ticketRecords(const Basket& basket, const Moment& now) {
    if (basket.lines.empty()) return makeError("Le panier est vide.", "ticket without lines");
    for (std::size_t i = 0; i < basket.lines.size(); ++i)
        if (!(basket.lines[i].quantite >= 1))
            return makeError("Chaque ligne doit avoir une quantité d'au moins 1.",
                             "line " + std::to_string(i) + " has quantity " + std::to_string(basket.lines[i].quantite));
    if (trimWhiteSpace(basket.profilClient).empty()) return makeError("Choisissez le type de client.", "profil_client empty");
    if (trimWhiteSpace(basket.nomClient).empty()) return makeError("Indiquez le nom du client.", "nom_client empty");
    if (trimWhiteSpace(basket.modePaiement).empty()) return makeError("Choisissez le mode de paiement.", "mode_paiement empty");

    const ModuleDefinition& sales = *findModuleByTable(salesTable);
    // The defaults are computed once and copied into every record of the ticket.
    const Json defaults = newRecordDefaults(sales, now);
    const BasketTotals totals = basketTotals(basket);
    double unspent = totals.verse;
    std::vector<Json> records;
    records.reserve(basket.lines.size());
    for (const BasketLine& line : basket.lines) {
        Json record = defaults;
        // Lines take the kept amount in order until it runs out. Example: kept 5000 over lines of
        // 3000 and 4000 gives 3000, then 2000.
        const double kept = std::min(lineTotal(line), unspent);
        unspent -= kept;
        record["profil_client"] = std::string(trimWhiteSpace(basket.profilClient));
        record["nom_client"] = std::string(trimWhiteSpace(basket.nomClient));
        record["code_article"] = line.codeArticle;
        record["quantite"] = numberJson(line.quantite);
        record["prix_unitaire"] = numberJson(line.prixUnitaire);
        record["montant_verse"] = numberJson(kept);
        record["mode_paiement"] = basket.modePaiement;
        record["statut"] = totals.statut;
        // Run last, once every field above is in the record.
        computeFields(sales, record);
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace kaldeo
