/*
 * Tests the CSV layer at two levels. csvField and readCsv write and read single fields and records
 * with a semicolon separator, quoting and an apostrophe formula guard. moduleCsv, recordsFromCsv,
 * csvValueText and csvNumber turn a module's records into a file and back, using the module's
 * field definitions for column labels and keys. The round trips require that whatever moduleCsv
 * writes comes back through recordsFromCsv with the same field values.
 */
#include <gtest/gtest.h>

#include "core/csv.h"
#include "core/csv_records.h"
#include "core/iso_time.h"

using namespace kaldeo;

namespace {

// The lookup is dereferenced unchecked, so every test here needs "module1" to be defined.
const ModuleDefinition& catalogue() { return *findModuleById("module1"); }
// A fixed moment keeps the automatic article code and the export file name independent of the
// clock.
const Moment december{*parseIsoTimestamp("2026-12-01T09:30:00.000Z"), 60};

// Fills every catalogue field, with marge_unitaire set to sell minus buy so it agrees with the
// margin import computes; for example, 3500.5 - 2500 gives the 1000.5 the export line checks.
Json book(const char* code, const char* title, double buy, double sell) {
    return Json{{"code_article", code},  {"designation", title},       {"categorie", "Romans & Littérature"},
                {"niveau_format", "Grand Public / Romans"}, {"prix_achat", buy}, {"prix_unitaire", sell},
                {"marge_unitaire", sell - buy}, {"editeur_marque", "Éditions du Fleuve"}, {"statut", "Disponible"},
                {"observations", ""}};
}

}  // namespace

// Quotes are added only for a semicolon, a double quote or a line break, so a comma stays bare. A
// leading =, +, @, tab or CR, or a minus that does not start a plain number, gets an apostrophe
// before any quoting; this is why "\rx" and "=1;2" end up both guarded and quoted. Plain negatives
// such as -12.5 or -10,5 are left alone.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBeAndFormulasAreDisarmed) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"Cahier 96 pages", "Cahier 96 pages"},
        {"Stylos, crayons", "Stylos, crayons"},  // a comma alone stays bare
        {"Lot; 3 pièces", "\"Lot; 3 pièces\""},
        {"Le \"Petit\" Prince", "\"Le \"\"Petit\"\" Prince\""},
        {"ligne 1\r\nligne 2", "\"ligne 1\r\nligne 2\""},
        {"", ""},
        {"-5", "-5"},
        {"-1500", "-1500"},
        {"-12.5", "-12.5"},
        {"-10,5", "-10,5"},
        {"=SOMME(A1:A9)", "'=SOMME(A1:A9)"},
        {"+225 07 00 00 00", "'+225 07 00 00 00"},
        {"@moi", "'@moi"},
        {"-2+3", "'-2+3"},
        {"-5 %", "'-5 %"},
        {"-x", "'-x"},
        {"-", "'-"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"'=1", "''=1"},  // one more apostrophe, so that reading takes off only the one added
        {"'abc", "'abc"},
        {"=1;2", "\"'=1;2\""},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.value), c.written) << c.value;
}

// readCsv drops a leading byte-order mark and accepts CR LF or LF. It drops records that are blank
// once trimmed and trims every field, quoted spaces included. Quotes can open mid-field, so
// ab"c;d"e reads as abc;de. Comma is the separator when the header has no semicolon. It takes off
// a guard apostrophe only where the rest would have needed one, so '-5 and 'abc keep theirs.
TEST(Csv, ReadingSplitsRecordsOutsideQuotesAndTrimsFields) {
    const struct {
        const char* what;
        std::string text;
        std::vector<CsvRecord> records;
    } cases[] = {
        {"byte-order mark, CR LF", "\xEF\xBB\xBF" "a;b\r\n1;2", {{"a", "b"}, {"1", "2"}}},
        {"LF, blank records dropped", "a;b\n\n  \n1;2\n", {{"a", "b"}, {"1", "2"}}},
        {"quoted line break and separator", "a;b\r\n\"x\r\ny\";\"p;q\"", {{"a", "b"}, {"x\r\ny", "p;q"}}},
        {"doubled quotes, quote inside a field", "a;b\n\"dit \"\"oui\"\"\";ab\"c;d\"e", {{"a", "b"}, {"dit \"oui\"", "abc;de"}}},
        {"trimmed, quoted spaces lost too", "a;b\n  x  ;\"  y  \"", {{"a", "b"}, {"x", "y"}}},
        {"comma file", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"commas kept when the header has a semicolon", "a;b\n1,5;2", {{"a", "b"}, {"1,5", "2"}}},
        {"empty", "", {}},
        {"mark only", "\xEF\xBB\xBF", {}},
        {"formula guard taken off", "a;b\n'=1;'abc\n''=1;'-5", {{"a", "b"}, {"=1", "'abc"}, {"'=1", "'-5"}}},
    };
    // ASSERT rather than EXPECT, so value() is read only from a successful result.
    for (const auto& c : cases) {
        const auto read = readCsv(c.text);
        ASSERT_TRUE(read.ok()) << c.what;
        EXPECT_EQ(read.value(), c.records) << c.what;
    }
}

