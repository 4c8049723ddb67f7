/*
 * Tests the module list: accent- and case-blind search, the status filter, sorting, indicator
 * totals, a reader's limits, selection and group deletion, the phone table, windowed drawing of
 * long lists and ticket links. Each test opens a module on stored records through onModule and
 * sends list messages. It then reads drawn row keys, shown texts, the model's query and selection,
 * or the commands a Step issues. Replies to commands go back through answer with the command's
 * "contexte", and that is how the screen ties a reply to its request.
 */
#include <gtest/gtest.h>

#include "tests/app/module_test_support.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

Json search(const std::string& text) { return Json{{"type", "searchChanged"}, {"valeur", text}}; }

// The quantity is always 1, and both the unit price and the amount paid equal total. The computed
// amount is then total, with nothing left to pay.
Json sale(const std::string& id, const std::string& date, const std::string& client, double total, bool example = false) {
    return storedRecord("module2",
                        Json{{"numero_facture", "FAC-" + id}, {"date_vente", date}, {"profil_client", "Particulier / Élève"}, {"nom_client", client},
                             {"code_article", "X"}, {"quantite", 1}, {"prix_unitaire", total}, {"montant_verse", total}, {"mode_paiement", "Espèces"},
                             {"statut", "Payée & Retirée"}},
                        id, example);
}

TEST(ModuleList, SearchIgnoresAccentsAndCaseOnBothSidesAndCoversEveryValue) {
    AppDriver app = onModule("module2", examplesOf("module2"));
    // The four spellings differ only in accent, case and surrounding spaces, and each must find
    // only ex-module2-3. SCOPED_TRACE labels a failure with the spelling.
    for (const char* typed : {"etabl", "Etabl", "ÉTABL", " établ "}) {
        SCOPED_TRACE(typed);
        app.send(search(typed));
        EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"ex-module2-3"}));
        EXPECT_TRUE(app.showsText("1 élément (exemples)"));
    }
    app.send(search("ex-module2-2"));  // ids take part
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"ex-module2-2"}));
    // storedRecord stamps every row with the same default timestamp "2026-12-01T08:00:00.000Z", so
    // this text matches all three examples.
    app.send(search("2026-12-01T08"));  // and timestamps
    EXPECT_EQ(drawnRows(app.html()).size(), 3u);
    app.send(search("introuvable"));
    EXPECT_TRUE(app.showsText("Aucun résultat ne correspond à votre recherche ou à vos filtres."));
    app.send(msg("clearFilters"));
    EXPECT_EQ(drawnRows(app.html()).size(), 3u);
}

TEST(ModuleList, NarrowingThenWideningTheSearchFindsTheSameRowsAsTypingAfresh) {
    AppDriver app = onModule("module2", examplesOf("module2"));
    // After narrowing and widening, the search ends empty, so all three rows must be back, as on a
    // fresh screen.
    for (const char* typed : {"f", "fa", "fam", "fa", "c", "co", "col", ""}) app.send(search(typed));
    EXPECT_EQ(drawnRows(app.html()).size(), 3u);
    app.send(search("money"));
    // The search and the status filter apply together: "money" with this status leaves only
    // ex-module2-2.
    app.send(Json{{"type", "statusFilterChanged"}, {"valeur", "Facture bureau à terme"}});
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"ex-module2-2"}));
    app.send(search("money mtn"));
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{}));
}

TEST(ModuleList, SortsDatesByDayThenFlipsAndKeepsTheSettingsPerModule) {
    // Dates are dd/mm/yyyy. Read as real days, 01/12/2025 is the oldest of the four, so it comes
    // last in the default latest-first order.
    Json rows = Json::array({sale("a", "29/11/2026", "A", 1), sale("b", "28/11/2026", "B", 1), sale("c", "01/12/2025", "C", 1),
                             sale("d", "30/11/2026", "D", 1)});
    AppDriver app = onModule("module2", rows);
    // Default sort of sales: date, latest first.
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_TRUE(app.showsText("Date vente [Z-A]"));
    // Sorting by the current sort column flips its direction, giving oldest first.
    app.send(Json{{"type", "sortBy"}, {"colonne", "date_vente"}});
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"c", "b", "a", "d"}));
    EXPECT_TRUE(app.showsText("Date vente [A-Z]"));
    // A new column is sorted ascending on the first click and descending on the second: clients D,
    // C, B, A.
    app.send(Json{{"type", "sortBy"}, {"colonne", "nom_client"}});
    app.send(Json{{"type", "sortBy"}, {"colonne", "nom_client"}});
    EXPECT_EQ(drawnRows(app.html()), (std::vector<std::string>{"d", "c", "b", "a"}));
    app.send(search("a"));
    app.send(openModule("module1"));
    app.send(openModule("module2"));
    app.send(tableLoaded("module2", rows));
    // The search, sort column and direction survive leaving and reopening the module, because they
    // are kept per module.
    EXPECT_EQ(app.model().moduleScreen.query.recherche, "a");
    EXPECT_EQ(app.model().moduleScreen.query.triColonne, "nom_client");
    EXPECT_EQ(app.model().moduleScreen.query.triSens, SortDirection::Descending);
}

