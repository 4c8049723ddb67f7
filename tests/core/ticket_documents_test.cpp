/*
 * Tests that a counter receipt becomes an A4 invoice, a text summary and a PDF file name. The
 * ticket helper builds one fixed three-line basket, and the only thing that varies between tests
 * is the amount received. That receipt and a shared profile holding the organisation name and
 * currency go through ticketInvoice and ticketSummary. The invoice test checks the title,
 * reference, headers, line cells and totals cells. The summary test checks the opening lines and
 * the ending, which shows either the change given or the amount still owed.
 */
#include <gtest/gtest.h>

#include "core/counter/ticket_documents.h"

using namespace kaldeo;

namespace {

// The optional is the amount received. Each test passes either an amount or std::nullopt; the
// nullopt case is used only for the file name check.
Receipt ticket(std::optional<double> recu) {
    Basket basket{{}, "Parent d'élève / Rentrée scolaire", "Famille Mbemba", "Espèces", recu};
    basket.lines = {{"LIV-1", "Manuel CIAM Terminale S", 3, 6000}, {"CAH-1", "Cahier 200 pages", 2, 700}, {"STY-1", "Stylo bleu", 5, 150}};
    // The total is 3 × 6000 + 2 × 700 + 5 × 150 = 18000 + 1400 + 750 = 20150, printed with a space
    // as the thousands separator.
    return {"VEN-2026-0042", "10/09/2026 08:15", "awa", basket};  // total 20 150
}

const Json profile{{"nomOrganisme", "Librairie du Fleuve"}, {"devise", "FCFA"}};

}  // namespace

TEST(TicketDocuments, TheInvoiceListsEveryLineAndTotalsThem) {
    const A4Document invoice = ticketInvoice(ticket(25000), profile);
    EXPECT_EQ(invoice.titre, "Facture fournitures / Reçu liste scolaire A4");
    EXPECT_EQ(invoice.reference, "VEN-2026-0042 · Famille Mbemba · Espèces");
    EXPECT_EQ(invoice.dateDocument, "10/09/2026");
    EXPECT_TRUE(invoice.signable);
    ASSERT_EQ(invoice.entetes.size(), 5u);
    EXPECT_EQ(invoice.entetes.back(), "Total TTC");
    const std::vector<std::vector<std::string>> lines = {
        {"LIV-1", "Manuel CIAM Terminale S", "3", "6 000 FCFA", "18 000 FCFA"},
        {"CAH-1", "Cahier 200 pages", "2", "700 FCFA", "1 400 FCFA"},
        {"STY-1", "Stylo bleu", "5", "150 FCFA", "750 FCFA"},
    };
    EXPECT_EQ(invoice.lignes, lines);
    // "TOTAL (3)" counts the basket lines, not the ten items. Only the last column carries the
    // amount; the middle cells stay empty strings.
    EXPECT_EQ(invoice.ligneTotaux, (std::vector<std::string>{"TOTAL (3)", "", "", "", "20 150 FCFA"}));
    // Each header has exactly one alignment and one width.
    EXPECT_EQ(invoice.alignements.size(), invoice.entetes.size());
    EXPECT_EQ(invoice.largeursColonnes.size(), invoice.entetes.size());
}

TEST(TicketDocuments, TheSummaryEndsWithChangeOrWhatRemains) {
    struct Case { std::optional<double> recu; const char* ending; };
    const Case cases[] = {
        {25000, "- Total : 20 150 FCFA\n- Payé : 20 150 FCFA\n- Monnaie rendue : 4 850 FCFA\n- Paiement : Espèces"},
        {15000, "- Total : 20 150 FCFA\n- Payé : 15 000 FCFA\n- Reste à payer : 5 150 FCFA (Acompte versé)\n- Paiement : Espèces"},
    };
    for (const Case& c : cases) {
        const std::string summary = ticketSummary(ticket(c.recu), profile);
        // rfind(prefix, 0) == 0 works as a starts-with check; the stream message prints the whole
        // summary when it fails.
        EXPECT_EQ(summary.rfind("*Librairie du Fleuve — Ticket VEN-2026-0042*\n- Date : 10/09/2026 08:15\n- Client : Famille Mbemba\n"
                                "- Manuel CIAM Terminale S : 3 x 6 000 FCFA = 18 000 FCFA\n", 0),
                  0u)
            << summary;
        const std::string ending = c.ending;
        // The size check comes first so that the substr below cannot be asked for more characters
        // than the summary has.
        ASSERT_GE(summary.size(), ending.size());
        EXPECT_EQ(summary.substr(summary.size() - ending.size()), ending);
    }
    EXPECT_EQ(ticketInvoiceFileName(ticket(std::nullopt)), "facture-VEN-2026-0042.pdf");
}
