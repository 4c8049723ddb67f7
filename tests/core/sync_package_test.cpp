/*
 * Checks the text form of a synchronisation package and how a package is read back.
 * SyncPackageWriter takes the device and the generation time when it is built. Records go into the
 * table begun last, and finish, called on an rvalue, takes the tombstones and returns the text.
 * readSyncPackage returns either a package, with tables held as name and raw record text pairs
 * plus the tombstones, or an error with a fixed message and a non-empty detail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sync_package.h"

namespace kaldeo {
namespace {

// Lists the table names in the order the package keeps them, so that the order can be compared as
// a whole.
std::vector<std::string> tableNames(const SyncPackage& package) {
    std::vector<std::string> names;
    for (const auto& [name, records] : package.tables) names.push_back(name);
    return names;
}

TEST(SyncPackage, TheTextIsLaidOutAsJavaScriptIndentsItWithKeysInPackageOrder) {
    SyncPackageWriter writer("appareil-1", "2026-12-01T05:19:24.682Z");
    writer.beginTable("catalogue_librairie");
    writer.beginTable("ventes_librairie");
    // The expected text writes the escaped quote back as \", leaves the accented letters as they
    // are, and puts empty containers on one line as [] and {}.
    writer.addRecord(Json{{"id", "v1"}, {"lignes", Json::array()}, {"nom_client", "Élise \"E\""}, {"prix", 12.5}});
    writer.addRecord(Json{{"id", "v2"}, {"vide", Json::object()}});
    const std::string text =
        std::move(writer).finish({Tombstone{"stocks_librairie", "s1", "2026-11-30T10:00:00.000Z", "proprietaire"}});
    EXPECT_EQ(text, R"({
  "version_format": 1,
  "appareil_emetteur": "appareil-1",
  "genere_le": "2026-12-01T05:19:24.682Z",
  "tables": {
    "catalogue_librairie": [],
    "ventes_librairie": [
      {
        "id": "v1",
        "lignes": [],
        "nom_client": "Élise \"E\"",
        "prix": 12.5
      },
      {
        "id": "v2",
        "vide": {}
      }
    ]
  },
  "tombstones": [
    {
      "table": "stocks_librairie",
      "id": "s1",
      "deleted_at": "2026-11-30T10:00:00.000Z",
      "deleted_by": "proprietaire"
    }
  ]
})");

    SyncPackageWriter empty("a", "t");
    // With no table and no tombstone, both containers are still written, empty.
    EXPECT_EQ(std::move(empty).finish({}),
              "{\n  \"version_format\": 1,\n  \"appareil_emetteur\": \"a\",\n  \"genere_le\": \"t\",\n  \"tables\": {},\n  \"tombstones\": []\n}");
    // The number passed in appears unchanged in the file name.
    EXPECT_EQ(syncPackageFileName(1796102364682), "sync-lbr-1796102364682.json");
}

TEST(SyncPackage, ReadingKeepsTheModuleTablesInCatalogueOrderAndTheMarkersOfThoseTablesOnly) {
    // The input gives caisse before ventes, an unknown table, and a stocks table that is an
    // object, not an array. The result keeps ventes then caisse. The object table and the numeric
    // appareil_emetteur do not make the read fail.
    const auto package = readSyncPackage(R"({"tables": {"caisse_librairie": [{"id": "c1"}], "journal": [{"id": "j"}],
        "ventes_librairie": [{"id": "v1"}, {"id": "v2"}], "stocks_librairie": {"id": "s"}},
        "tombstones": [{"table": "ventes_librairie", "id": "v9", "deleted_at": "t", "deleted_by": "u"}, {"id": 3},
                        {"table": "journal", "id": "j1"}],
        "appareil_emetteur": 42})");
    ASSERT_TRUE(package.ok()) << package.error().detail;
    EXPECT_EQ(tableNames(package.value()), (std::vector<std::string>{"ventes_librairie", "caisse_librairie"}));
    // Records come back as exact slices of the input text, spaces included, rather than serialised
    // again.
    EXPECT_EQ(package.value().tables[0].second, (std::vector<std::string_view>{R"({"id": "v1"})", R"({"id": "v2"})"}));
    // Of the three markers, only the one for a kept table survives; the one without a table and
    // the one for an unknown table are dropped.
    ASSERT_EQ(package.value().tombstones.size(), 1u);
    EXPECT_EQ(package.value().tombstones[0].key(), "ventes_librairie|v9");

    // A missing or wrongly typed tables or tombstones member, or only unknown tables, reads as an
    // empty package rather than as an error.
    for (const char* emptyPackage : {"{}", R"({"tables": [], "tombstones": {}})", R"({"tables": {"inconnue": []}})"}) {
        const auto read = readSyncPackage(emptyPackage);
        ASSERT_TRUE(read.ok()) << emptyPackage;
        EXPECT_TRUE(read.value().tables.empty() && read.value().tombstones.empty()) << emptyPackage;
    }
}

TEST(SyncPackage, TextsThatAreNotAPackageObjectAreRefusedWithOneMessage) {
    // Two hundred nested arrays, which the loop below expects to be refused like malformed text.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const std::string& text : {std::string("pas du json"), std::string(R"({"tables": {"ventes_librairie": [{"id": "v1")"),
                                    std::string("[]"), std::string("null"), R"({"tables": )" + deep + "}", std::string(),
                                    // a record that cannot be merged refuses the package before any other is read
                                    std::string(R"({"tables": {"ventes_librairie": [{"id": "v1"}, {}, {"id": "v3"}]}})"),
                                    std::string(R"({"tables": {"caisse_librairie": [{"id": 3}]}})"),
                                    std::string(R"({"tables": {"caisse_librairie": ["c1"]}})")}) {
        const auto read = readSyncPackage(text);
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_EQ(read.error().message, "Fichier de synchronisation invalide.");
        EXPECT_FALSE(read.error().detail.empty());
    }
}

}  // namespace
}  // namespace kaldeo
