#pragma once
// The counter's basket: articles with quantities and unit prices, the client, the payment mode and
// the amount received; what it adds up to; and the sale records a validated basket becomes — one
// `ventes_librairie` record per line, every line under the one ticket number in `numero_facture`.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo {

struct BasketLine {
    std::string codeArticle;
    std::string designation;
    double quantite = 1;
    double prixUnitaire = 0;

    bool operator==(const BasketLine&) const = default;
};

struct Basket {
    std::vector<BasketLine> lines;
    std::string profilClient;
    std::string nomClient;
    std::string modePaiement;
    std::optional<double> montantRecu;  // absent: the client pays the total exactly

    bool operator==(const Basket&) const = default;
};

// max(0, quantite × prix_unitaire), as the sale record's `montant_total` computes it.
double lineTotal(const BasketLine& line);

// Adds one of an article: a second scan of the same code raises the quantity of its line.
void addArticle(Basket& basket, std::string_view codeArticle, std::string_view designation, double prixUnitaire);
// A quantity below 1 removes the line; out-of-range indexes change nothing.
void setQuantity(Basket& basket, std::size_t line, double quantite);
void removeLine(Basket& basket, std::size_t line);

struct BasketTotals {
    double total = 0;     // sum of the line totals
    double recu = 0;      // amount received
    double verse = 0;     // what the sale keeps of it: min(received, total)
    double monnaie = 0;   // change due back to the client
    double reste = 0;     // "Reste à payer"
    std::string statut;   // "Payée & Retirée", or "Acompte versé" while something remains to pay

    bool operator==(const BasketTotals&) const = default;
};

BasketTotals basketTotals(const Basket& basket);

// The sale records of a validated basket, in line order, without the metadata the record store
// adds. They share the ticket number and date module 2 gives a new sale at `now`, the client,
// the payment mode and the ticket's status; the amount kept is spread over the lines in order,
// so that their remainders add up to the ticket's. An empty basket, a line without a positive
// quantity or a missing client, client type or payment mode is refused.
Result<std::vector<Json>> ticketRecords(const Basket& basket, const Moment& now);

}  // namespace kaldeo
