/*
 * Exercises the counter basket: totals with change or an amount still owed, merging repeated
 * scans, and editing quantities. It also turns a basket into one sale record per line under a
 * shared ticket number, and checks that incomplete baskets are refused. schoolBasket builds the
 * common fixture, a three-line basket worth 20000 whose amount received each test chooses.
 */
#include <gtest/gtest.h>

#include "core/counter/basket.h"

using namespace kaldeo;

namespace {

Basket schoolBasket(std::optional<double> recu) {
    Basket basket{{}, "Parent d'élève / Rentrée scolaire", "Famille Mbemba", "Espèces", recu};
    basket.lines = {{"LIV-LBR-001", "Manuel", 3, 6000}, {"CAH-200", "Cahier", 2, 700}, {"STY-1", "Stylo", 4, 150}};
    return basket;  // 18000 + 1400 + 600 = 20000
}

}  // namespace

TEST(Basket, TotalsGiveChangeOrWhatRemainsToPay) {
    // The expected totals read, in order: total, amount received, amount kept, change, amount
    // still owed and status. A missing amount received counts as paying exactly, and a negative
    // one counts as 0.
    struct Case { std::optional<double> recu; BasketTotals totals; };
    const Case cases[] = {
        {std::nullopt, {20000, 20000, 20000, 0, 0, "Payée & Retirée"}},  // paid exactly
        {25000, {20000, 25000, 20000, 5000, 0, "Payée & Retirée"}},
        {20000, {20000, 20000, 20000, 0, 0, "Payée & Retirée"}},
        {12500, {20000, 12500, 12500, 0, 7500, "Acompte versé"}},
        {0, {20000, 0, 0, 0, 20000, "Acompte versé"}},
        {-300, {20000, 0, 0, 0, 20000, "Acompte versé"}},
    };
    // The -1 only labels the missing-amount case in failure messages.
    for (const Case& c : cases) EXPECT_EQ(basketTotals(schoolBasket(c.recu)), c.totals) << c.recu.value_or(-1);

    Basket odd = schoolBasket(std::nullopt);
    odd.lines.push_back({"REM", "Remise mal saisie", 1, -5000});  // a line never counts below 0
    EXPECT_EQ(basketTotals(odd).total, 20000);
    // An empty basket totals 0 and counts as paid, not as a deposit.
    EXPECT_EQ(basketTotals(Basket{}), (BasketTotals{0, 0, 0, 0, 0, "Payée & Retirée"}));
}

TEST(Basket, ScanningAgainRaisesTheQuantityAndQuantitiesBelowOneRemoveTheLine) {
    Basket basket;
    addArticle(basket, "A", "Manuel", 6000);
    addArticle(basket, "B", "Cahier", 700);
    addArticle(basket, "A", "Manuel", 6000);
    ASSERT_EQ(basket.lines.size(), 2u);
    EXPECT_EQ(basket.lines[0].quantite, 2);
    EXPECT_EQ(basket.lines[1].quantite, 1);

    setQuantity(basket, 1, 5);
    EXPECT_EQ(basket.lines[1].quantite, 5);
    // An index past the end is ignored, while quantity 0 removes the line at index 0 (article A),
    // leaving B alone.
    setQuantity(basket, 7, 3);  // no such line
    setQuantity(basket, 0, 0);
    ASSERT_EQ(basket.lines.size(), 1u);
    EXPECT_EQ(basket.lines[0].codeArticle, "B");
    // removeLine likewise ignores index 3, then empties the basket.
    removeLine(basket, 3);
    removeLine(basket, 0);
    EXPECT_TRUE(basket.lines.empty());
}

TEST(Basket, ATicketIsOneSaleRecordPerLineUnderOneNumber) {
    const Basket basket = schoolBasket(12500);
    // The Moment holds milliseconds since the epoch and an offset in minutes; the ticket year and
    // date_vente follow this local clock.
    const Moment now{1'789'000'123'456, 60};  // 10/09/2026 in UTC+1
    const auto records = ticketRecords(basket, now);
    ASSERT_TRUE(records.ok()) << records.error().detail;
    ASSERT_EQ(records.value().size(), basket.lines.size());

    const std::string ticket = textOr(records.value()[0], "numero_facture");
    EXPECT_TRUE(ticket.starts_with("VEN-2026-")) << ticket;
    double verse = 0, reste = 0;
    for (std::size_t i = 0; i < basket.lines.size(); ++i) {
        const Json& record = records.value()[i];
        const BasketLine& line = basket.lines[i];
        EXPECT_EQ(textOr(record, "numero_facture"), ticket);
        EXPECT_EQ(textOr(record, "date_vente"), "10/09/2026");
        EXPECT_EQ(textOr(record, "code_article"), line.codeArticle);
        EXPECT_EQ(textOr(record, "nom_client"), basket.nomClient);
        EXPECT_EQ(textOr(record, "mode_paiement"), basket.modePaiement);
        EXPECT_EQ(textOr(record, "statut"), "Acompte versé");
        EXPECT_EQ(numberOr(record, "montant_total", -1), lineTotal(line));
        verse += numberOr(record, "montant_verse", -1);
        reste += numberOr(record, "reste_a_payer", -1);
    }
    // The amount kept goes to the lines in order: the first is paid in full, the next partly.
    EXPECT_EQ(numberOr(records.value()[0], "montant_verse", -1), 12500);
    EXPECT_EQ(numberOr(records.value()[1], "montant_verse", -1), 0);
    EXPECT_EQ(verse, basketTotals(basket).verse);
    EXPECT_EQ(reste, basketTotals(basket).reste);
}

TEST(Basket, AnIncompleteTicketIsRefused) {
    struct Case { const char* what; void (*spoil)(Basket&); const char* message; };
    const Case cases[] = {
        {"no lines", [](Basket& b) { b.lines.clear(); }, "Le panier est vide."},
        {"zero quantity", [](Basket& b) { b.lines[1].quantite = 0; }, "Chaque ligne doit avoir une quantité d'au moins 1."},
        {"no client type", [](Basket& b) { b.profilClient = ""; }, "Choisissez le type de client."},
        {"blank client", [](Basket& b) { b.nomClient = "  "; }, "Indiquez le nom du client."},
        {"no payment mode", [](Basket& b) { b.modePaiement = ""; }, "Choisissez le mode de paiement."},
    };
    for (const Case& c : cases) {
        Basket basket = schoolBasket(std::nullopt);
        c.spoil(basket);
        // Each case spoils one field of an otherwise valid basket, so the message names exactly
        // that gap; a default Moment suffices because only the error is read.
        const auto records = ticketRecords(basket, Moment{});
        ASSERT_FALSE(records.ok()) << c.what;
        EXPECT_EQ(records.error().message, c.message) << c.what;
    }
}
