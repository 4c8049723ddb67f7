/*
 * Tests writeTicket on the record store. Every line of a ticket is stored under its op_uuid at
 * version 1, with one journal line each. Replaying the same ticket returns the stored lines and
 * writes nothing. A ticket is refused whole when any line names a missing code, a blank code, or a
 * training article outside training. A line the store rejects, or an id already used by another
 * sale, also leaves the table and journal as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/counter/ticket.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host::store;

namespace {

// A catalogue of two articles, one training article and one without a code.
struct Counter {
    // Each Counter has its own fixture, so cases that build a new Counter start from the same four
    // articles.
    StoreFixture f;

    Counter() {
        f.upsert("catalogue_librairie", {{"code_article", "LIV-1"}, {"designation", "Manuel"}, {"prix_unitaire", 6000}});
        f.upsert("catalogue_librairie", {{"code_article", "CAH-1"}, {"designation", "Cahier"}, {"prix_unitaire", 700}});
        // The trailing true stores this article as a training article.
        f.upsert("catalogue_librairie", {{"code_article", "FORM-1"}, {"designation", "Exercice"}}, true);
        f.upsert("catalogue_librairie", {{"designation", "Sans code"}});
    }
    // Line ids are the op followed by "-ligne-" and a count from 1, e.g. "op-ticket-1-ligne-2".
    // Every line has quantity 2 and price 700 whatever the catalogue price.
    static Ticket ticket(std::vector<std::string> codes, std::string op = "op-ticket-1") {
        Ticket t{std::move(op), "VEN-2026-0042", {}};
        int n = 0;
        for (const std::string& code : codes)
            t.lines.push_back({{"id", t.opUuid + "-ligne-" + std::to_string(++n)}, {"numero_facture", t.numero},
                               {"code_article", code}, {"quantite", 2}, {"prix_unitaire", 700}, {"statut", "Payée & Retirée"}});
        return t;
    }
    // Every ticket is written in the name of "caissier"; training defaults to false.
    Result<RecordStore::WrittenTicket> write(const Ticket& t, bool training = false) {
        return f.store->writeTicket(t, "caissier", training);
    }
};

}  // namespace

TEST(TicketStore, EveryLineIsWrittenUnderTheTicketWithItsJournalEntryAndOnlyOnce) {
    Counter c;
    const std::size_t journalBefore = c.f.journal().size();
    const Ticket t = Counter::ticket({"LIV-1", "CAH-1", "CAH-1"});
    const auto first = c.write(t);
    ASSERT_TRUE(first.ok()) << first.error().detail;
    EXPECT_TRUE(first.value().written);

    const std::vector<Json> sales = c.f.table("ventes_librairie");
    ASSERT_EQ(sales.size(), 3u);
    for (std::size_t i = 0; i < sales.size(); ++i) {
        EXPECT_EQ(textOr(sales[i], "numero_facture"), "VEN-2026-0042");
        EXPECT_EQ(textOr(sales[i], "op_uuid"), t.opUuid);
        EXPECT_EQ(textOr(sales[i], "id"), textOr(t.lines[i], "id"));
        // A first write stores each line at version 1.
        EXPECT_EQ(integerAt(sales[i], "version_enregistrement"), 1);
        EXPECT_EQ(first.value().lines[i], sales[i]);
    }
    const std::vector<std::string> journal = c.f.journal();
    ASSERT_EQ(journal.size(), journalBefore + 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(journal[journalBefore + i], "CREATION ventes_librairie:" + textOr(t.lines[i], "id") + " version=1");

    // Sent again, as a phone's queue may replay it: the stored lines come back, nothing is written.
    const auto again = c.write(t);
    ASSERT_TRUE(again.ok()) << again.error().detail;
    EXPECT_FALSE(again.value().written);
    // A replay returns the stored rows, not the lines sent.
    EXPECT_EQ(again.value().lines, Json(sales));
    EXPECT_EQ(c.f.table("ventes_librairie"), sales);
    EXPECT_EQ(c.f.journal(), journal);
}

TEST(TicketStore, ATicketNamingAnArticleTheCatalogueLacksIsRefusedWhole) {
    struct Case { std::vector<std::string> codes; bool training; const char* missing; };
    const Case cases[] = {
        {{"LIV-1", "SUPPRIME-9"}, false, "SUPPRIME-9"},
        {{"CAH-1", "FORM-1"}, false, "FORM-1"},  // a training article sells only in training
        {{"LIV-1", ""}, false, "Article introuvable dans le catalogue : ."},
    };
    for (const Case& k : cases) {
        Counter c;
        const std::vector<std::string> journal = c.f.journal();
        const auto written = c.write(Counter::ticket(k.codes), k.training);
        ASSERT_FALSE(written.ok()) << k.missing;
        EXPECT_NE(written.error().message.find(k.missing), std::string::npos) << written.error().message;
        EXPECT_NE(written.error().message.find("VEN-2026-0042 n'a pas été enregistré"), std::string::npos);
        EXPECT_TRUE(c.f.table("ventes_librairie").empty()) << k.missing;
        EXPECT_EQ(c.f.journal(), journal) << k.missing;
    }
    Counter c;
    // The same ticket that failed outside training is accepted in training.
    EXPECT_TRUE(c.write(Counter::ticket({"CAH-1", "FORM-1"}), true).ok());
}

TEST(TicketStore, ALineTheStoreRefusesLeavesTheWholeTicketUnwritten) {
    Counter c;
    Ticket t = Counter::ticket({"LIV-1", "CAH-1", "CAH-1"});
    // The first two lines are valid and are written before this one fails, so an empty table
    // afterwards shows the ticket is written all or nothing.
    t.lines[2]["quantite"] = Json::array();  // the last line only: the first two were written before it
    const std::vector<std::string> journal = c.f.journal();
    EXPECT_FALSE(c.write(t).ok());
    EXPECT_TRUE(c.f.table("ventes_librairie").empty());
    EXPECT_EQ(c.f.journal(), journal);
}

TEST(TicketStore, ALineWithTheIdOfAnotherSaleIsRefusedAndThatSaleKept) {
    Counter c;
    // Shares its id with the ticket's second line; the refusal leaves this sale unchanged rather
    // than overwriting it.
    const Json other = c.f.upsert("ventes_librairie", {{"id", "op-ticket-1-ligne-2"}, {"code_article", "LIV-1"}});
    const auto written = c.write(Counter::ticket({"LIV-1", "CAH-1"}));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(c.f.table("ventes_librairie"), std::vector<Json>{other});
}
