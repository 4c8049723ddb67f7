/*
 * Checks the cash-register closure of one day. computeDayClosure sums the sales and cash-book
 * records dated on the given day into totals and per-payment-mode figures. The closure helpers
 * then turn that result into the counted-cash difference, a details string, a target key, a
 * day-state label and a CSV export. Rows are built as Json by the two helpers below and made into
 * record tables by tableOfRecords, and every test closes 15/12/2026, so rows on other dates are
 * there to be left out.
 */
#include <gtest/gtest.h>

#include "core/closure/closure_report.h"
#include "core/closure/day_closure.h"
#include "core/csv.h"
#include "tests/core/record_table_of.h"

using namespace kaldeo;
using kaldeo::testing::tableOfRecords;

namespace {

// Builds a sale row with a default status that the closure counts; only the date, the amount paid,
// the payment mode and the status are set.
Json sale(std::string date, double verse, std::string mode, std::string statut = "Payée & Retirée") {
    return {{"date_vente", date}, {"montant_verse", verse}, {"mode_paiement", mode}, {"statut", statut}};
}

// Builds a validated cash-book row: entree and sortie are the money in and out, and the mode
// decides which payment mode they count under.
Json cash(std::string date, double entree, double sortie, std::string mode) {
    return {{"date_operation", date}, {"montant_entree", entree}, {"montant_sortie", sortie}, {"mode_paiement", mode}, {"statut", "Validé"}};
}

// Expected figures for one day: ventes, entrees and sorties are the totals, attendu is the cash
// expected in the drawer, and the last two are the sales under the first two listed modes.
struct Case {
    const char* name;
    Json sales;
    Json cashBook;
    double ventes, entrees, sorties, attendu;
    double especesVentes, mobileVentes;
};

}  // namespace

TEST(DayClosure, SumsTheDaysRecordsByPaymentMode) {
    // This row has the same date, mode and status as a counted sale, so only the est_formation
    // flag can keep it out of the totals.
    Json training = sale("15/12/2026", 9000, "Espèces");
    training["est_formation"] = true;
    // In the second case the cash expected is the cash sales 6000 + 2500.5 = 8500.5, plus the cash
    // entry 10000, less the cash exit 3000, which gives 15500.5; the 5000 mobile money entry
    // counts in entrees but not in the drawer. The third case keeps only the sale whose date has
    // spaces around it, so dates are compared trimmed.
    const Case cases[] = {
        {"an empty day", Json::array(), Json::array(), 0, 0, 0, 0, 0, 0},
        {"sales by mode, cash book in and out",
         Json::array({sale("15/12/2026", 6000, "Espèces"), sale("15/12/2026", 18000, "MTN Mobile Money"), sale("15/12/2026", 2500.5, "Espèces")}),
         Json::array({cash("15/12/2026", 10000, 0, "Espèces"), cash("15/12/2026", 0, 3000, "Espèces"), cash("15/12/2026", 5000, 0, "MTN Mobile Money")}),
         26500.5, 15000, 3000, 15500.5, 8500.5, 18000},
        {"other days, cancelled and training records do not count",
         Json::array({sale("14/12/2026", 7000, "Espèces"), sale("15/12/2026", 4000, "Espèces", "Annulée"), training, sale(" 15/12/2026 ", 1000, "Espèces")}),
         Json::array({cash("16/12/2026", 10000, 0, "Espèces")}), 1000, 0, 0, 1000, 1000, 0},
    };
    for (const Case& c : cases) {
        const DayClosure closure = computeDayClosure(tableOfRecords(c.sales), tableOfRecords(c.cashBook), "15/12/2026", false);
        EXPECT_EQ(closure.ventes, c.ventes) << c.name;
        EXPECT_EQ(closure.entrees, c.entrees) << c.name;
        EXPECT_EQ(closure.sorties, c.sorties) << c.name;
        EXPECT_EQ(closure.especesAttendues, c.attendu) << c.name;
        // Even an empty day lists the module's modes, in a fixed order that starts with Espèces
        // and then MTN Mobile Money.
        ASSERT_GE(closure.modes.size(), 2u) << c.name << ": every payment mode of the module is listed";
        EXPECT_EQ(closure.modes[0].mode, "Espèces");
        EXPECT_EQ(closure.modes[0].ventes, c.especesVentes) << c.name;
        EXPECT_EQ(closure.modes[1].mode, "MTN Mobile Money");
        EXPECT_EQ(closure.modes[1].ventes, c.mobileVentes) << c.name;
    }
}

