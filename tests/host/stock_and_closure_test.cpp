/*
 * Checks that the store attaches a theoretical stock figure to each stock row, computed from the
 * last count plus later deliveries minus later sales. The figure must follow every kind of write
 * that reaches sales or deliveries: upserts, imports, counter tickets, team changes, deletions and
 * merged sync packages. The tests also check the cash-day closure, where later edits to a closed
 * day are marked in the journal. The ShopDay fixture builds one day's records, and its answer
 * helper goes through the registered command table like a client would.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/change_request.h"
#include "core/counter/ticket.h"
#include "core/stock/theoretical_stock.h"
#include "core/sync_package.h"
#include "host/commands/command_table.h"
#include "host/store/store_commands.h"
#include "tests/host/store_fixture.h"

namespace kaldeo::host::store {
namespace {

// A shop's day: notebooks counted 40 on 15/12/2026, a ticket of 12 sold, 24 received.
struct ShopDay {
    // Each ShopDay owns a fresh store, so tests share no records.
    StoreFixture f;
    CommandTable commands;
    std::string saleId;

    ShopDay() {
        // The commands act on f.store, so writes made straight on the store show up in command
        // answers.
        registerStoreCommands(commands, *f.store);
        f.upsert("catalogue_librairie", {{"code_article", "CAH-200"}, {"designation", "Cahier 200 pages"}, {"prix_unitaire", 700}});
        f.upsert("stocks_librairie", {{"code_stock", "STO-1"}, {"designation", "Cahiers rayon"}, {"article_catalogue", "Cahier 200 pages"},
                                      {"quantite_stock", 40}, {"seuil_alerte", 45}, {"prix_unitaire", 500}, {"date_maj", "15/12/2026"}});
        // The sale names the article by code, while the stock row names it by its catalogue
        // designation. The store assigns the id, which is kept so later steps can change or cancel
        // this sale.
        saleId = textOr(f.upsert("ventes_librairie", {{"code_article", "CAH-200"}, {"date_vente", "15/12/2026"}, {"quantite", 12},
                                                      {"prix_unitaire", 700}, {"montant_verse", 8400}, {"mode_paiement", "Espèces"},
                                                      {"statut", "Payée & Retirée"}}),
                        "id");
        // The delivery names the stock by its designation, "Cahiers rayon".
        f.upsert("achats_editeurs", {{"code_stock", "Cahiers rayon"}, {"date_achat", "15/12/2026"}, {"quantite", 24}, {"statut", "Payé comptant"}});
        f.upsert("caisse_librairie", {{"date_operation", "15/12/2026"}, {"montant_entree", 0}, {"montant_sortie", 900}, {"mode_paiement", "Espèces"},
                                      {"statut", "Validé"}});
    }
    // Parses the command's JSON reply, and yields an empty Json when the reply does not parse, so
    // the expectations fail instead of the test stopping.
    Json answer(const std::string& command, Json args) {
        const auto parsed = parseJson(commands.answer(command, args));
        return parsed ? *parsed : Json();
    }
    Json stockPage() { return answer("lire_liste", {{"table", "stocks_librairie"}})["resultat"]; }
};

TEST(StockLevels, TheStoreSendsStockWithItsTheoreticalQuantityAfterEveryWrite) {
    ShopDay d;
    const std::string key(theoreticalStockKey);
    ASSERT_EQ(d.f.table("stocks_librairie").size(), 1u);
    // 52 = 40 counted − 12 sold + 24 received: the sale and the delivery share the count's date
    // and both count as coming after it.
    EXPECT_EQ(d.f.table("stocks_librairie")[0][key], 52);
    EXPECT_EQ(d.stockPage()["lignes"][0][key], 52);
    // Valeur totale du stock, Articles en alerte stock: 52 × 500, and 52 > 45.
    EXPECT_EQ(d.stockPage()["indicateurs"][0], 26000);
    EXPECT_EQ(d.stockPage()["indicateurs"][1], 0);

    // Lowering the sale from 12 to 10 gives 40 − 10 + 24 = 54.
    d.f.upsert("ventes_librairie", {{"id", d.saleId}, {"quantite", 10}});
    EXPECT_EQ(d.stockPage()["lignes"][0][key], 54) << "the listing follows a changed sale";
    ASSERT_TRUE(d.f.store->bulkDelete("achats_editeurs", {textOr(d.f.table("achats_editeurs")[0], "id")}, "proprietaire").ok());
    // Without the delivery of 24: 40 − 10 = 30, which is below the threshold of 45, so one stock
    // is now in alert.
    EXPECT_EQ(d.f.table("stocks_librairie")[0][key], 30);
    EXPECT_EQ(d.stockPage()["indicateurs"][1], 1);
    EXPECT_FALSE(d.f.row("stocks_librairie", textOr(d.f.table("stocks_librairie")[0], "id")).contains(key)) << "the figure is never stored";
}

// Once a figure was read, the store holds the sales and deliveries it followed: every way a record
// reaches them must move the next figure, and nothing else may.
TEST(StockLevels, EveryKindOfWriteMovesTheFigureReadAfterIt) {
    ShopDay d;
    const std::string key(theoreticalStockKey);
    ListRequest sales;
    sales.nombre = 10;
    // Reading the sales list and the stock page first means the figures below are moved by writes,
    // not computed for the first time.
    ASSERT_TRUE(d.f.store->readListPage("ventes_librairie", sales).ok());
    ASSERT_EQ(d.stockPage()["lignes"][0][key], 52);
    const Json notebook = {{"code_article", "CAH-200"}, {"date_vente", "15/12/2026"}, {"prix_unitaire", 700}, {"statut", "Payée & Retirée"}};
    const auto sale = [&](int quantite, Json changes = Json::object()) {
        Json record = notebook;
        record["quantite"] = quantite;
        // The changes overwrite keys of the base sale, such as date_vente, or add keys like id.
        record.update(changes);
        return record;
    };
    // A second store with its own folder, whose only record is a delivery of 10, which reaches
    // this store through its exported package.
    StoreFixture otherDevice;
    otherDevice.upsert("achats_editeurs", {{"code_stock", "Cahiers rayon"}, {"date_achat", "15/12/2026"}, {"quantite", 10}, {"statut", "Payé comptant"}});
    const auto ok = [](const auto& result) {
        if (!result.ok()) ADD_FAILURE() << result.error().detail;
    };
    struct Step {
        const char* what;
        std::function<void()> write;
        int expected;
    };
    // Steps build on one another, so each expected value follows from the one before it: 52−3=49,
    // an earlier-day sale leaves 49, cancelling the sale of 12 gives 61, then 59, 57, 53, then −24
    // gives 29 and +10 gives 39. A recount on 16/12 puts every earlier sale and delivery before
    // the count, so the figure becomes the count, 30.
    const Step steps[] = {
        {"a sale written", [&] { d.f.upsert("ventes_librairie", sale(3)); }, 49},
        {"a sale of the day before the count", [&] { d.f.upsert("ventes_librairie", sale(5, {{"date_vente", "14/12/2026"}})); }, 49},
        {"a sale cancelled", [&] { d.f.upsert("ventes_librairie", {{"id", d.saleId}, {"statut", "Annulée"}}); }, 61},
        {"sales imported", [&] { ok(d.f.store->importRecords("ventes_librairie", {sale(1), sale(1)}, "proprietaire", false)); }, 59},
        {"a counter ticket", [&] { ok(d.f.store->writeTicket(Ticket{"op-ticket", "VEN-1", {sale(2, {{"id", "op-ticket-1"}})}}, "caissier", false)); }, 57},
        {"a phone's sale accepted by the team host",
         [&] {
             ok(d.f.store->applyTeamChange(1, readChangeRequest({{"type", "upsert"}, {"table", "ventes_librairie"}, {"op_uuid", "op-phone"}, {"record", sale(4, {{"id", "phone-sale"}})}}).value(),
                                          "awa"));
         },
         53},
        {"a delivery deleted", [&] { ok(d.f.store->bulkDelete("achats_editeurs", {textOr(d.f.table("achats_editeurs")[0], "id")}, "proprietaire")); }, 29},
        {"a delivery merged from another device's package",
         [&] { ok(d.f.store->importSyncPackage(readSyncPackage(otherDevice.store->exportSyncPackage().value().text).value(), "proprietaire")); }, 39},
        {"a recount the next day", [&] { d.f.upsert("stocks_librairie", {{"id", textOr(d.f.table("stocks_librairie")[0], "id")}, {"quantite_stock", 30}, {"date_maj", "16/12/2026"}}); }, 30},
    };
    // Each figure is checked both through the lire_liste command and through readTable, since the
    // two reading paths must agree.
    for (const Step& step : steps) {
        step.write();
        EXPECT_EQ(d.stockPage()["lignes"][0][key], step.expected) << step.what << ": the list";
        EXPECT_EQ(d.f.table("stocks_librairie")[0][key], step.expected) << step.what << ": the table";
    }
}

TEST(StockLevels, AFreshInstallsExampleStockFollowsTheExampleSalesAndDeliveries) {
    StoreFixture f;
    ASSERT_TRUE(f.store->loadExamples("proprietaire").ok());
    // Counted on 29/11/2026: the delivery of 28/11 is in the count, those of 29/11 and the sales follow it.
    const std::map<std::string, int> expected = {{"STK-LBR-001", 85 - 3}, {"STK-LBR-002", 18 + 40 - 12}, {"STK-LBR-003", 34 + 20 - 4}};
    std::map<std::string, int> shown;
    // A missing figure reads as −1, so it can never match an expected count.
    for (const Json& stock : f.table("stocks_librairie")) shown[textOr(stock, "code_stock")] = integerAt(stock, theoreticalStockKey).value_or(-1);
    EXPECT_EQ(shown, expected);
}

TEST(DayClosureStore, ClosesADayAndMarksEveryLaterChangeToIt) {
    ShopDay d;
    const Json before = d.answer("lire_cloture", {{"date", "15/12/2026"}})["resultat"];
    EXPECT_EQ(before["etat"], "non clôturée");
    // Expected cash is 8400 from the cash sale + 0 in − 900 out = 7500.
    EXPECT_EQ(before["especes_attendues"], 7500);

    const Json closed = d.answer("cloturer_caisse", {{"date", "15/12/2026"}, {"especes_comptees", 7000}, {"utilisateur", "gerant"}})["resultat"];
    // The gap is counted minus expected: 7000 − 7500 = −500.
    EXPECT_EQ(closed["ecart"], -500);
    EXPECT_EQ(closed["etat"], "clôturée");
    EXPECT_EQ(d.f.journal().back(), "CLOTURE_CAISSE caisse:15/12/2026 ventes=8400;entrees=0;sorties=900;attendu=7500;compte=7000;ecart=-500;Espèces=8400/0/900");
    // A client cannot forge a closure entry through the journal command, even though the action
    // and target match a real one.
    EXPECT_EQ(d.answer("ajouter_journal", {{"utilisateur", "x"}, {"action", "CLOTURE_CAISSE"}, {"cible", "caisse:15/12/2026"}, {"details", "ecart=0"}})["ok"], false)
        << "only the store writes a closure";

    d.f.upsert("ventes_librairie", {{"id", d.saleId}, {"montant_verse", 8000}});
    EXPECT_EQ(d.f.journal().back(), "MODIFICATION_APRES_CLOTURE caisse:15/12/2026 ventes_librairie:" + d.saleId);
    d.f.upsert("ventes_librairie", {{"date_vente", "16/12/2026"}, {"montant_verse", 100}});
    // A new sale dated 16/12 is journaled only as a creation, because the closed day is 15/12.
    EXPECT_EQ(d.f.journal().back().rfind("CREATION ventes_librairie:", 0), 0u) << "another day's sale is not marked";
    EXPECT_EQ(d.answer("lire_cloture", {{"date", "15/12/2026"}})["resultat"]["etat"], "modifiée après clôture");

    // Closing the day again returns its state from "modifiée après clôture" to "clôturée".
    d.answer("cloturer_caisse", {{"date", "15/12/2026"}, {"especes_comptees", 7100}, {"utilisateur", "gerant"}});
    EXPECT_EQ(d.answer("lire_cloture", {{"date", "15/12/2026"}})["resultat"]["etat"], "clôturée");
    const std::string cashId = textOr(d.f.table("caisse_librairie")[0], "id");
    ASSERT_TRUE(d.f.store->bulkDelete("caisse_librairie", {cashId}, "gerant").ok());
    const std::vector<std::string> journal = d.f.journal();
    // Deleting the closed day's cash row is marked with ";suppression". The mark is not the last
    // journal entry, so the check reads the one before last.
    EXPECT_EQ(journal[journal.size() - 2], "MODIFICATION_APRES_CLOTURE caisse:15/12/2026 caisse_librairie:" + cashId + ";suppression");
    // The journal chain still verifies after the closure, the marks and the deletion.
    EXPECT_TRUE(d.f.store->verifyJournal().value().intact);
}

}  // namespace
}  // namespace kaldeo::host::store