TEST(ModuleList, IndicatorsLeaveExamplesOutOnceARealRecordIsListed) {
    Json rows = examplesOf("module2");
    AppDriver app = onModule("module2", rows);
    // 18 000 + 82 000 + 84 000 over the three examples.
    EXPECT_TRUE(app.showsText("184 000 FCFA"));
    EXPECT_TRUE(app.showsText("3 éléments (exemples)"));
    // Once a real record is listed, the amount indicator sums only real records: 5 000 instead of
    // 184 000. The row count still includes the three examples, making 4.
    rows.push_back(sale("reelle", "01/12/2026", "Client réel", 5000));
    app.send(tableLoaded("module2", rows));
    EXPECT_TRUE(app.showsText("5 000 FCFA"));
    EXPECT_FALSE(app.showsText("184 000 FCFA"));
    EXPECT_TRUE(app.showsText("4 éléments"));
    EXPECT_FALSE(app.showsText("(exemples)"));
}

TEST(ModuleList, AReaderSeesNoWritingOrDeletingControl) {
    AppDriver app = onModule("module2", examplesOf("module2"));
    EXPECT_TRUE(app.shows("ajouter-module2"));
    EXPECT_TRUE(app.shows("modifier-ligne-module2"));
    // given changes the shell model directly, here setting the reader role's rights, and the
    // screen is drawn again.
    app.given([](shell::ShellModel& m) { m.rights = permissionsForRole("lecteur"); });
    EXPECT_FALSE(app.shows("ajouter-module2"));
    EXPECT_FALSE(app.shows("modifier-ligne-module2"));
    EXPECT_TRUE(app.showsText("3 éléments (exemples) · Lecture seule"));
    EXPECT_EQ(app.html().find("type=\"checkbox\""), std::string::npos);  // nothing to do with a selection
    // The toggle still reaches the screen, but no delete control may appear for the selection.
    app.send(Json{{"type", "toggleRow"}, {"id", "ex-module2-1"}});
    EXPECT_FALSE(app.shows("supprimer-selection-module2"));
    app.send(Json{{"type", "openRecord"}, {"id", "ex-module2-1"}});
    EXPECT_FALSE(app.shows("supprimer-fiche-module2"));
    EXPECT_FALSE(app.shows("modifier-fiche-module2"));
    // Reached anyway, every action answers with the role's refusal.
    const std::pair<Json, const char*> refused[] = {
        {Json{{"type", "askDeleteRecord"}, {"id", "ex-module2-1"}, {"depuis", "fiche"}}, "Votre rôle ne permet pas la suppression d'enregistrements."},
        {Json{{"type", "editRecord"}, {"id", "ex-module2-1"}}, "Rôle Lecteur : la modification n'est pas autorisée."},
        {msg("newRecord"), "Rôle Lecteur : la création d'enregistrements n'est pas autorisée."},
    };
    // Each action sent directly must show its refusal and open neither the delete confirmation nor
    // a form.
    for (const auto& [message, text] : refused) {
        app.send(message);
        EXPECT_TRUE(app.showsText(text)) << text;
        EXPECT_FALSE(app.model().moduleScreen.deleteConfirmation.has_value());
        EXPECT_FALSE(app.model().moduleScreen.form.has_value());
    }
}

