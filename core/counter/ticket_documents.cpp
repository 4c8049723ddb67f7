/*
 * Turns a receipt into the sale module's A4 invoice and a plain-text summary, both built from the
 * basket's lines and from basketTotals over that same basket. Column headings come from module2's
 * field labels, except designation, which comes from module1. Amounts are formatted in the
 * currency the profile yields.
 */
#include "core/counter/ticket_documents.h"

#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/documents/printed_value.h"

namespace kaldeo {

namespace {

const ModuleDefinition& salesModule() { return *findModuleById("module2"); }

std::string labelOf(const ModuleDefinition& module, std::string_view key) {
    const FieldDefinition* field = module.field(key);
    // Falls back to the key itself when the module has no such field, so the column still gets a
    // heading.
    return field ? field->libelle : std::string(key);
}

std::string quantityText(double quantity) { return std::to_string(static_cast<long long>(quantity)); }

}  // namespace

A4Document ticketInvoice(const Receipt& receipt, const Json& profile) {
    const ModuleDefinition& sales = salesModule();
    const std::string currency = documentCurrency(profile);
    A4Document document;
    // The title is the module's first document name, or its central object when it defines no
    // document.
    document.titre = sales.documents.empty() ? sales.objetCentral : sales.documents.front().nom;
    document.reference = receipt.numero + " · " + receipt.basket.nomClient + " · " + receipt.basket.modePaiement;
    // Keeps only the first ten characters of dateHeure as the document date.
    document.dateDocument = receipt.dateHeure.substr(0, 10);
    document.structure = profile;
    document.typeDocument = DocumentKind::Liste;
    document.signable = true;
    document.entetes = {labelOf(sales, "code_article"), labelOf(*findModuleById("module1"), "designation"), labelOf(sales, "quantite"),
                        labelOf(sales, "prix_unitaire"), labelOf(sales, "montant_total")};
    document.alignements = {HorizontalAlignment::Left, HorizontalAlignment::Left, HorizontalAlignment::Right, HorizontalAlignment::Right,
                            HorizontalAlignment::Right};
    document.largeursColonnes = {"17%", "39%", "10%", "16%", "18%"};
    for (const BasketLine& line : receipt.basket.lines)
        document.lignes.push_back({line.codeArticle, line.designation, quantityText(line.quantite), formatAmount(line.prixUnitaire, currency),
                                   formatAmount(lineTotal(line), currency)});
    const BasketTotals totals = basketTotals(receipt.basket);
    // The totals row counts lines, not articles: three lines of quantity 2 read "TOTAL (3)". Only
    // the last cell holds an amount.
    document.ligneTotaux = {"TOTAL (" + std::to_string(receipt.basket.lines.size()) + ")", "", "", "", formatAmount(totals.total, currency)};
    return document;
}

std::string ticketSummary(const Receipt& receipt, const Json& profile) {
    const std::string currency = documentCurrency(profile);
    const BasketTotals totals = basketTotals(receipt.basket);
    std::string text = "*" + textOr(profile, "nomOrganisme") + " — Ticket " + receipt.numero + "*";
    text += "\n- Date : " + receipt.dateHeure;
    text += "\n- Client : " + receipt.basket.nomClient;
    for (const BasketLine& line : receipt.basket.lines)
        text += "\n- " + line.designation + " : " + quantityText(line.quantite) + " x " + formatAmount(line.prixUnitaire, currency) + " = " +
                formatAmount(lineTotal(line), currency);
    text += "\n- Total : " + formatAmount(totals.total, currency);
    text += "\n- Payé : " + formatAmount(totals.verse, currency);
    // When the payment fell short, the remaining amount is shown with the totals' status;
    // otherwise the change given back is shown, even when it is zero.
    if (totals.reste > 0) text += "\n- Reste à payer : " + formatAmount(totals.reste, currency) + " (" + totals.statut + ")";
    else text += "\n- Monnaie rendue : " + formatAmount(totals.monnaie, currency);
    text += "\n- Paiement : " + receipt.basket.modePaiement;
    return text;
}

std::string ticketInvoiceFileName(const Receipt& receipt) { return "facture-" + receipt.numero + ".pdf"; }

}  // namespace kaldeo
