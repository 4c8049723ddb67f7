// Files written before the school lists' table existed: a backup and a sync package made by that
// version of the application (tests/fixtures, exported from a principal holding two catalogue
// articles and one sale). They read as they always did: the tables they hold are replaced or merged,
// the school lists are left as they are. Files of this version carry the lists both ways.
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "host/commands/backup_commands.h"
#include "host/commands/sync_commands.h"
#include "tests/host/backup_reading.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

// Macro path to the fixture files read below.
const std::filesystem::path fixtures = KALDEO_TEST_FIXTURES;
const std::string phrase = "phrase secrète";
const std::string user = "proprietaire";

// A device with its backup and synchronisation commands, holding one school list.
struct Device : StoreFixture {
    TemporaryFolder documents;
    HeldFiles heldFiles;
    CommandTable commands;
    Json list;

    Device() {
        const CommandEnvironment environment{[this] { return documents.path(); }, [](const std::string&) { return Result<void>{}; }};
        registerBackupCommands(commands, *store, heldFiles, environment, [this] { return now; });
        registerSyncCommands(commands, *store, environment);
        // Every Device starts with one school list, so the tests can check it survives files that
        // lack the table. lignes is stored as JSON text.
        list = upsert("listes_scolaires", Json{{"ecole", "École Saint-Michel"}, {"classe", "CM2"}, {"annee_scolaire", "2026-2027"},
                                               {"lignes", R"([{"code_article":"CAH-1","designation":"Cahier 200 pages","quantite":4}])"}});
    }
    CommandResult restore(const std::string& contenu) {
        return commands.invoke("restaurer_sauvegarde", Json{{"contenu", contenu}, {"phrase", phrase}, {"utilisateur", user}});
    }
    CommandResult importPackage(const std::string& contenu) {
        return commands.invoke("importer_paquet_sync", Json{{"contenu", contenu}, {"utilisateur", user}});
    }
    std::string backupFile() {
        const auto exported = commands.invoke("exporter_sauvegarde", Json{{"phrase", phrase}, {"dossierApp", "KALDEO"}});
        // Exports to the documents folder and reads back the written file; if the export failed,
        // it gives an empty text and the later restore then fails.
        return exported.ok() ? readFile(textOr(exported.value(), "chemin")) : "";
    }
};

}  // namespace

TEST(EarlierFiles, ABackupWithoutSchoolListsRestoresItsFiveTablesAndLeavesTheListsAlone) {
    Device device;
    device.upsert("stocks_librairie", Json{{"id", "s1"}, {"designation", "Règles 30 cm"}});
    const std::string file = readFile(fixtures / "sauvegarde-sans-listes.kaldeo.json");
    // Decrypts the fixture to read its contents directly and confirm it has no listes_scolaires
    // table before restoring.
    const auto document = parseJson(decryptedText(file, phrase).value());
    ASSERT_TRUE(document && document->is_object());
    ASSERT_FALSE(document->contains("listes_scolaires"));

    const auto restored = device.restore(file);
    ASSERT_TRUE(restored.ok()) << restored.error().detail;
    // Five tables and three rows: the fixture's two catalogue articles and one sale. Each module
    // table must then equal the file's, so the stock row s1 added above is gone.
    EXPECT_EQ(restored.value()["tablesRestaurees"], 5);
    EXPECT_EQ(restored.value()["lignesRestaurees"], 3);
    for (const ModuleDefinition& module : moduleCatalogue())
        EXPECT_EQ(Json(device.table(module.table)), (*document)[module.table]) << module.table;
    // The Device's own school list is untouched by the restore.
    EXPECT_EQ(device.table("listes_scolaires"), std::vector<Json>{device.list});
}

TEST(EarlierFiles, APackageWithoutSchoolListsMergesAsBeforeAndLeavesTheListsAlone) {
    Device device;
    const std::string text = readFile(fixtures / "paquet-sans-listes.json");
    const auto imported = device.importPackage(text);
    ASSERT_TRUE(imported.ok()) << imported.error().detail;
    // All three rows are new, none replaces an existing row, and there are no conflicts.
    EXPECT_EQ(imported.value()["ajoutes"], 3);
    EXPECT_EQ(imported.value()["remplaces"], 0);
    EXPECT_TRUE(imported.value()["conflits"].empty());
    const Json package = parseJson(text).value();
    for (const ModuleDefinition& module : moduleCatalogue())
        EXPECT_EQ(Json(device.table(module.table)), package["tables"][module.table]) << module.table;
    EXPECT_EQ(device.table("listes_scolaires"), std::vector<Json>{device.list});
}

TEST(EarlierFiles, SchoolListsTravelInTodaysBackupsAndPackagesAndTheirChangesConflict) {
    Device principal, other;
    // A backup exported by one device restores its school list onto another.
    const auto restored = other.restore(principal.backupFile());
    ASSERT_TRUE(restored.ok()) << restored.error().detail;
    EXPECT_EQ(other.table("listes_scolaires"), std::vector<Json>{principal.list});

    Device third;
    // The sync package comes straight from the store rather than from a command.
    const auto package = principal.store->exportSyncPackage();
    ASSERT_TRUE(package.ok());
    ASSERT_TRUE(third.importPackage(package.value().text).ok());
    EXPECT_EQ(third.row("listes_scolaires", textOr(principal.list, "id")), principal.list);

    // Both sides change the list after sharing it: the package raises a conflict, never overwrites.
    const std::string id = textOr(principal.list, "id");
    principal.upsert("listes_scolaires", Json{{"id", id}, {"classe", "CM1"}});
    third.upsert("listes_scolaires", Json{{"id", id}, {"classe", "CE2"}});
    // Both sides changed the list after sharing it. The import reports one conflict and keeps
    // third's own CE2 value.
    const auto conflicting = third.importPackage(principal.store->exportSyncPackage().value().text);
    ASSERT_TRUE(conflicting.ok());
    ASSERT_EQ(conflicting.value()["conflits"].size(), 1u);
    EXPECT_EQ(conflicting.value()["conflits"][0]["table"], "listes_scolaires");
    EXPECT_EQ(textOr(third.row("listes_scolaires", id), "classe"), "CE2");
}