TEST(ModuleList, DeletingASelectionAsksOnceThenRemovesTheRowsAndRereads) {
    AppDriver app = onModule("module2", examplesOf("module2"));
    for (const char* id : {"ex-module2-1", "ex-module2-2", "ex-module2-3"}) app.send(Json{{"type", "toggleRow"}, {"id", id}});
    EXPECT_TRUE(app.showsText("Supprimer (3)"));
    app.send(msg("askDeleteSelection"));
    EXPECT_TRUE(app.showsText("Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s) ? Cette opération est enregistrée dans le journal d'audit SHA-256."));
    const Step confirmed = app.send(msg("confirmDelete"));
    // Confirming issues one supprimer_groupe command on the module's table ventes_librairie,
    // carrying all three selected ids.
    const Json* command = confirmed.command("supprimer_groupe");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["ids"].size(), 3u);
    EXPECT_EQ((*command)["args"]["table"], "ventes_librairie");
    // The reply reuses the command's contexte. After it, the selection is cleared, the modal
    // closes, and the table and counts are read again.
    const Step done = app.send(answer("recordsDeleted", 3, (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("3 élément(s) supprimé(s) définitivement."));
    EXPECT_TRUE(app.model().moduleScreen.selection.empty());
    EXPECT_FALSE(app.shows("modal-suppression"));
    EXPECT_NE(done.command("lire_table"), nullptr);
    EXPECT_NE(done.command("compter_enregistrements"), nullptr);
}

TEST(ModuleList, ASearchOrAFilterUnselectsTheRowsItHidesSoOnlyVisibleRowsAreDeleted) {
    // Each narrowing hides two of the three examples. Every case runs on a fresh app so the
    // selections do not carry over.
    const Json narrowing[] = {search("etabl"), Json{{"type", "statusFilterChanged"}, {"valeur", "Facture bureau à terme"}}};
    for (const Json& narrow : narrowing) {
        SCOPED_TRACE(dumpJson(narrow));
        AppDriver app = onModule("module2", examplesOf("module2"));
        app.send(msg("toggleAllRows"));
        EXPECT_TRUE(app.showsText("Supprimer (3)"));
        app.send(narrow);
        const std::vector<std::string> visible = drawnRows(app.html());
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_TRUE(app.showsText("Supprimer (1)"));
        // Clearing brings the hidden rows back unselected, so only the one visible row stays
        // selected and only its id is sent for deletion.
        app.send(msg("clearFilters"));  // rows shown again come back unselected
        EXPECT_TRUE(app.showsText("Supprimer (1)"));
        app.send(msg("askDeleteSelection"));
        EXPECT_TRUE(app.showsText("Voulez-vous supprimer définitivement 1 élément(s) sélectionné(s) ?"));
        const Step confirmed = app.send(msg("confirmDelete"));
        const Json* command = confirmed.command("supprimer_groupe");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ((*command)["args"]["ids"], Json::array({visible.front()}));
    }
}

TEST(ModuleList, PhoneTableShowsThreeShortColumnsAndTotalsOfItsAmountColumn) {
    // The totals traced: 2 × 1 000.5 = 2 001 plus 1 × 3 000 gives 5 001, shown as "5 001 FCFA"
    // under "Total achat".
    Json rows = Json::array({storedRecord("module4", Json{{"numero_achat", "ACH-1"}, {"date_achat", "01/12/2026"}, {"quantite", 2}, {"prix_unitaire", 1000.5}}, "a"),
                             storedRecord("module4", Json{{"numero_achat", "ACH-2"}, {"date_achat", "02/12/2026"}, {"quantite", 1}, {"prix_unitaire", 3000}}, "b")});
    AppDriver app = onModule("module4", rows, 390);
    EXPECT_TRUE(app.showsText("Total achat"));
    EXPECT_TRUE(app.showsText("Total (2)"));
    EXPECT_TRUE(app.showsText("5 001 FCFA"));
    // On a phone, row actions open in a sheet that names the record; back closes the sheet and
    // stays on the module screen.
    app.send(Json{{"type", "openActionSheet"}, {"id", "a"}});
    EXPECT_TRUE(app.shows("feuille-actions-module4"));
    EXPECT_TRUE(app.showsText("ACH-1"));
    app.send(msg("back"));
    EXPECT_FALSE(app.shows("feuille-actions-module4"));
    EXPECT_EQ(app.model().current, Screen::Module);
}

TEST(ModuleList, OnlyTheRowsAroundTheWindowAreDrawn) {
    Json rows = Json::array();
    // 5000 rows are loaded, yet no more than 80 may be drawn at a time.
    for (int i = 0; i < 5000; ++i) rows.push_back(sale("v" + std::to_string(i), "01/12/2026", "Client " + std::to_string(i), 100));
    AppDriver app = onModule("module2", rows);
    EXPECT_TRUE(app.showsText("5000 éléments"));
    const auto first = drawnRows(app.html());
    EXPECT_LE(first.size(), 80u);
    EXPECT_EQ(first.front(), "v0");
    // The scroll message tells the screen which row is first in view and how many rows are
    // visible. The window must then include v2500.
    app.send(Json{{"type", "listScrolled"}, {"premier", 2500}, {"nombre", 20}, {"defilement", 100000}});
    const auto later = drawnRows(app.html());
    EXPECT_LE(later.size(), 80u);
    EXPECT_NE(std::find(later.begin(), later.end(), "v2500"), later.end());
    // The rows above the window, from a multiple of ten, stand as one spacer.
    const std::size_t above = (2500 - modules::rowMargin) / 10 * 10;
    // The spacer's inline height is above × 41 px. The first drawn row comes right after the rows
    // the spacer replaces.
    EXPECT_NE(app.html().find("height:" + std::to_string(above * 41) + "px"), std::string::npos);
    EXPECT_EQ(later.front(), "v" + std::to_string(above));
}

}  // namespace

