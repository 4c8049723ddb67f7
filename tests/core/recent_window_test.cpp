/*
 * Tests which records a table's recent window keeps. recentWindowOf gives a table's window, or
 * nullptr when the table is never cut. windowFacts reads a record's date, status and remainder
 * through that window, and keptInWindow judges those facts against a given day. Records stay when
 * dated within 90 days or later, undated or impossibly dated, open by status, or still owing
 * money, unless cancelled.
 */
#include <gtest/gtest.h>

#include "core/recent_window.h"

namespace kaldeo {
namespace {

// A fixed today keeps every day count in the cases stable.
const CivilDate today{2026, 12, 15};

TEST(RecentWindow, KeepsRecentOpenAndUndatedRecordsOfTheCutTables) {
    struct Case { const char* table; Json record; bool kept; };
    // The second and third sales sit 90 and 91 days before today: the first stays, the second
    // goes. A 31 February counts as undated and is kept, and a remainder given as the text "1500"
    // still counts as owing. A cancelled sale goes despite its remainder. A purchase is judged by
    // date_achat only, so a recent date_vente does not keep it.
    const Case cases[] = {
        {"ventes_librairie", {{"date_vente", "15/12/2026"}, {"statut", "Payée & Retirée"}, {"reste_a_payer", 0}}, true},
        {"ventes_librairie", {{"date_vente", "16/09/2026"}, {"statut", "Payée & Retirée"}, {"reste_a_payer", 0}}, true},  // 90 days
        {"ventes_librairie", {{"date_vente", "15/09/2026"}, {"statut", "Payée & Retirée"}, {"reste_a_payer", 0}}, false},  // 91 days
        {"ventes_librairie", {{"date_vente", "03/01/2027"}, {"statut", "Payée & Retirée"}}, true},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Liste réservée"}, {"reste_a_payer", 0}}, true},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Acompte versé"}, {"reste_a_payer", 0}}, true},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Facture bureau à terme"}, {"reste_a_payer", 0}}, false},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Facture bureau à terme"}, {"reste_a_payer", "1500"}}, true},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Payée & Retirée"}, {"reste_a_payer", 500}}, true},
        {"ventes_librairie", {{"date_vente", "02/03/2022"}, {"statut", "Annulée"}, {"reste_a_payer", 500}}, false},
        {"ventes_librairie", {{"date_vente", "31/02/2022"}, {"statut", "Payée & Retirée"}}, true},
        {"ventes_librairie", {{"statut", "Payée & Retirée"}}, true},
        {"achats_editeurs", {{"date_achat", "02/03/2022"}, {"statut", "Crédit éditeur"}, {"reste_a_payer", 0}}, true},
        {"achats_editeurs", {{"date_achat", "02/03/2022"}, {"statut", "Payé comptant"}, {"reste_a_payer", 0}}, false},
        {"achats_editeurs", {{"date_achat", "02/03/2022"}, {"statut", "Payé comptant"}, {"reste_a_payer", 76000}}, true},
        {"achats_editeurs", {{"date_vente", "15/12/2026"}, {"date_achat", "01/01/2026"}, {"statut", "Payé comptant"}}, false},
        {"caisse_librairie", {{"date_operation", "02/03/2022"}, {"statut", "En attente"}}, true},
        {"caisse_librairie", {{"date_operation", "02/03/2022"}, {"statut", "Justificatif manquant"}}, true},
        {"caisse_librairie", {{"date_operation", "02/03/2022"}, {"statut", "Validé"}}, false},
        {"caisse_librairie", {{"date_operation", "01/12/2026"}, {"statut", "Validé"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + dumpJson(c.record));
        const RecentWindow* window = recentWindowOf(c.table);
        ASSERT_NE(window, nullptr);
        // Facts are read through the same window that then judges them.
        EXPECT_EQ(keptInWindow(*window, windowFacts(*window, c.record), today), c.kept);
    }
}

TEST(RecentWindow, CatalogueAndStockAreNeverCut) {
    // nullptr means these tables are always kept whole.
    for (const char* table : {"catalogue_librairie", "stocks_librairie", "comptes"}) EXPECT_EQ(recentWindowOf(table), nullptr) << table;
}

}  // namespace
}  // namespace kaldeo