TEST(DayClosure, DetailsHoldTheFiguresAndTheDifference) {
    const DayClosure closure = computeDayClosure(tableOfRecords(Json::array({sale("15/12/2026", 12000, "Espèces"), sale("15/12/2026", 3000, "Chèque")})),
                                                 tableOfRecords(Json::array({cash("15/12/2026", 0, 2000, "Espèces")})), "15/12/2026", false);
    EXPECT_EQ(closure.modes.back().mode, "Chèque") << "a mode outside the list is kept after it";
    // The difference is counted minus expected: 12000 cash sales less the 2000 exit gives 10000,
    // and 9500 - 10000 = -500.
    EXPECT_EQ(closureDifference(closure, 9500), -500);
    // Modes where nothing moved, such as MTN Mobile Money here, are left out of the details; each
    // mode that is kept reads sales/entries/exits.
    EXPECT_EQ(closureDetails(closure, 9500),
              "ventes=15000;entrees=0;sorties=2000;attendu=10000;compte=9500;ecart=-500;Espèces=12000/0/2000;Chèque=3000/0/0");
    // The date is trimmed before "caisse:" is put in front of it.
    EXPECT_EQ(closureTarget(" 15/12/2026"), "caisse:15/12/2026");
}

TEST(DayClosure, TheLastEntryOfTheDayTellsItsState) {
    // The state comes from the action of the day's last entry; having no entry at all means the
    // day is not closed.
    const std::pair<std::optional<std::string_view>, std::string_view> cases[] = {
        {std::nullopt, "non clôturée"},
        {"CLOTURE_CAISSE", "clôturée"},
        {"MODIFICATION_APRES_CLOTURE", "modifiée après clôture"},
    };
    for (const auto& [last, label] : cases) EXPECT_EQ(dayStateLabel(dayStateFrom(last)), label) << label;
    // Only the sales and cash-book tables have a closure date, each read from its own date field;
    // any other table gives an empty string.
    EXPECT_EQ(closureDateOf("ventes_librairie", {{"date_vente", "15/12/2026"}}), "15/12/2026");
    EXPECT_EQ(closureDateOf("caisse_librairie", {{"date_operation", "15/12/2026"}}), "15/12/2026");
    EXPECT_EQ(closureDateOf("achats_editeurs", {{"date_achat", "15/12/2026"}}), "");
}

TEST(ClosureCsv, OneRowPerModeThatMovedThenTheTotalWithTheCashCounted) {
    const Json figures = {{"date", "15/12/2026"}, {"ventes", 9600.5}, {"entrees", 0}, {"sorties", 900}, {"especes_attendues", 8200},
                          {"especes_comptees", 7700}, {"ecart", -500},
                          {"modes", Json::array({{{"mode", "Espèces"}, {"ventes", 9100}, {"entrees", 0}, {"sorties", 900}},
                                                 {{"mode", "Chèque"}, {"ventes", 0}, {"entrees", 0}, {"sorties", 0}},
                                                 {{"mode", "Wave; mobile"}, {"ventes", 500.5}, {"entrees", 0}, {"sorties", 0}}})}};
    // Reading the CSV back shows that a mode containing a semicolon still comes out as one cell.
    const auto read = readCsv(closureCsv(figures));
    ASSERT_TRUE(read.ok());
    // Only modes that moved get a row, so Chèque, at all zeros, is left out. The three cash
    // columns stay empty until the TOTAL row, and 500.5 keeps its decimal while whole numbers
    // print without one.
    const std::vector<CsvRecord> expected = {
        {"Date", "Mode de paiement", "Ventes encaissées", "Entrées caisse", "Sorties caisse", "Espèces attendues", "Espèces comptées", "Écart"},
        {"15/12/2026", "Espèces", "9100", "0", "900", "", "", ""},
        {"15/12/2026", "Wave; mobile", "500.5", "0", "0", "", "", ""},
        {"15/12/2026", "TOTAL", "9600.5", "0", "900", "8200", "7700", "-500"},
    };
    EXPECT_EQ(read.value(), expected);
    // The dd/mm/yyyy date is reordered to yyyy-mm-dd in the file name.
    EXPECT_EQ(closureCsvFileName(figures), "cloture-caisse-2026-12-15.csv");
}