namespace kaldeo::testing {

TEST(ModuleList, ATicketLinkGathersTheLinesOfItsTicket) {
    const auto sale = [](const char* id, const char* ticket, const char* article, int price) {
        return storedRecord("module2", Json{{"numero_facture", ticket}, {"date_vente", "10/09/2026"}, {"profil_client", "Parent d'élève / Rentrée scolaire"},
                                            {"nom_client", "Famille Okemba"}, {"code_article", article}, {"quantite", 1}, {"prix_unitaire", price},
                                            {"montant_verse", price}, {"mode_paiement", "Espèces"}, {"statut", "Payée & Retirée"}},
                            id);
    };
    // "other" carries a ticket number that begins with VEN-2026-0007 but is longer, so it must
    // stay out of the ticket. Only exact numbers gather.
    const Json sales = Json::array({sale("t1-a", "VEN-2026-0007", "CAH-200", 700), sale("other", "VEN-2026-00071", "CAH-200", 700),
                                    sale("t1-b", "VEN-2026-0007", "STY-01", 150), sale("t1-c", "VEN-2026-0007", "LIV-01", 3500)});
    // The desktop reaches the link from the record view; the phone (390) reaches it from the row's
    // action sheet.
    for (const int width : {1280, 390}) {
        SCOPED_TRACE(width);
        AppDriver app = onModule("module2", sales, width);
        ASSERT_EQ(drawnRows(app.html()).size(), 4u);
        if (width > 600) {
            app.send(Json{{"type", "openRecord"}, {"id", "t1-b"}});
            app.press("ticket-module2");
        } else {
            app.send(Json{{"type", "openActionSheet"}, {"id", "t1-b"}});
            EXPECT_TRUE(app.showsText("Ticket VEN-2026-0007 : toutes ses lignes"));
            app.press("action-ticket-module2");
        }
        std::vector<std::string> rows = drawnRows(app.html());
        // Sorted before comparing, because only which rows are drawn matters here, not their
        // order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<std::string>{"t1-a", "t1-b", "t1-c"}));
        EXPECT_TRUE(app.shows("bandeau-ticket-module2"));
        EXPECT_TRUE(app.showsText("Ticket VEN-2026-0007 · 3 lignes"));
        // The ticket's lines add up to 700 + 150 + 3 500 = 4 350.
        EXPECT_TRUE(app.showsText("4 350 FCFA"));  // the ticket's total under its amount column
        // Showing everything again restores all four rows and removes the ticket banner.
        app.press("ticket-tout-module2");
        EXPECT_EQ(drawnRows(app.html()).size(), 4u);
        EXPECT_FALSE(app.shows("bandeau-ticket-module2"));
    }
    // A module whose records carry no ticket number offers no link.
    AppDriver catalogue = onModule("module1", examplesOf("module1"));
    catalogue.send(Json{{"type", "openRecord"}, {"id", "ex-module1-1"}});
    EXPECT_TRUE(catalogue.shows("fiche-module1"));
    EXPECT_FALSE(catalogue.shows("ticket-module1"));
}

}  // namespace kaldeo::testing
