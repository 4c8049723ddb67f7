/*
 * Follows a phone's ticket over the LAN. A post to /api/wifi/mutate is checked against the
 * catalogue and queued as one pending mutation that the snapshot already shows. A replay of the
 * same op is answered as idempotent and not queued again. syncWithHost then writes the lines to
 * the record store in the seller's name and empties the queue. A refused ticket gets status 400
 * with its reason, and a queued ticket is still written after its article is deleted.
 */
#include <gtest/gtest.h>

#include "host/lan/publication.h"
#include "host/lan/sync_loop.h"
#include "host/store/record_store.h"
#include "tests/host/lan_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

constexpr const char* sales = "ventes_librairie";

// A principal sharing a catalogue of two articles, and a manager's phone signed in.
struct Counter {
    TemporaryFolder folder;
    std::unique_ptr<store::RecordStore> records;
    std::string articleId;
    // Bound to a free port with empty settings, then started once the store is attached.
    LanHost host{std::string(), unusedPort(), std::string()};
    std::string alice;

    Counter() {
        // Opened in a fresh temporary folder, so each Counter starts with an empty store.
        records = store::RecordStore::open(folder.path()).value();
        // alice, a gestionnaire, is the phone user whose name the written sales carry.
        EXPECT_TRUE(records->putRow("comptes", account("c1", "alice", "gestionnaire")).ok());
        // The article id is kept so a test can delete the article later.
        articleId = textOr(records->upsert("catalogue_librairie", Json{{"code_article", "LIV-1"}}, "proprietaire", false).value(), "id");
        EXPECT_TRUE(records->upsert("catalogue_librairie", Json{{"code_article", "CAH-1"}}, "proprietaire", false).ok());
        // Attaching the store lets the host check incoming tickets against the catalogue and write
        // them on sync.
        lan::attachStore(host.wifi, *records);
        host.start("", host.port);
        alice = host.signIn("alice");
    }
    // Line ids are the op followed by "-" and a count from 0, e.g. "op-t1-2"; every line shares
    // one invoice number.
    static Json ticket(const std::string& op, const std::vector<std::string>& codes) {
        Json lines = Json::array();
        for (std::size_t i = 0; i < codes.size(); ++i)
            lines.push_back({{"id", op + "-" + std::to_string(i)}, {"numero_facture", "VEN-2026-0007"}, {"code_article", codes[i]},
                             {"quantite", 1}, {"prix_unitaire", 700}});
        return Json{{"type", "ticket"}, {"table", sales}, {"op_uuid", op}, {"lignes", std::move(lines)}};
    }
    RawResponse send(const Json& change) { return host.post("/api/wifi/mutate", change, bearer(alice)); }
    Json seenSales() { return bodyOf(host.get("/api/wifi/snapshot", bearer(alice)))["tables"][sales]; }
    // The queue is read under the host's mutex, as other host code may change it at the same time.
    std::size_t pending() {
        std::lock_guard lock(host.wifi.mutex);
        return host.wifi.state.mutations.size();
    }
    // recentJournal gives the newest entry first; inserting each entry at the front puts the lines
    // in time order.
    std::vector<std::string> journal() {
        std::vector<std::string> lines;
        const auto entries = records->recentJournal(1000);
        for (const JournalEntry& entry : entries.value())
            lines.insert(lines.begin(), entry.utilisateur + " " + entry.action + " " + entry.cible);
        return lines;
    }
};

}  // namespace

TEST(TicketSync, APhonesTicketIsAcceptedWholeAndWrittenOnceInItsSellersName) {
    Counter shop;
    const auto before = shop.journal().size();
    const RawResponse accepted = shop.send(Counter::ticket("op-t1", {"LIV-1", "CAH-1", "CAH-1"}));
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(bodyOf(accepted)["lignes"].size(), 3u);
    EXPECT_EQ(shop.seenSales().size(), 3u);  // the other phones see the ticket before the principal writes it
    // Replayed from the offline queue after an answer that never arrived.
    EXPECT_EQ(bodyOf(shop.send(Counter::ticket("op-t1", {"LIV-1", "CAH-1", "CAH-1"})))["idempotent"], true);
    // The replay did not add a second mutation: one ticket is one pending entry.
    EXPECT_EQ(shop.pending(), 1u);

    lan::syncWithHost(shop.host.wifi);
    EXPECT_EQ(shop.pending(), 0u);
    const Json stored = parseJson(shop.records->readTable(sales).value()).value();
    ASSERT_EQ(stored.size(), 3u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i]["id"], "op-t1-" + std::to_string(i));
        EXPECT_EQ(stored[i]["op_uuid"], "op-t1");
        EXPECT_EQ(stored[i]["numero_facture"], "VEN-2026-0007");
        expected.push_back("alice CREATION ventes_librairie:op-t1-" + std::to_string(i));
    }
    const auto journal = shop.journal();
    // Only the entries added since the test began are compared: one CREATION per line, in alice's
    // name.
    EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end()), expected);
    // After the sync, the snapshot shows the same rows that were stored.
    EXPECT_EQ(shop.seenSales(), stored);
}

TEST(TicketSync, ATicketTheHostCannotTakeWholeIsRefusedWholeWithTheReason) {
    Json badLine = Counter::ticket("op-bad", {"LIV-1", "CAH-1"});
    // A quantity the store cannot take, on the second line only.
    badLine["lignes"][1]["quantite"] = Json::array();
    Json twoTickets = Counter::ticket("op-two", {"LIV-1", "CAH-1"});
    // Two invoice numbers in one ticket make it incomplete.
    twoTickets["lignes"][1]["numero_facture"] = "VEN-2026-0008";
    struct Case { Json change; const char* reason; };
    const Case cases[] = {
        {Counter::ticket("op-gone", {"LIV-1", "SUPPRIME-1", "CAH-1"}), "Article introuvable dans le catalogue : SUPPRIME-1. Le ticket VEN-2026-0007 n'a pas été enregistré."},
        {badLine, "n'a pas été enregistré"},
        {twoTickets, "Le ticket reçu est incomplet"},
    };
    for (const Case& c : cases) {
        Counter shop;
        const Json salesBefore = shop.seenSales();
        const RawResponse refused = shop.send(c.change);
        EXPECT_EQ(refused.status, 400) << c.reason;
        EXPECT_NE(textOr(bodyOf(refused), "erreur").find(c.reason), std::string::npos) << refused.body;
        EXPECT_EQ(shop.pending(), 0u);
        EXPECT_EQ(shop.seenSales(), salesBefore);
    }
}

// The catalogue check happens when the ticket is posted; a sync after the article is deleted must
// still write the line and clear the queue.
TEST(TicketSync, AnAcceptedTicketIsWrittenEvenWhenItsArticleWentBeforeThePull) {
    Counter shop;
    ASSERT_EQ(shop.send(Counter::ticket("op-t2", {"LIV-1"})).status, 200);
    ASSERT_TRUE(shop.records->bulkDelete("catalogue_librairie", {shop.articleId}, "proprietaire").ok());
    lan::syncWithHost(shop.host.wifi);
    EXPECT_EQ(shop.pending(), 0u);
    EXPECT_EQ(textOr(shop.records->readRow(sales, "op-t2-0").value(), "op_uuid"), "op-t2");
}
