/*
 * Tests the exchange of synchronisation packages between two simulated devices, each built from a
 * store fixture, a documents folder and the registered sync commands. One device exports a package
 * with exportSyncPackage, the other imports it through "importer_paquet_sync", and counts reduces
 * the answer to added, overwritten, deleted and conflict numbers. Conflicts are settled through
 * "resoudre_conflit_sync". The journal, the deletion markers and a SqliteProbe snapshot of the
 * database file show what each import or resolution wrote, and that refused or failed calls leave
 * the file unchanged. The export command is also checked against the exact file it saves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/iso_time.h"
#include "host/commands/sync_commands.h"
#include "tests/host/sqlite_probe.h"
#include "tests/host/store_fixture.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

const std::string ventes = "ventes_librairie";
// The one user-facing message expected for every refused import, whatever the cause; the cause
// itself is carried in the error's detail, which must not be empty.
const std::string invalid = "Fichier de synchronisation invalide.";

// One device: its store, its documents folder and its synchronisation commands.
struct Device {
    StoreFixture f;
    TemporaryFolder documents;
    CommandTable commands;

    Device() {
        // The first lambda gives commands the temporary documents folder, under which the export
        // command creates its subfolder. The second accepts any string and returns an empty
        // success.
        registerSyncCommands(commands, *f.store,
                             CommandEnvironment{[this] { return documents.path(); }, [](const std::string&) { return Result<void>{}; }});
    }
    std::string package() {
        auto exported = f.store->exportSyncPackage();
        if (!exported.ok()) ADD_FAILURE() << exported.error().detail;
        // On failure it records a non-fatal test failure and returns empty text, so the calling
        // test goes on running.
        return exported.ok() ? exported.value().text : "";
    }
    CommandResult import(const std::string& text) {
        // Every import is made as user "proprietaire", with the package text in "contenu".
        return commands.invoke("importer_paquet_sync", Json{{"contenu", text}, {"utilisateur", "proprietaire"}});
    }
    CommandResult resolve(const Json& conflict, const std::string& choice) {
        // Copies table, id, local and distant from a conflict as the import reported it, so a test
        // can pass a reported conflict unchanged or alter any single field first.
        return commands.invoke("resoudre_conflit_sync", Json{{"table", conflict["table"]}, {"id", conflict["id"]}, {"choix", choice},
                                                             {"local", conflict["local"]}, {"distant", conflict["distant"]},
                                                             {"utilisateur", "proprietaire"}});
    }
};

// ajoutés, mis à jour, supprimés, conflits.
std::vector<std::size_t> counts(const CommandResult& answer) {
    // An error yields the two values {999, message length}, which never equal a four-count
    // expectation, so the comparison fails and shows the message size.
    if (!answer.ok()) return {999, answer.error().message.size()};
    const Json& a = answer.value();
    // "conflits" is a list of conflicts, so its size is taken; the other three fields are numbers.
    return {a["ajoutes"].get<std::size_t>(), a["remplaces"].get<std::size_t>(), a["supprimes"].get<std::size_t>(), a["conflits"].size()};
}

// Every record of every module table that is not a training record.
std::vector<Json> realRecords(Device& device) {
    std::vector<Json> records;
    // Records with no "est_formation" field count as real, because booleanOr defaults to false.
    // The comparison of two results is order-sensitive, since whole vectors are compared.
    for (const char* table : {"catalogue_librairie", "ventes_librairie", "stocks_librairie", "achats_editeurs", "caisse_librairie"})
        for (Json& record : device.f.table(table))
            if (!booleanOr(record, "est_formation", false)) records.push_back(std::move(record));
    return records;
}

// A and B hold the same sale, B having imported A's package.
struct TwoDevices {
    Device a, b;
    TwoDevices() {
        a.f.upsert(ventes, Json{{"id", "v1"}, {"nom_client", "Famille Mbemba"}, {"quantite", 3}});
        // Every TwoDevices therefore starts with v1 present on both sides.
        EXPECT_EQ(counts(b.import(a.package())), (std::vector<std::size_t>{1, 0, 0, 0}));
    }
};

}  // namespace

TEST(SyncExchange, ImportingAnotherDevicesPackageAddsOverwritesDeletesOrRaisesConflicts) {
    struct Case {
        const char* name;
        std::function<void(TwoDevices&)> change;
        std::vector<std::size_t> onB;  // importing A's package on B
        bool converged;                // B then holds A's records, training records aside
    };
    // "modified on B only" leaves B's newer row untouched, with no count, and the devices then
    // differ. "deleted on A, modified on B" counts as a deletion even though B changed the row,
    // and the devices converge.
    const Case cases[] = {
        {"nothing changed", [](TwoDevices&) {}, {0, 0, 0, 0}, true},
        {"modified on A only", [](TwoDevices& d) { d.a.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 4}}); }, {0, 1, 0, 0}, true},
        {"modified on B only", [](TwoDevices& d) { d.b.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 5}}); }, {0, 0, 0, 0}, false},
        {"modified on both", [](TwoDevices& d) {
             d.a.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 4}});
             // Both sides moved away from the shared version, so the import reports one conflict
             // and writes nothing.
             d.b.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 5}});
         }, {0, 0, 0, 1}, false},
        {"the same value written on both at other times", [](TwoDevices& d) {
             d.a.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 4}});
             // One minute later on B's clock, so the two rows differ in their timestamps while
             // quantite is equal. The import reports nothing, yet the rows stay different.
             d.b.f.now += 60000;
             d.b.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 4}});
         }, {0, 0, 0, 0}, false},
        {"created on A", [](TwoDevices& d) { d.a.f.upsert(ventes, Json{{"id", "v2"}, {"nom_client", "Lycée"}}); }, {1, 0, 0, 0}, true},
        {"deleted on A, modified on B", [](TwoDevices& d) {
             ASSERT_TRUE(d.a.f.store->bulkDelete(ventes, {"v1"}, "proprietaire").ok());
             d.b.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 5}});
         }, {0, 0, 1, 0}, true},
        {"training record on A", [](TwoDevices& d) { d.a.f.upsert(ventes, Json{{"id", "f1"}, {"nom_client", "Essai"}}, true); },
         {0, 0, 0, 0}, true},
        {"examples loaded on A", [](TwoDevices& d) { ASSERT_TRUE(d.a.f.store->loadExamples("proprietaire").ok()); }, {16, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case, so no case sees another's writes.
        TwoDevices d;
        c.change(d);
        const std::vector<std::string> journalBefore = d.b.f.journal();
        EXPECT_EQ(counts(d.b.import(d.a.package())), c.onB);
        // Records are written as received, without a journal entry of their own.
        std::vector<std::string> added = d.b.f.journal();
        // Keeps only the journal entries written by the import itself.
        added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(journalBefore.size()));
        // Imported records add no entry. A deletion adds exactly one marker entry; each shown case
        // deletes at most one record.
        EXPECT_EQ(added, c.onB[2] ? std::vector<std::string>{"SYNC_TOMBSTONES sync_locale nb=1"} : std::vector<std::string>{});
        EXPECT_EQ(realRecords(d.b) == realRecords(d.a), c.converged);
        // Importing a device's own package changes nothing there.
        EXPECT_EQ(counts(d.a.import(d.a.package())), (std::vector<std::size_t>{0, 0, 0, 0}));
    }
}

TEST(SyncExchange, ASettledConflictReachesTheOtherDeviceAsAnOverwrite) {
    for (const std::string choice : {"local", "distant"}) {
        SCOPED_TRACE(choice);
        TwoDevices d;
        d.a.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 4}});
        const Json onB = d.b.f.upsert(ventes, Json{{"id", "v1"}, {"quantite", 5}});
        const CommandResult imported = d.b.import(d.a.package());
        ASSERT_EQ(counts(imported), (std::vector<std::size_t>{0, 0, 0, 1}));
        const Json conflict = imported.value()["conflits"][0];
        // The conflict carries B's row as local, A's row as distant, and "paquet" as its source.
        EXPECT_EQ(conflict, (Json{{"table", ventes}, {"id", "v1"}, {"local", onB}, {"distant", d.a.f.row(ventes, "v1")}, {"source", "paquet"}}));
        // Resolving here leaves B's row at quantite 5 until a choice is made.
        EXPECT_EQ(d.b.f.row(ventes, "v1"), onB);  // a conflict is never written by the import

        // One second later, so the resolved record's modifie_le can be told apart from both
        // earlier writes.
        d.b.f.now += 1000;
        const auto markersBefore = d.b.f.tombstoneKeys();
        const CommandResult resolved = d.b.resolve(conflict, choice);
        ASSERT_TRUE(resolved.ok()) << resolved.error().detail;
        const Json& record = resolved.value()["record"];
        // v1 was at version 1 on both sides and each side's own upsert took it to 2, so the
        // resolved record is 3 whichever side is chosen.
        EXPECT_EQ(resolved.value()["version"], 3);
        EXPECT_EQ(record["quantite"], choice == "local" ? 5 : 4);
        EXPECT_EQ(record["version_enregistrement"], 3);
        EXPECT_EQ(record["modifie_le"], isoTimestamp(d.b.f.now));
        // A version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(textOr(record, "op_uuid"), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
        EXPECT_NE(record["op_uuid"], onB["op_uuid"]);
        EXPECT_EQ(d.b.f.row(ventes, "v1"), record);
        EXPECT_EQ(d.b.f.journal().back(), (choice == "local" ? "CONFLIT_RESOLU_LOCAL" : "CONFLIT_RESOLU_DISTANT") + std::string(" ventes_librairie:v1 version=3"));
        EXPECT_EQ(d.b.f.tombstoneKeys(), markersBefore);

        // A takes the resolved record as one overwrite, not a new conflict. B then re-imports A's
        // package and finds nothing to do, so both devices hold the same row.
        EXPECT_EQ(counts(d.a.import(d.b.package())), (std::vector<std::size_t>{0, 1, 0, 0}));
        EXPECT_EQ(d.a.f.row(ventes, "v1"), record);
        EXPECT_EQ(counts(d.b.import(d.a.package())), (std::vector<std::size_t>{0, 0, 0, 0}));
    }
}

TEST(SyncExchange, AResolutionNamingAnotherTableChoiceOrRecordIsRefused) {
    TwoDevices d;
    const Json stored = d.b.f.row(ventes, "v1");
    // Both sides are B's stored row, so only the field each case alters can cause a refusal.
    const Json good{{"table", ventes}, {"id", "v1"}, {"local", stored}, {"distant", stored}};
    const auto changed = [&](const char* key, Json value) {
        Json conflict = good;
        conflict[key] = std::move(value);
        return conflict;
    };
    struct Case {
        Json conflict;
        std::string choice, message;
    };
    // "journal" and "comptes" are refused as unknown tables. Changing id to v2 fails because both
    // stored versions still carry v1. A nested object in quantite is refused, the message naming
    // the field by its label.
    const Case cases[] = {
        {changed("table", "journal"), "local", "Table inconnue : journal"},
        {changed("table", "comptes"), "distant", "Table inconnue : comptes"},
        {good, "les deux", "Choix de résolution invalide : « local » ou « distant » est attendu."},
        {changed("id", "v2"), "local", "Conflit refusé : les deux versions doivent porter l'identifiant de la fiche."},
        {changed("distant", Json{{"id", "autre"}}), "distant", "Conflit refusé : les deux versions doivent porter l'identifiant de la fiche."},
        {changed("local", Json{{"id", "v1"}, {"quantite", Json{{"a", 1}}}}), "local", "Enregistrement refusé : le champ « Quantité » doit être une valeur simple."},
    };
    SqliteProbe probe(d.b.f.file());
    const std::string before = probe.snapshot();
    for (const Case& c : cases) {
        const CommandResult answer = d.b.resolve(c.conflict, c.choice);
        ASSERT_FALSE(answer.ok()) << c.message;
        EXPECT_EQ(answer.error().message, c.message);
    }
    // No refused resolution wrote anything to the database file.
    EXPECT_EQ(probe.snapshot(), before);
}

TEST(SyncExchange, TheExportedFileHoldsTheRealRecordsAndMarkersInPackageOrder) {
    Device d;
    d.f.upsert("catalogue_librairie", Json{{"id", "c1"}, {"op_uuid", "op-c1"}, {"designation", "Cahier 96 pages"}, {"prix_achat", 350}});
    d.f.upsert(ventes, Json{{"id", "f1"}, {"op_uuid", "op-f1"}, {"nom_client", "Essai"}}, true);
    d.f.upsert(ventes, Json{{"id", "v9"}, {"op_uuid", "op-v9"}, {"nom_client", "Effacée"}});
    // The file should hold only c1: f1 is a training record and v9 is deleted, so v9 appears only
    // as a marker.
    ASSERT_TRUE(d.f.store->bulkDelete(ventes, {"v9"}, "proprietaire").ok());

    const CommandResult answer = d.commands.invoke("exporter_paquet_sync", Json{{"dossierApp", "KALDEO Librairie Papeterie Pro"}});
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    // The file name is built from the fixture's clock in milliseconds.
    const std::string name = "sync-lbr-" + std::to_string(startMs) + ".json";
    const std::string path = (d.documents.path() / "KALDEO Librairie Papeterie Pro" / name).string();
    // suppressions counts the markers written into the file.
    EXPECT_EQ(answer.value(), (Json{{"ok", true}, {"chemin", path}, {"nomFichier", name}, {"suppressions", 1},
                                   {"message", "Paquet de synchronisation exporté (incluant 1 suppression(s)). Fichier enregistré dans : " + path}}));
    const std::string device = textOr(d.f.row("meta", "identifiant_appareil"), "valeur");
    // 36 characters is the length of a UUID in text form.
    EXPECT_EQ(device.size(), 36u);
    // Keys inside a record are in alphabetical order, while tables and marker fields keep a fixed
    // order. The school lists table is exported empty.
    EXPECT_EQ(readFile(path), R"({
  "version_format": 1,
  "appareil_emetteur": ")" + device + R"(",
  "genere_le": "2026-12-01T05:19:24.682Z",
  "tables": {
    "catalogue_librairie": [
      {
        "cree_le": "2026-12-01T05:19:24.682Z",
        "designation": "Cahier 96 pages",
        "est_exemple": false,
        "est_formation": false,
        "id": "c1",
        "modifie_le": "2026-12-01T05:19:24.682Z",
        "op_uuid": "op-c1",
        "prix_achat": 350,
        "version_enregistrement": 1
      }
    ],
    "ventes_librairie": [],
    "stocks_librairie": [],
    "achats_editeurs": [],
    "caisse_librairie": [],
    "listes_scolaires": []
  },
  "tombstones": [
    {
      "table": "ventes_librairie",
      "id": "v9",
      "deleted_at": "2026-12-01T05:19:24.682Z",
      "deleted_by": "proprietaire"
    }
  ]
})");
    // The identifier stays the device's from one export to the next.
    d.f.now += 1000;
    // Searches for the exact key-and-value text, with the pretty-printing's space after the colon.
    EXPECT_NE(d.package().find("\"appareil_emetteur\": \"" + device + "\""), std::string::npos);

    // A folder that cannot be made: the file is not saved, and the answer says so.
    std::ofstream(d.documents.path() / "Occupe") << "un fichier, pas un dossier";
    // "Occupe" is a plain file, so the subfolder cannot be created there.
    const CommandResult failed = d.commands.invoke("exporter_paquet_sync", Json{{"dossierApp", "Occupe"}});
    // The command itself succeeds; the failure is reported through ok false in its answer.
    ASSERT_TRUE(failed.ok());
    EXPECT_EQ(failed.value()["ok"], false);
    // The name uses the current clock, startMs plus 1000.
    EXPECT_EQ(failed.value()["nomFichier"], "sync-lbr-" + std::to_string(d.f.now) + ".json");
    // rfind with position 0 tests that the message starts with the given prefix.
    EXPECT_EQ(textOr(failed.value(), "message").rfind("Échec d'enregistrement Windows : Création dossier impossible : ", 0), 0u)
        << failed.value().dump();
}

TEST(SyncExchange, AnImportThatFailsPartWayLeavesTheDatabaseAsItWas) {
    TwoDevices d;
    d.a.f.upsert(ventes, Json{{"id", "n1"}, {"nom_client", "Premier"}});
    d.a.f.upsert(ventes, Json{{"id", "n2"}, {"nom_client", "Second"}});
    d.a.f.upsert("caisse_librairie", Json{{"id", "k1"}, {"libelle_operation", "Fond de caisse"}});
    ASSERT_TRUE(d.a.f.store->bulkDelete(ventes, {"v1"}, "proprietaire").ok());
    // The package holds three new records and the marker for v1.
    const std::string package = d.a.package();

    SqliteProbe probe(d.b.f.file());
    const std::string before = probe.snapshot();
    const auto markersBefore = d.b.f.tombstoneKeys();
    // The second record written fails, after the deletion and the first record went through.
    probe.exec("CREATE TRIGGER panne BEFORE INSERT ON ventes_librairie WHEN new.cle = 'n2' BEGIN SELECT RAISE(ABORT, 'panne'); END;");
    const CommandResult failed = d.b.import(package);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, invalid);
    probe.exec("DROP TRIGGER panne;");
    // The database, the markers and the journal's integrity are all as they were, so the deletion
    // and n1 were undone along with n2.
    EXPECT_EQ(probe.snapshot(), before);
    EXPECT_EQ(d.b.f.tombstoneKeys(), markersBefore);
    EXPECT_TRUE(d.b.f.store->verifyJournal().value().intact);

    // Without the trigger the same package applies in full: n1, n2 and k1 are added and v1 is
    // deleted.
    EXPECT_EQ(counts(d.b.import(package)), (std::vector<std::size_t>{3, 0, 1, 0}));
    EXPECT_EQ(d.b.f.tombstoneKeys(), std::vector<std::string>{"ventes_librairie|v1"});
}

TEST(SyncExchange, ATextThatIsNotAStorablePackageChangesNothing) {
    TwoDevices d;
    const std::string marker = R"({"table": "ventes_librairie", "id": "v1", "deleted_at": "2026-12-01T05:19:24.682Z", "deleted_by": "a"})";
    const std::string good = R"({"id": "n1", "nom_client": "Bon"})";
    const auto withRecord = [&](const std::string& record) {
        // Each package puts a valid record and a marker before the bad record, so a refusal must
        // also undo the good parts.
        return R"({"tables": {"ventes_librairie": [)" + good + ", " + record + R"(]}, "tombstones": [)" + marker + "]}";
    };
    // Refused texts are: not JSON; a package cut off after 60 characters; a record with no id; a
    // record with an empty id; a nested field value; a record that is a string; 100 nested arrays;
    // and a top-level array.
    const std::string refused[] = {
        "ceci n'est pas du JSON",
        withRecord(R"({"id": "n2"})").substr(0, 60),
        withRecord(R"({"nom_client": "Sans identifiant"})"),
        withRecord(R"({"id": ""})"),
        withRecord(R"({"id": "n2", "nom_client": {"imbrique": true}})"),
        withRecord(R"("texte")"),
        withRecord(std::string(100, '[') + std::string(100, ']')),
        "[]",
    };
    SqliteProbe probe(d.b.f.file());
    const std::string before = probe.snapshot();
    for (const std::string& text : refused) {
        const CommandResult answer = d.b.import(text);
        ASSERT_FALSE(answer.ok()) << text;
        EXPECT_EQ(answer.error().message, invalid) << text;
        EXPECT_FALSE(answer.error().detail.empty());
    }
    // Packages without tables or markers, or with tables this application does not have, are
    // accepted and change nothing.
    for (const std::string text : {"{}", R"({"version_format": 1, "tables": {"journal": [{"id": "x"}]}, "tombstones": []})"})
        EXPECT_EQ(counts(d.b.import(text)), (std::vector<std::size_t>{0, 0, 0, 0})) << text;
    // Neither the refused texts nor the two accepted empty packages changed the database file.
    EXPECT_EQ(probe.snapshot(), before);
}
