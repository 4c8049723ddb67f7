/*
 * Tests that a sales table with more than recentWindowThreshold rows reaches the team's snapshot
 * as only its recent and open records plus a whole-table total. They also check that search
 * reaches the old records in the whole store, behind a session, and that an old record found that
 * way can be edited against its stored version. LargeShop loads the store from a backup document,
 * attaches it to a LanHost, starts the host and then stops its sync loop, so host writes reach the
 * store only when a test calls syncWithHost.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/backup_document.h"
#include "core/recent_window.h"
#include "host/lan/publication.h"
#include "host/lan/sync_loop.h"
#include "host/lan/team_data.h"
#include "host/store/record_store.h"
#include "tests/host/lan_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// The one table every request in these tests names.
constexpr const char* sales = "ventes_librairie";

// Builds a sale as stored at version 4, with a total of 7000; `paid` sets montant_verse and
// reste_a_payer together, so paid 3500 leaves 3500 to pay. Search results are compared to it
// whole, so each field must match what the store holds.
Json sale(const std::string& id, const std::string& date, const std::string& client, const char* status, int paid) {
    return Json{{"id", id},
                {"op_uuid", "op-" + id},
                {"version_enregistrement", 4},
                {"cree_le", "2022-03-02T09:00:00.000Z"},
                {"modifie_le", "2022-03-02T09:00:00.000Z"},
                {"est_exemple", false},
                {"est_formation", false},
                {"numero_facture", "VEN-" + id},
                {"date_vente", date},
                {"profil_client", "Lecteur / Client comptoir"},
                {"nom_client", client},
                {"code_article", "LIV-LBR-001"},
                {"quantite", 2},
                {"prix_unitaire", 3500},
                {"montant_total", 7000},
                {"montant_verse", paid},
                {"reste_a_payer", 7000 - paid},
                {"mode_paiement", "Espèces"},
                {"statut", status},
                {"observations", ""}};
}

// A shop of more than recentWindowThreshold sales, all old and settled but three, sharing with
// its team: the loop is not started, each test runs its cycles itself.
struct LargeShop {
    TemporaryFolder folder;
    std::unique_ptr<store::RecordStore> records;
    // Built with empty strings and a free port; its clockMs is also where `today` is read from.
    LanHost host{std::string(), unusedPort(), std::string()};
    // Alice's session token from signIn, sent as the bearer of every request.
    std::string alice;
    // Today's local date as dd/mm/yyyy, taken from the host clock so "du-jour" lands in the recent
    // window on whatever day the test runs.
    std::string today;

    // Beyond the threshold's old settled sales come four more: "elegie", old and settled, so it
    // can only be reached by search; "du-jour", dated today; and "reservee" and "a-solder", old
    // but reserved or not fully paid. That makes threshold + 4 in all.
    LargeShop() {
        records = store::RecordStore::open(folder.path()).value();
        EXPECT_TRUE(records->putRow("comptes", account("c0", "proprietaire", "proprietaire")).ok());
        EXPECT_TRUE(records->putRow("comptes", account("c1", "alice", "gestionnaire")).ok());
        today = formatDdMmYyyy(lan::localDate(host.clockMs.load()));
        std::string document = R"({"ventes_librairie":[)";
        for (std::size_t n = 0; n < recentWindowThreshold; ++n)
            document += dumpJson(sale("ancienne-" + std::to_string(n), "02/03/2022", "Client comptoir", "Payée & Retirée", 7000)) + ',';
        document += dumpJson(sale("elegie", "02/03/2022", "Famille Élégie", "Payée & Retirée", 7000)) + ',';
        document += dumpJson(sale("du-jour", today, "Client comptoir", "Payée & Retirée", 7000)) + ',';
        document += dumpJson(sale("reservee", "02/03/2022", "Client comptoir", "Liste réservée", 7000)) + ',';
        document += dumpJson(sale("a-solder", "02/03/2022", "Client comptoir", "Facture bureau à terme", 3500));
        document += "]}";
        TextSource source(document);
        ByteReader reader(source);
        EXPECT_TRUE(records->replaceTables([&reader](BackupDocumentSink& sink) { return readBackupDocument(reader, sink); }, "proprietaire").ok());
        // The store is attached before start so the host serves its tables. The loop is stopped
        // right after start so nothing goes back to the store until a test syncs.
        lan::attachStore(host.wifi, *records);
        host.start("", host.port);
        lan::stopSyncLoop(host.wifi);
        alice = host.signIn("alice");
    }

    Json snapshot() { return bodyOf(host.get("/api/wifi/snapshot", bearer(alice))); }
    // An empty token sends no Authorization header, which the 401 case needs; `query` goes into
    // the URL as given, so callers percent-encode accented text.
    RawResponse search(const std::string& query, const std::string& token) {
        return host.get("/api/wifi/recherche?table=ventes_librairie&q=" + query, token.empty() ? "" : bearer(token));
    }
    // Each upsert carries the version it was based on; a base that differs from the host's copy is
    // answered with 409 and the current record.
    RawResponse mutate(const Json& record, std::uint64_t base, const std::string& op) {
        return host.post("/api/wifi/mutate",
                         Json{{"type", "upsert"}, {"table", sales}, {"op_uuid", op}, {"record", record}, {"base_version", base}}, bearer(alice));
    }
};

// A set, because the snapshot's order is not what these tests check.
std::set<std::string> idsOf(const Json& records) {
    std::set<std::string> ids;
    for (const Json& record : records) ids.insert(textOr(record, "id"));
    return ids;
}

TEST(LanWindow, ALargeSalesTableGoesOutAsItsRecentAndOpenRecords) {
    LargeShop shop;
    const Json seen = shop.snapshot();
    // The threshold's old settled sales and "elegie" are left out of the table sent.
    EXPECT_EQ(idsOf(seen["tables"][sales]), (std::set<std::string>{"du-jour", "reservee", "a-solder"}));
    // The window still reports the whole table's count: threshold + 4.
    EXPECT_EQ(seen["fenetres"][sales]["total"], recentWindowThreshold + 4);
    // Only the large table gets a window; the catalogue table has none.
    EXPECT_FALSE(seen["fenetres"].contains("catalogue_librairie"));
}

TEST(LanWindow, SearchNeedsASessionAndFindsOldRecordsInTheWholeStore) {
    LargeShop shop;
    EXPECT_EQ(shop.search("elegie", "").status, 401);
    EXPECT_EQ(shop.search("elegie", "jeton-inconnu").status, 401);

    const Json found = bodyOf(shop.search("%C3%89L%C3%A9gie", shop.alice));  // "ÉLégie": accents and case folded
    ASSERT_EQ(found["records"].size(), 1u);
    EXPECT_EQ(found["records"][0], sale("elegie", "02/03/2022", "Famille Élégie", "Payée & Retirée", 7000));
    EXPECT_EQ(found["complet"], true);

    // "comptoir" matches every sale but "elegie", more than one answer holds, so the list is cut
    // at searchResultLimit and marked incomplete; "a-solder" was the last record in the document.
    const Json many = bodyOf(shop.search("comptoir", shop.alice));
    EXPECT_EQ(many["records"].size(), lan::searchResultLimit);
    EXPECT_EQ(many["complet"], false);
    EXPECT_EQ(many["records"][0]["id"], "a-solder");  // newest written first
    // A search that matches nothing gives an empty array, still marked complete.
    const Json none = bodyOf(shop.search("introuvable", shop.alice));
    EXPECT_EQ(none["records"], Json::array());
    EXPECT_EQ(none["complet"], true);

    // Only sales tables can be searched, and an empty query is refused.
    EXPECT_EQ(shop.host.get("/api/wifi/recherche?table=comptes&q=alice", bearer(shop.alice)).status, 400);
    EXPECT_EQ(shop.search("", shop.alice).status, 400);
}

TEST(LanWindow, AnOldRecordIsEditedWithItsStoredVersionChecked) {
    LargeShop shop;
    Json old = bodyOf(shop.search("elegie", shop.alice))["records"][0];
    old["observations"] = "Retrouvée par la recherche";

    // Base 3 is older than the stored 4, so the host refuses and sends back its current copy at
    // version 4.
    const RawResponse stale = shop.mutate(old, 3, "op-stale");
    ASSERT_EQ(stale.status, 409);
    EXPECT_EQ(bodyOf(stale)["current"]["version_enregistrement"], 4);

    // Base 4 matches, so the record is written as version 5, and the next search already sees the
    // edit before any sync.
    const RawResponse accepted = shop.mutate(old, 4, "op-edit");
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(bodyOf(accepted)["record"]["version_enregistrement"], 5);
    EXPECT_EQ(bodyOf(shop.search("elegie", shop.alice))["records"][0]["observations"], "Retrouvée par la recherche");
    EXPECT_EQ(shop.mutate(old, 4, "op-again").status, 409);  // the host's copy now holds version 5

    // The host's write is carried into the store by hand since the loop is stopped; afterwards the
    // stored row holds version 5 and a late base-4 edit is still refused.
    lan::syncWithHost(shop.host.wifi);
    const Json stored = shop.records->readRow(sales, "elegie").value();
    EXPECT_EQ(stored["version_enregistrement"], 5);
    EXPECT_EQ(stored["observations"], "Retrouvée par la recherche");
    EXPECT_EQ(shop.mutate(old, 4, "op-late").status, 409);
}

}  // namespace
