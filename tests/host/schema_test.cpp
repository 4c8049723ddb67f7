#include <gtest/gtest.h>

#include "host/store/schema.h"
#include "tests/host/sqlite_probe.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

// Lists index names for one table from sqlite_master, with the table bound as ?1 and sorted by
// name, so the expectations below are written in alphabetical order and include SQLite's automatic
// unique-constraint indexes.
std::vector<std::string> indexesOf(SqliteProbe& probe, const std::string& table) {
    std::vector<std::string> names;
    for (const auto& row : probe.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 ORDER BY name", {table}))
        names.push_back(row[0]);
    return names;
}

}  // namespace

// A database of the first version, with its expression indexes, is brought to this version on
// opening: the indexes no query uses are dropped, the missing ones created, the records kept.
TEST(Schema, AnEarlierDatabaseLosesItsUnusedIndexesAndKeepsItsRecords) {
    StoreFixture f;
    ASSERT_TRUE(f.store->loadExamples("proprietaire").ok());
    ASSERT_TRUE(f.store->upsert("ventes_librairie", Json{{"id", "exercice"}}, "proprietaire", true).ok());
    f.upsert("ventes_librairie", Json{{"id", "reelle"}, {"nom_client", "Client réel"}});
    // Closing the store releases the database file, so the probe below can change its schema
    // without a second connection in the way.
    f.store.reset();
    {
        SqliteProbe probe(f.file());
        // Drops an index the current version wants, adds two it does not, and lowers user_version
        // to 1 so that reopening must run the upgrade.
        probe.exec("DROP INDEX idx_ventes_librairie_exemples;"
                   "CREATE INDEX idx_ventes_librairie_cree_le ON ventes_librairie(json_extract(donnees, '$.cree_le'));"
                   "CREATE INDEX idx_journal_action ON journal(action);"
                   "PRAGMA user_version=1;");
    }
    f.reopen();

    SqliteProbe probe(f.file());
    EXPECT_EQ(probe.value("PRAGMA user_version"), std::to_string(schemaVersion));
    EXPECT_EQ(indexesOf(probe, "ventes_librairie"),
              (std::vector<std::string>{"idx_ventes_librairie_exemples", "idx_ventes_librairie_formation", "sqlite_autoindex_ventes_librairie_1"}));
    EXPECT_EQ(indexesOf(probe, "journal"), (std::vector<std::string>{"idx_journal_ordre", "sqlite_autoindex_journal_1"}));
    EXPECT_EQ(indexesOf(probe, "comptes"), (std::vector<std::string>{"sqlite_autoindex_comptes_1"}));
    EXPECT_EQ(f.store->countRecords().value()["module2"], 4);  // three examples and the real sale
    // Erasing the owner's examples reports 16 removed. Afterwards ventes_librairie still holds two
    // rows, while the module count falls from 4 to 1.
    EXPECT_EQ(f.store->eraseExamples("proprietaire").value(), 16u);
    EXPECT_EQ(f.table("ventes_librairie").size(), 2u);
    EXPECT_EQ(f.store->countRecords().value()["module2"], 1);
}
