/*
 * Checks the importer_csv store command. A 300-line file becomes 300 catalogue records while
 * progress is reported. Refused files leave the table and the journal untouched and give a French
 * message. Arguments come from importArgs, with startMs as instant and a decalage of 60.
 */
#include <gtest/gtest.h>

#include "host/store/operation_progress.h"
#include "host/store/store_commands.h"
#include "tests/host/progress_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

const char* const catalogue = "catalogue_librairie";

Json importArgs(std::string text) {
    return Json{{"table", catalogue}, {"contenu", std::move(text)}, {"utilisateur", "gerant"}, {"instant", startMs}, {"decalage", 60}};
}

}  // namespace

// The host reads the chosen file itself and writes its records in one go, counting them as it goes.
TEST(CsvImport, TheHostReadsTheFileAndWritesItsRecordsCountingThem) {
    ProgressFixture f;

    std::string file = "Code article / ISBN;Titre livre / Fourniture;Prix achat;Prix vente\r\n";
    // Each line has a quote before "=" in the title, a space as thousands separator, and a comma
    // decimal inside double quotes. The checks below show the leading quote dropped, "2 000,5"
    // read as 2000.5, and a margin of 2000.5 - 1500 = 500.5.
    for (int n = 1; n <= 300; ++n) file += "ART-" + std::to_string(n) + ";'=Cahier " + std::to_string(n) + ";1 500;\"2 000,5\"\r\n";
    const CommandResult answer = f.commands.invoke("importer_csv", importArgs(file));
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    EXPECT_EQ(answer.value(), 300);
    // The progress the fixture recorded during the import stops at fait 256 of 300. Once the
    // import is done, the snapshot holds only enCours false.
    EXPECT_EQ(f.seen, (Json{{"enCours", true}, {"etape", "Enregistrement des fiches"}, {"fait", 256}, {"total", 300}}));
    EXPECT_EQ(f.progress.snapshot(), Json({{"enCours", false}}));

    const std::vector<Json> rows = f.table(catalogue);
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows[0]["designation"], "=Cahier 1");
    EXPECT_EQ(rows[0]["prix_unitaire"], 2000.5);
    EXPECT_EQ(rows[0]["marge_unitaire"], 500.5);
    // The journal's last entry is the creation of the 300th row, at version 1.
    EXPECT_EQ(f.journal().back(), "CREATION catalogue_librairie:" + textOr(rows[299], "id") + " version=1");
}

// A file the host refuses leaves the store as it was, and says why in French.
TEST(CsvImport, ARefusedFileWritesNothing) {
    const struct {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"unclosed quote", "Titre livre / Fourniture\nA\nB\nC\n\"D\nE\nF",
         "Import refusé : le guillemet ouvert à la ligne 5 du fichier CSV n'est jamais refermé. Aucune ligne n'a été importée."},
        {"not UTF-8", "Titre livre / Fourniture;Prix achat\r\nCahier d\xe9" "coup\xe9;100",
         "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."},
        {"header only", "Titre livre / Fourniture;Prix achat\r\n", "Le fichier CSV ne contient aucune donnée à importer."},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh store so that a write left by an earlier case cannot hide one
        // here.
        StoreFixture f;
        CommandTable table;
        registerStoreCommands(table, *f.store);
        const auto journalBefore = f.journal();
        const CommandResult answer = table.invoke("importer_csv", importArgs(c.file));
        ASSERT_FALSE(answer.ok()) << c.what;
        EXPECT_EQ(answer.error().message, c.message) << c.what;
        EXPECT_TRUE(f.table(catalogue).empty()) << c.what;
        // The journal is the same before and after, so the refused import wrote no entry.
        EXPECT_EQ(f.journal(), journalBefore) << c.what;
    }
}