TEST(Csv, AQuoteNeverClosedIsRefusedNamingTheLineWhereItOpened) {
    const struct {
        const char* what;
        std::string text;
        std::size_t line;
    } cases[] = {
        {"fifth line of ten", "titre\n1\n2\n3\n\"Cahier 5\n6\n7\n8\n9\n10", 5},
        {"after a closed field that spans lines", "a;b\r\n\"x\r\ny\";1\r\n2;\"z\r\n3;4", 4},
        {"opened mid-field after doubled quotes", "a;b\n\"dit \"\"oui\"\"\";ab\"c\n", 2},
        {"in the header", "\xEF\xBB\xBF\"a;b\n1;2", 1},
    };
    for (const auto& c : cases) {
        const auto read = readCsv(c.text);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.error().message, "Import refusé : le guillemet ouvert à la ligne " + std::to_string(c.line) +
                                            " du fichier CSV n'est jamais refermé. Aucune ligne n'a été importée.")
            << c.what;
    }
}

// The export starts with a byte-order mark and a header of labels, with records joined by CR LF
// and no line break at the end. Reading it gives the header plus three records, four in all.
TEST(CsvRecords, AnExportHasTheLabelsThenOneRecordPerRecordAndReadsBack) {
    const std::vector<Json> books = {book("ART-1", "Le \"Petit\" Prince", 2500, 3500.5), book("ART-2", "Cahier; 96 pages", 300, 450),
                                     book("ART-3", "Notes\nsur deux lignes", 0, 0)};
    // The title holding a semicolon and the one holding a line break must be quoted for the record
    // count below to stay at four.
    const std::string text = moduleCsv(catalogue(), books);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3, text.find("\r\n") - 3),
              "Code article / ISBN;Titre livre / Fourniture;Catégorie;Niveau / Format;Prix achat;Prix vente;Marge unitaire;"
              "Éditeur / Marque;Disponibilité;Édition & programme");
    // Integral numbers lose their decimal part (2500) while others keep it (3500.5); the inner
    // quotes are doubled and the field quoted.
    EXPECT_NE(text.find("\r\nART-1;\"Le \"\"Petit\"\" Prince\";Romans & Littérature;Grand Public / Romans;2500;3500.5;1000.5;"),
              std::string::npos);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(readCsv(text).value().size(), 4u);

    // Importing what was exported gives the same field values again, as new records.
    const auto imported = recordsFromCsv(catalogue(), text, december);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), 3u);
    for (std::size_t i = 0; i < books.size(); ++i) {
        for (const FieldDefinition& field : catalogue().champs)
            EXPECT_EQ(imported.value()[i][field.cle], books[i][field.cle]) << field.cle;
        // No id comes from the file, and est_exemple is set to false on each imported record.
        EXPECT_EQ(member(imported.value()[i], "id"), nullptr);
        EXPECT_EQ(imported.value()[i]["est_exemple"], false);
    }
    // The name is the module id followed by the moment's date as DD-MM-YYYY.
    EXPECT_EQ(csvFileName("module1", december), "module1-01-12-2026.csv");
}

// Each value a spreadsheet would evaluate or read as a number must come back byte for byte. This
// includes values that already begin with apostrophes, such as "'" and "''+1", and plain negatives
// left unguarded.
TEST(CsvRecords, ValuesASpreadsheetWouldEvaluateComeBackExactlyAsTheyWere) {
    const char* const titles[] = {"-2+3", "=SOMME(A1:A9)", "+242 06 631 74 20", "@moi", "-", "-x", "-1500", "-12.5", "+7",
                                  "'=1", "''+1", "'", "'abc", "\tTabulé", "\r\nligne", "=1;2", "Le \"Petit\" Prince"};
    std::vector<Json> books;
    for (const char* title : titles) books.push_back(book("ART-1", title, 100, 150));
    const auto imported = recordsFromCsv(catalogue(), moduleCsv(catalogue(), books), december);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), books.size());
    for (std::size_t i = 0; i < books.size(); ++i) EXPECT_EQ(imported.value()[i]["designation"], titles[i]) << titles[i];
}

