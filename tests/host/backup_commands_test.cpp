/*
 * Tests the backup export and restore commands by invoking them by name through a CommandTable,
 * which is wired to a store fixture, a temporary documents folder and a HeldFiles registry. Each
 * test fills tables through the fixture, calls the commands with JSON arguments and compares
 * snapshots of records, profile, accounts and journal taken before and after. Exported files are
 * decrypted back through decryptedText, which reads them the way a restore does, to check the
 * plaintext's exact layout. Restores are also fed altered, truncated or malformed files, and each
 * of these must leave the snapshot unchanged. The commands read the clock from the fixture's
 * `now`, and the export names its file after that value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/catalogue/module_catalogue.h"
#include "core/organisation_profile.h"
#include "core/record_tables.h"
#include "host/commands/backup_commands.h"
#include "host/crypto/backup_cipher.h"
#include "tests/host/backup_reading.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

// Every refused restore in these tests expects this same message, except a too-short phrase. That
// holds whether the phrase, a part of the file or its plaintext is what fails.
constexpr std::string_view unreadable = "Phrase secrète incorrecte ou fichier de sauvegarde invalide.";
// The export creates this folder inside the documents folder, so answers give paths of the form
// documentsFolder/appFolder/name.
const std::string appFolder = "KALDEO Librairie Papeterie Pro";

struct Fixture : StoreFixture {
    TemporaryFolder documents;
    // This is kept as its own member because the command's lambda reads it on every call, so a
    // test can point it elsewhere after construction.
    std::filesystem::path documentsFolder = documents.path();
    HeldFiles heldFiles;
    CommandTable commands;

    Fixture() {
        // Both lambdas capture `this`, so the commands see later changes to documentsFolder and
        // now. commands is declared after the fields they read, so it is destroyed first.
        registerBackupCommands(commands, *store, heldFiles, CommandEnvironment{[this] { return documentsFolder; }, nullptr},
                               [this] { return now; });
    }
    CommandResult exportBackup(const std::string& phrase) {
        return commands.invoke("exporter_sauvegarde", Json{{"phrase", phrase}, {"dossierApp", appFolder}});
    }
    CommandResult restore(const std::string& contenu, const std::string& phrase) {
        // This passes the whole file text inline as contenu, unlike the held-file test, which
        // passes a held name instead.
        return commands.invoke("restaurer_sauvegarde", Json{{"contenu", contenu}, {"phrase", phrase}, {"utilisateur", "proprietaire"}});
    }
    // Everything a restore may change or must keep: the record tables, the profile, the accounts
    // and the journal.
    Json state() {
        Json all = Json::object();
        // There is one key per record table, so a single EXPECT_EQ over two states compares every
        // table at once.
        for (const ModuleDefinition* table : recordTables()) all[table->table] = this->table(table->table);
        all["structure"] = row("parametres", "structure");
        // Accounts are read with their secrets, so a restore that altered stored credentials would
        // show up as a difference.
        all["comptes"] = store->listAccountsWithSecrets().value();
        all["journal"] = journal();
        return all;
    }
};

std::string fileText(const BackupFile& file) {
    std::ostringstream out;
    // The serialised text is exactly what the restore command receives as contenu.
    writeBackupFile(file, out);
    return out.str();
}

// A backup file of `plaintext` encrypted with few iterations, which the file says.
BackupFile quickFile(std::string_view plaintext, std::string_view phrase = "phrase secrète") {
    // 1000 iterations keep key derivation quick. The file records that count, and the
    // no-iterations test depends on its line being present.
    return encryptBackup(plaintext, phrase, 1000).value();
}

}  // namespace

TEST(BackupCommands, ExportSavesTheEncryptedDocumentAndRestoreBringsItBack) {
    Fixture f;
    const Json profile{{"nomOrganisme", "Librairie du Port"}, {"ville", "Pointe-Noire"}};
    // An owner account exists so that state()["comptes"] holds something the restore must keep.
    ASSERT_TRUE(f.store->createOwnerAccount("proprietaire", "246810", profile).ok());
    f.upsert("catalogue_librairie", Json{{"id", "c1"}, {"designation", "Cahier 96 pages"}});
    f.upsert("ventes_librairie", Json{{"id", "v1"}, {"nom_client", "Famille Mbemba"}, {"quantite", 3}});
    // The stored v1 is whatever the store keeps after these two upserts. Snapshots compare against
    // that stored record, not against either argument.
    f.upsert("ventes_librairie", Json{{"id", "v1"}, {"quantite", 4}});
    f.upsert("caisse_librairie", Json{{"id", "k1"}, {"libelle", "Fond de caisse"}}, true);  // training records are kept too
    f.upsert("listes_scolaires", Json{{"id", "l1"}, {"ecole", "École Saint-Michel"}, {"classe", "CM2"}, {"annee_scolaire", "2026-2027"},
                                      {"lignes", R"([{"code_article":"CAH-1","designation":"Cahier","quantite":4}])"}});

    // Five characters is one below the minimum of six, so the export is refused before any folder
    // is created.
    const auto refused = f.exportBackup("12345");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "La phrase secrète doit contenir au moins 6 caractères.");
    EXPECT_FALSE(std::filesystem::exists(f.documents.path() / appFolder));

    // This snapshot is taken before the exports, and later restores are compared with it table by
    // table.
    const Json exported = f.state();
    std::vector<std::string> files;
    // now is advanced after each export, so the two files get different names and both stay on
    // disk.
    for (int n = 0; n < 2; ++n, ++f.now) {
        const auto answer = f.exportBackup("123456");
        ASSERT_TRUE(answer.ok()) << answer.error().detail;
        // For example, now equal to 1700 gives lbr-sauvegarde-1700.kaldeo.json.
        const std::string name = "lbr-sauvegarde-" + std::to_string(f.now) + ".kaldeo.json";
        const std::string path = (f.documents.path() / appFolder / name).string();
        EXPECT_EQ(answer.value(), (Json{{"ok", true}, {"chemin", path}, {"nomFichier", name},
                                         {"message", "Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : " + path}}));
        files.push_back(readFile(path));
    }
    EXPECT_NE(files[0], files[1]);
    EXPECT_EQ(f.journal(), exported["journal"].get<std::vector<std::string>>());  // exporting writes no journal entry

    // The plaintext: the profile as the interface sees it, then every record table in its order,
    // each record as stored.
    std::string expected = R"({"application":"com.kaldeo.librairie_papeterie","exporte_le":"2026-12-01T05:19:24.682Z","structure":)" +
                           dumpJson(mergeOrganisationProfile(profile));
    // Each table's raw text from readTable is spliced in unparsed, so the export must reproduce
    // the store's own serialisation byte for byte.
    for (const ModuleDefinition* table : recordTables()) expected += ",\"" + table->table + "\":" + f.store->readTable(table->table).value();
    expected += "}";
    // decryptedText reads in 5-byte pieces through the same streaming path as the restore.
    const auto decrypted = decryptedText(files[0], "123456");
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(decrypted.value(), expected);

    // Changes made after the export are undone by either file; accounts and journal are kept.
    f.upsert("ventes_librairie", Json{{"id", "v2"}, {"nom_client", "Nouveau client"}});
    f.upsert("catalogue_librairie", Json{{"id", "c1"}, {"designation", "Cahier 200 pages"}});
    // v1 is deleted so the restore has to bring it back.
    ASSERT_TRUE(f.store->bulkDelete("ventes_librairie", {"v1"}, "proprietaire").ok());
    ASSERT_TRUE(f.store->saveProfile(Json{{"nomOrganisme", "Autre nom"}}, "proprietaire").ok());
    // Each file is first tried with a wrong phrase, which must leave the changed state untouched,
    // and then with the right phrase.
    for (const std::string& file : files) {
        const Json before = f.state();
        // The wrong phrase is the right one plus one character.
        const auto wrong = f.restore(file, "1234567");
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error().message, unreadable);
        EXPECT_EQ(f.state(), before);

        const auto restored = f.restore(file, "123456");
        ASSERT_TRUE(restored.ok()) << restored.error().detail;
        // The four rows are c1, v1, k1 and l1. v2, added after the export, is not among them.
        EXPECT_EQ(restored.value(), (Json{{"tablesRestaurees", 5}, {"lignesRestaurees", 4}, {"structure", mergeOrganisationProfile(profile)}}));
        Json after = f.state();
        std::vector<std::string> journal = before["journal"];
        // A restore appends exactly one journal entry, which carries the table and row counts.
        journal.push_back("RESTAURATION_SAUVEGARDE base_locale tables=5;lignes=4");
        EXPECT_EQ(after["journal"], Json(journal));
        // Accounts are absent from the document and must come through the restore unchanged.
        EXPECT_EQ(after["comptes"], before["comptes"]);
        for (const ModuleDefinition* table : recordTables()) EXPECT_EQ(after[table->table], exported[table->table]) << table->table;
        // The profile returns to the merged profile from the file, not "Autre nom".
        EXPECT_EQ(after["structure"]["valeur"], mergeOrganisationProfile(profile));
    }
}

TEST(BackupCommands, AFailedRestoreChangesNothing) {
    Fixture f;
    f.upsert("catalogue_librairie", Json{{"id", "c1"}, {"designation", "Roman"}});
    f.upsert("achats_editeurs", Json{{"id", "a1"}, {"fournisseur", "Éditions du Fleuve"}});
    // This valid two-table plaintext is the base that each case damages in one way.
    const std::string good = R"({"catalogue_librairie":[{"id":"n1"}],"achats_editeurs":[]})";
    // Builds a valid file, lets the case flip bits in its parsed form, then writes it out as text.
    const auto withFile = [&good](std::function<void(BackupFile&)> change) {
        BackupFile file = quickFile(good);
        change(file);
        return fileText(file);
    };
    struct Case { const char* what; std::string contenu; std::string phrase; std::string_view message; };
    // Only the short phrase gets its own message, since it is checked before any decryption.
    const Case cases[] = {
        {"short passphrase", fileText(quickFile(good)), "12345", "La phrase secrète doit contenir au moins 6 caractères."},
        {"wrong passphrase", fileText(quickFile(good)), "phrase secrete", unreadable},
        {"one element of donnees", withFile([](BackupFile& b) { b.donnees[0] ^= 1; }), "phrase secrète", unreadable},
        {"one element of iv", withFile([](BackupFile& b) { b.iv[5] ^= 1; }), "phrase secrète", unreadable},
        // The document still reads and its records are written before the tag says otherwise.
        {"one letter of a record", withFile([&good](BackupFile& b) { b.donnees[good.find("n1")] ^= 1; }), "phrase secrète", unreadable},
        {"one element of the tag", withFile([](BackupFile& b) { b.donnees.back() ^= 1; }), "phrase secrète", unreadable},
        {"one element of sel", withFile([](BackupFile& b) { b.sel[0] ^= 1; }), "phrase secrète", unreadable},
        {"truncated file", fileText(quickFile(good)).substr(0, 300), "phrase secrète", unreadable},
        // Only counted on the first reading, the ciphertext's elements are checked as they are decrypted.
        {"two commas in the ciphertext", [&good] {
             std::string text = fileText(quickFile(good));
             // The search starts 40 characters past the donnees key so that the comma found lies
             // inside the array. Doubling it leaves the element count from the first pass wrong.
             return text.replace(text.find(',', text.find("donnees") + 40), 1, ",,");
         }(), "phrase secrète", unreadable},
        {"not JSON", "Ceci n'est pas une sauvegarde", "phrase secrète", unreadable},
        {"plaintext not JSON", fileText(quickFile("{\"catalogue_librairie\":[")), "phrase secrète", unreadable},
        {"plaintext not an object", fileText(quickFile("[]")), "phrase secrète", unreadable},
        // The first table would be replaced before the second fails: nothing may stay replaced.
        {"record without id", fileText(quickFile(R"({"catalogue_librairie":[{"id":"n1"}],"achats_editeurs":[{"fournisseur":"x"}]})")),
         "phrase secrète", unreadable},
    };
    // One snapshot serves every case, because each case must change nothing.
    const Json before = f.state();
    for (const Case& c : cases) {
        const auto restored = f.restore(c.contenu, c.phrase);
        ASSERT_FALSE(restored.ok()) << c.what;
        EXPECT_EQ(restored.error().message, c.message) << c.what;
        EXPECT_EQ(f.state(), before) << c.what;
    }
    // The unaltered file restoring shows that each failure above comes from its alteration alone.
    EXPECT_TRUE(f.restore(fileText(quickFile(good)), "phrase secrète").ok());  // the same file unaltered restores
}

TEST(BackupCommands, ADocumentHoldingOneTableReplacesThatTableAlone) {
    Fixture f;
    f.upsert("catalogue_librairie", Json{{"id", "c1"}});
    f.upsert("stocks_librairie", Json{{"id", "s1"}});
    f.upsert("listes_scolaires", Json{{"id", "l1"}, {"classe", "CM2"}});
    const Json before = f.state();
    // The version and creation date are chosen by the test, and the restored table must hold them
    // exactly as given.
    const Json record{{"id", "r1"}, {"version_enregistrement", 9}, {"cree_le", "2025-01-01T00:00:00.000Z"}};
    const auto restored = f.restore(fileText(quickFile(dumpJson(Json{{"catalogue_librairie", {record}}}))), "phrase secrète");
    ASSERT_TRUE(restored.ok()) << restored.error().detail;
    // structure is null because the document carries no profile.
    EXPECT_EQ(restored.value(), (Json{{"tablesRestaurees", 1}, {"lignesRestaurees", 1}, {"structure", nullptr}}));
    const Json after = f.state();
    EXPECT_EQ(after["catalogue_librairie"], Json::array({record}));
    // Every other table, the profile and the accounts keep their values.
    for (const char* kept : {"ventes_librairie", "stocks_librairie", "achats_editeurs", "caisse_librairie", "listes_scolaires", "structure", "comptes"})
        EXPECT_EQ(after[kept], before[kept]) << kept;
}

TEST(BackupCommands, AFileWithoutIterationsIsDecryptedWith600000) {
    Fixture f;
    const std::string plaintext = R"({"caisse_librairie":[{"id":"k1"}]})";
    // This erases the exact line written with two-space indent and a trailing comma. If the line
    // is absent, find returns npos and erase throws.
    const auto withoutIterations = [](std::string text, unsigned count) {
        const std::string line = "  \"iterations\": " + std::to_string(count) + ",\n";
        return text.erase(text.find(line), line.size());
    };
    // Erasing the 600000 line only works if the default encryption wrote that count. The restore
    // then has to assume it.
    const auto slow = f.restore(withoutIterations(fileText(encryptBackup(plaintext, "phrase secrète").value()), 600000), "phrase secrète");
    ASSERT_TRUE(slow.ok()) << slow.error().detail;
    EXPECT_EQ(slow.value()["lignesRestaurees"], 1);
    // With the count removed, the restore derives its key with 600000 iterations instead of 1000,
    // so the tag fails.
    const auto quick = f.restore(withoutIterations(fileText(quickFile(plaintext)), 1000), "phrase secrète");
    ASSERT_FALSE(quick.ok());
    EXPECT_EQ(quick.error().message, unreadable);
}

TEST(BackupCommands, ASavingFailureIsReportedAsTheSavingMessage) {
    Fixture f;
    // The path is made a plain file, so creating appFolder beneath it fails.
    f.documentsFolder = f.documents.path() / "fichier";
    std::ofstream(f.documentsFolder) << "un fichier, pas un dossier";
    const auto answer = f.exportBackup("123456");
    // A saving failure is still a successful command, but its answer carries ok false and an empty
    // path.
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value()["ok"], false);
    EXPECT_EQ(answer.value()["chemin"], "");
    // rfind with position 0 tests for a prefix. The rest of the message is the system's own
    // detail.
    EXPECT_EQ(answer.value()["message"].get<std::string>().rfind("Échec d'enregistrement Windows : Création dossier impossible : ", 0), 0u)
        << answer.value();
}

// The way a file the page sent reaches the restore: on disk, after the arguments' line, held under
// a name. It is read from there, and goes once used.
TEST(BackupCommands, AFileHeldOnDiskRestoresAndGoesOnceUsed) {
    Fixture f;
    TemporaryFolder received;
    // The arguments line marks contenu as held, and the backup text starts on the next line.
    const std::string argumentsLine = R"({"contenu":{"fichierRetenu":true}})" "\n";
    auto file = http::ReceivedFile::create(received.path()).value();
    const std::string backup = fileText(quickFile(R"({"caisse_librairie":[{"id":"k1"},{"id":"k2"}]})"));
    ASSERT_TRUE(file->append(argumentsLine.data(), argumentsLine.size()) && file->append(backup.data(), backup.size()) && file->finish());
    const std::filesystem::path path = file->path();
    // The offset is the arguments line's length, so reading starts at the backup's first byte.
    const std::string name = f.heldFiles.hold(HeldFile{std::move(file), argumentsLine.size()}).value();
    const auto restoreHeld = [&] {
        return f.commands.invoke("restaurer_sauvegarde",
                                 Json{{"contenu", {{"fichierRetenu", name}}}, {"phrase", "phrase secrète"}, {"utilisateur", "proprietaire"}});
    };
    const auto restored = restoreHeld();
    ASSERT_TRUE(restored.ok()) << restored.error().detail;
    EXPECT_EQ(restored.value()["lignesRestaurees"], 2);
    EXPECT_EQ(f.table("caisse_librairie").size(), 2u);
    // The received file is deleted once the restore has used it.
    EXPECT_FALSE(std::filesystem::exists(path));

    const Json before = f.state();
    // No file is held under the name any more, so the second call fails as unreadable and changes
    // nothing.
    const auto again = restoreHeld();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, unreadable);
    EXPECT_EQ(f.state(), before);
}
