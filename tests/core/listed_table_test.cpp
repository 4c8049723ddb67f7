/*
 * Tests ListedTable. prepareListing fills it from a RecordTable. orderedRows keeps the rows of
 * either training or normal mode and orders them newest modifie_le first or by a sort column.
 * moneyTotals sums money columns to the cent and onlyExamples reports whether a list holds only
 * examples. patchListing applies one record write at a time, and a patched listing must list
 * exactly like one prepared afresh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/listed_table.h"

using namespace kaldeo;

namespace {

// Purchases in insertion order, not in modification order; one training record, one example.
const char* const kPurchases = R"([
  {"id": "a", "quantite": 2, "prix_unitaire": 1000.504, "montant_total": 2001.008, "modifie_le": "2026-11-01T08:00:00.000Z", "est_exemple": false},
  {"id": "b", "quantite": 1, "montant_total": "3000,25", "modifie_le": "2026-12-01T08:00:00.000Z", "est_exemple": true},
  {"id": "c", "montant_total": "plus tard", "modifie_le": "2026-11-15T08:00:00.000Z"},
  {"id": "t", "montant_total": 5, "modifie_le": "2026-12-02T08:00:00.000Z", "est_formation": true}
])";

std::vector<std::string> idsOf(const RecordTable& table, const std::vector<std::size_t>& rows) {
    std::vector<std::string> ids;
    for (std::size_t row : rows) ids.emplace_back(table.textOf(row, "id"));
    return ids;
}

TEST(ListedTable, OrdersTheRowsOfAModeLatestModifiedFirstOrByTheSortColumn) {
    const ModuleDefinition& module = *findModuleById("module4");
    ListedTable listed;
    prepareListing(listed, *RecordTable::parse(kPurchases));
    struct Case {
        ListQuery query;
        bool training;
        std::vector<std::string> ids;
    };
    // By default b (12-01), c (11-15) and a (11-01) come newest first, and in training mode only t
    // is listed. Sorting by montant_total puts the non-numeric "plus tard" lowest, then 2001.008,
    // then "3000,25" read as 3000.25.
    const Case cases[] = {
        {{}, false, {"b", "c", "a"}},
        {{}, true, {"t"}},
        {{.triColonne = "montant_total", .triSens = SortDirection::Ascending}, false, {"c", "a", "b"}},
        {{.triColonne = "montant_total", .triSens = SortDirection::Descending}, false, {"b", "a", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(listed.records, orderedRows(listed, module, c.query, c.training)), c.ids);
}

TEST(ListedTable, TotalsTheMoneyColumnToTheCentAndTellsAListOfExamplesOnly) {
    const ModuleDefinition& module = *findModuleById("module4");
    const RecordTable table = *RecordTable::parse(kPurchases);
    struct Case {
        std::vector<std::size_t> rows;
        double total;
        bool examplesOnly;
    };
    const Case cases[] = {
        {{0, 1, 2}, 5001.26, false},  // numeric text counts, other text counts nothing
        {{1}, 3000.25, true},
        {{0}, 2001.01, false},
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        const auto totals = moneyTotals(module, table, c.rows);
        // The money column gets a total even when there are no rows.
        ASSERT_EQ(totals.count("montant_total"), 1u);
        EXPECT_DOUBLE_EQ(totals.at("montant_total"), c.total);
        EXPECT_EQ(onlyExamples(table, c.rows), c.examplesOnly);
    }
}

TEST(ListedTable, APatchedListingListsAsTheSameRecordsPreparedAfresh) {
    const ModuleDefinition& module = *findModuleById("module4");
    ListedTable patched;
    prepareListing(patched, *RecordTable::parse(kPurchases));
    struct Write {
        const char* id;
        std::optional<std::string_view> text;
    };
    // A record changed with a key no row had, one added, one deleted, one deleted that never was,
    // and one added again after its deletion.
    const Write writes[] = {
        {"c", R"({"id": "c", "montant_total": 7, "note": "Livraison urgente", "modifie_le": "2026-12-03T08:00:00.000Z"})"},
        {"d", R"({"id": "d", "montant_total": 1, "modifie_le": "2026-11-20T08:00:00.000Z"})"},
        {"a", std::nullopt},
        {"jamais", std::nullopt},
        {"b", std::nullopt},
        {"b", R"({"id": "b", "montant_total": "4", "modifie_le": "2026-10-01T08:00:00.000Z", "est_exemple": true})"},
    };
    // Deleting an id that never existed still succeeds, and b can be written again after its
    // deletion.
    for (const Write& write : writes) ASSERT_TRUE(patchListing(patched, write.id, write.text)) << write.id;
    // A text that is not a record object is refused.
    EXPECT_FALSE(patchListing(patched, "e", std::string_view("[1]")));

    ListedTable fresh;
    // fresh holds the state every write should leave: c changed, d added, a deleted, and b back
    // with new values.
    prepareListing(fresh, *RecordTable::parse(R"([
      {"id": "c", "montant_total": 7, "note": "Livraison urgente", "modifie_le": "2026-12-03T08:00:00.000Z"},
      {"id": "d", "montant_total": 1, "modifie_le": "2026-11-20T08:00:00.000Z"},
      {"id": "b", "montant_total": "4", "modifie_le": "2026-10-01T08:00:00.000Z", "est_exemple": true},
      {"id": "t", "montant_total": 5, "modifie_le": "2026-12-02T08:00:00.000Z", "est_formation": true}
    ])"));
    // "urgente" only matches the note key that c gained by the patch. "2026-11" matches date text.
    const ListQuery queries[] = {
        {},
        {.recherche = "urgente"},
        {.recherche = "2026-11"},
        {.triColonne = "montant_total", .triSens = SortDirection::Ascending},
    };
    for (const ListQuery& query : queries)
        for (const bool training : {false, true}) {
            SCOPED_TRACE(query.recherche + query.triColonne + (training ? " formation" : ""));
            const auto listedIn = [&](ListedTable& listed) {
                // Rows are filtered after ordering, so the comparison covers both the row set and
                // its order.
                return filterRows(module, listed.records, listed.index, orderedRows(listed, module, query, training), query);
            };
            const std::vector<std::size_t> rows = listedIn(patched);
            EXPECT_EQ(idsOf(patched.records, rows), idsOf(fresh.records, listedIn(fresh)));
            EXPECT_EQ(moneyTotals(module, patched.records, rows), moneyTotals(module, fresh.records, listedIn(fresh)));
        }
}

}  // namespace