// csvValueText writes a float with an integral value without a decimal point (18000.0 gives
// "18000") and small fractions as plain decimals (0.0001). Booleans become true or false, and null
// and an absent key both become empty.
TEST(CsvRecords, ValuesAreWrittenPlainly) {
    const Json values{{"entier", 25000}, {"decimal", 10.5}, {"petit", 0.0001}, {"entier_flottant", 18000.0}, {"vrai", true},
                      {"faux", false}, {"rien", nullptr}, {"texte", "12/05/2026"}};
    const std::pair<const char*, const char*> cases[] = {{"entier", "25000"}, {"decimal", "10.5"}, {"petit", "0.0001"},
                                                         {"entier_flottant", "18000"}, {"vrai", "true"}, {"faux", "false"},
                                                         {"rien", ""}, {"absent", ""}, {"texte", "12/05/2026"}};
    for (const auto& [key, text] : cases) EXPECT_EQ(csvValueText(member(values, key)), text) << key;
}

// csvNumber drops ordinary and no-break spaces as thousands separators, takes a single comma as
// the decimal point, trims surrounding spaces and accepts a leading sign. Anything that does not
// parse whole gives 0 rather than an error: mixed separators, two commas, inf, trailing letters or
// empty text.
TEST(CsvRecords, NumbersAreReadTheWayShopsTypeThem) {
    const std::pair<const char*, double> cases[] = {
        {"25 000", 25000}, {"25\xC2\xA0" "000", 25000}, {"10,5", 10.5}, {" 3.25 ", 3.25}, {"-4", -4}, {"+7", 7},
        {"abc", 0},        {"1.234,5", 0},              {"", 0},        {"1,5,0", 0},     {"inf", 0}, {"12abc", 0},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(csvNumber(text), number) << text;
}

// Header cells map to fields by key or by label, ignoring case, and unknown columns are dropped.
// An empty code_article gets an automatic one beginning with "ART-" and the moment's year. The
// margin is recomputed as 2000.5 - 1500 = 500.5, ignoring the file's 999999. A short record leaves
// its missing fields absent, yet still gets a margin of 0.
TEST(CsvRecords, ImportMapsKeysOrLabelsInAnyCaseAndFillsAutomaticAndComputedFields) {
    const std::string file =
        "CODE_ARTICLE,Titre LIVRE / fourniture,colonne inconnue,prix_achat,PRIX VENTE,Marge unitaire\n"
        ",Atlas,x,\"1 500\",\"2 000,5\",999999\n"
        "ART-9,Règle\n";
    const auto imported = recordsFromCsv(catalogue(), file, december);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), 2u);
    const Json& atlas = imported.value()[0];
    EXPECT_EQ(textOr(atlas, "code_article").substr(0, 9), "ART-2026-");  // the empty code got an automatic one
    EXPECT_EQ(atlas["designation"], "Atlas");
    EXPECT_EQ(atlas["prix_achat"], 1500);
    EXPECT_EQ(atlas["prix_unitaire"], 2000.5);
    EXPECT_EQ(atlas["marge_unitaire"], 500.5);  // computed, whatever the file said
    EXPECT_EQ(member(atlas, "colonne inconnue"), nullptr);
    const Json& ruler = imported.value()[1];
    EXPECT_EQ(ruler["code_article"], "ART-9");
    EXPECT_EQ(member(ruler, "prix_achat"), nullptr);  // the shorter record stops at its last field
    EXPECT_EQ(ruler["marge_unitaire"], 0);

    // A file of 100,000 columns is read all the same; its unknown columns are ignored.
    std::string wide = "designation";
    for (int i = 1; i < 100000; ++i) wide += ";colonne " + std::to_string(i);
    wide += "\nAtlas" + std::string(99999, ';');
    const auto fromWide = recordsFromCsv(catalogue(), wide, december);
    ASSERT_TRUE(fromWide.ok());
    ASSERT_EQ(fromWide.value().size(), 1u);
    EXPECT_EQ(fromWide.value()[0]["designation"], "Atlas");

    const auto unclosed = recordsFromCsv(catalogue(), "designation\nA\nB\nC\n\"D\nE", december);
    ASSERT_FALSE(unclosed.ok());
    EXPECT_NE(unclosed.error().message.find("ligne 5"), std::string::npos);

    // An empty file, a header alone, or a header followed by blank lines is refused with one
    // message, rather than importing nothing successfully.
    for (const char* empty : {"", "Code article / ISBN;Prix achat", "\xEF\xBB\xBF" "Code article / ISBN\r\n\r\n  "}) {
        const auto refused = recordsFromCsv(catalogue(), empty, december);
        ASSERT_FALSE(refused.ok()) << empty;
        EXPECT_EQ(refused.error().message, "Le fichier CSV ne contient aucune donnée à importer.");
    }
}
