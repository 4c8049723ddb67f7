/*
 * Checks how module records become A4 documents. buildDocument takes a module definition, a record
 * table, the indices of the records to print, a request and the organisation profile. It yields
 * either a one-record sheet of label/value rows or a register of chosen columns with a totals row,
 * and the kind that comes out depends on how many records are selected, not only on the kind
 * requested. buildBlankForm yields an empty numbered entry form, pdfLayout gives the layout whose
 * text size is checked, and the file helpers name the PDF and word the export message.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/documents/document_builders.h"
#include "core/documents/document_files.h"
#include "core/documents/pdf_layout.h"
#include "core/organisation_profile.h"

using namespace kaldeo;

namespace {

// Dereferences findModuleById's result, so each id passed here must name a catalogue module.
const ModuleDefinition& moduleNamed(std::string_view id) { return *findModuleById(id); }

// Takes value() of the parse result, so the text given must parse.
RecordTable tableOf(std::string_view json) { return RecordTable::parse(json).value(); }

// The text size the PDF gives the document's first body cell.
Json pdfTextSize(const A4Document& document) { return pdfLayout(document)["content"][4]["table"]["body"][1][0]["fontSize"]; }

// Money cells carry this profile's currency, FC, after thousands grouped with spaces: 4600 prints
// as "4 600 FC".
const Json profile = mergeOrganisationProfile(Json{{"devise", "FC"}});

// signable is not set here, so the request's default applies; the portrait sheet below shows that
// default is true.
DocumentRequest request(DocumentKind kind, Orientation orientation) {
    return DocumentRequest{.titre = "Livre ou fourniture", .orientation = orientation, .kind = kind, .dateDocument = "05/03/2027"};
}

// One article of module1 with every kind of value a sheet meets: money, a computed margin (not
// money), spaces around a text, and a long text left empty.
const char* const kArticle = R"([{"id":"a1b2c3d4-0000-4000-8000-000000000001","code_article":"ART-2027-0001",
  "designation":"  Manuel CE1  ","categorie":"Cahiers & Blocs-notes","niveau_format":"Paquet / Lot","prix_achat":4600,
  "prix_unitaire":"6000","marge_unitaire":1400,"editeur_marque":"EDICEF","statut":"Disponible","observations":" "}])";

}  // namespace

TEST(RecordSheet, PortraitListsEveryFieldAsLabelAndPrintedValue) {
    const RecordTable table = tableOf(kArticle);
    // Each field becomes a row. The designation loses its surrounding spaces, and money prints
    // grouped with the currency even when stored as the text "6000". The computed margin prints as
    // the bare number 1400, and a blank observation prints as "—".
    const A4Document sheet = buildDocument(moduleNamed("module1"), table, {0}, request(DocumentKind::Fiche, Orientation::Portrait), profile);
    EXPECT_EQ(sheet.typeDocument, DocumentKind::Fiche);
    EXPECT_EQ(sheet.entetes, (std::vector<std::string>{"Rubrique", "Information enregistrée"}));
    EXPECT_EQ(sheet.largeursColonnes, (std::vector<std::string>{"34%", "66%"}));
    const std::vector<std::vector<std::string>> expected = {
        {"Code article / ISBN", "ART-2027-0001"}, {"Titre livre / Fourniture", "Manuel CE1"},
        {"Catégorie", "Cahiers & Blocs-notes"},   {"Niveau / Format", "Paquet / Lot"},
        {"Prix achat", "4 600 FC"},               {"Prix vente", "6 000 FC"},
        {"Marge unitaire", "1400"},               {"Éditeur / Marque", "EDICEF"},
        {"Disponibilité", "Disponible"},          {"Édition & programme", "—"},
    };
    EXPECT_EQ(sheet.lignes, expected);
    // When the record has a code_article, the reference is that code.
    EXPECT_EQ(sheet.reference, "ART-2027-0001");
    EXPECT_EQ(sheet.densiteTableau, Density::Normal);
    EXPECT_TRUE(sheet.alignementsCellules.empty());
    EXPECT_TRUE(sheet.signable);
    EXPECT_EQ(sheet.dateDocument, "05/03/2027");
    // Text size depends on the layout: 9 for a portrait sheet, 8.5 for a landscape sheet and 8 for
    // a landscape register.
    EXPECT_EQ(pdfTextSize(sheet), 9);
}

TEST(RecordSheet, LandscapeRunsTheFirstHalfDownTheLeftAndTheSecondDownTheRight) {
    const RecordTable table = tableOf(kArticle);
    // The ten fields split into two halves of five: row 0 pairs field 0 with field 5 (Prix vente),
    // and row 4 pairs field 4 with field 9.
    const A4Document sheet = buildDocument(moduleNamed("module1"), table, {0}, request(DocumentKind::Fiche, Orientation::Landscape), profile);
    EXPECT_EQ(sheet.entetes, (std::vector<std::string>{"Rubrique", "Information", "Rubrique", "Information"}));
    EXPECT_EQ(sheet.largeursColonnes, (std::vector<std::string>{"19%", "31%", "19%", "31%"}));
    ASSERT_EQ(sheet.lignes.size(), 5u);
    EXPECT_EQ(sheet.lignes[0], (std::vector<std::string>{"Code article / ISBN", "ART-2027-0001", "Prix vente", "6 000 FC"}));
    EXPECT_EQ(sheet.lignes[4], (std::vector<std::string>{"Prix achat", "4 600 FC", "Édition & programme", "—"}));
    EXPECT_EQ(pdfTextSize(sheet), 8.5);

    // Thirteen fields: seven rows, the last with two empty cells on the right.
    const RecordTable sale = tableOf(R"([{"id":"v1","numero_facture":"VEN-1"}])");
    // Row 0 pairs field 0 with field 7 (Total TTC), so the left half takes the extra field; absent
    // money fields still print as "0 FC".
    const A4Document odd = buildDocument(moduleNamed("module2"), sale, {0}, request(DocumentKind::Fiche, Orientation::Landscape), profile);
    ASSERT_EQ(odd.lignes.size(), 7u);
    EXPECT_EQ(odd.lignes[0], (std::vector<std::string>{"N° facture / ticket", "VEN-1", "Total TTC", "0 FC"}));
    EXPECT_EQ(odd.lignes[6], (std::vector<std::string>{"Prix unitaire", "0 FC", "", ""}));
}

// Without a code_article the reference is the first eight characters of the id, and signable false
// in the request reaches the document.
TEST(RecordSheet, ReferenceFallsBackToTheIdStartAndSignatureCanBeLeftOut) {
    const RecordTable table = tableOf(R"([{"id":"0123456789abcdef","designation":"Stylo"}])");
    DocumentRequest unsigned_ = request(DocumentKind::Fiche, Orientation::Portrait);
    unsigned_.signable = false;
    const A4Document sheet = buildDocument(moduleNamed("module1"), table, {0}, unsigned_, profile);
    EXPECT_EQ(sheet.reference, "01234567");
    EXPECT_FALSE(sheet.signable);
}

// registerColumns takes the module's column keys in order: six for module1 in portrait, and in
// landscape the same six followed by three more.
TEST(Register, ColumnsWidenInLandscapeUpToTheMostAPageHolds) {
    struct Case { const char* module; Orientation orientation; std::vector<std::string> columns; };
    const Case cases[] = {
        {"module1", Orientation::Landscape,
         {"code_article", "designation", "categorie", "prix_achat", "prix_unitaire", "marge_unitaire", "niveau_format", "editeur_marque", "statut"}},
        // The only other field of the cash book is a long text, which never joins.
        {"module5", Orientation::Landscape,
         {"numero_piece", "date_operation", "type_operation", "libelle_operation", "mode_paiement", "montant_entree", "montant_sortie", "statut"}},
        {"module1", Orientation::Portrait, {"code_article", "designation", "categorie", "prix_achat", "prix_unitaire", "marge_unitaire"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(registerColumns(moduleNamed(c.module), c.orientation), c.columns);
    }
}

TEST(Register, EndsWithTheMoneyTotalsCountingNonNumbersAsZero) {
    // Rows follow the order of the indices {2, 0, 1}, so A3 comes first. Totals cover the money
    // columns only. For prix_achat that is 0 + 4600 + 0 for "n/a" = 4600, and for prix_unitaire 0
    // + 6000 + 1500.6 = 7500.6, printed rounded as "7 501 FC". The computed margin gets no total,
    // and a missing margin is blank.
    const RecordTable table = tableOf(R"([
      {"id":"r1","code_article":"A1","designation":"Cahier","prix_achat":4600,"prix_unitaire":6000,"marge_unitaire":1400},
      {"id":"r2","code_article":"A2","designation":"Stylo","prix_achat":"n/a","prix_unitaire":"1500.6","marge_unitaire":-200},
      {"id":"r3","code_article":"A3","designation":"Règle"}])");
    // Asked as a sheet: three records still make a register.
    const A4Document list = buildDocument(moduleNamed("module1"), table, {2, 0, 1}, request(DocumentKind::Fiche, Orientation::Portrait), profile);
    EXPECT_EQ(list.typeDocument, DocumentKind::Liste);
    EXPECT_EQ(list.entetes, (std::vector<std::string>{"Code article / ISBN", "Titre livre / Fourniture", "Catégorie", "Prix achat", "Prix vente", "Marge unitaire"}));
    EXPECT_EQ(list.lignes[0], (std::vector<std::string>{"A3", "Règle", "", "0 FC", "0 FC", ""}));
    EXPECT_EQ(list.lignes[2], (std::vector<std::string>{"A2", "Stylo", "", "0 FC", "1 501 FC", "-200"}));
    EXPECT_EQ(list.ligneTotaux, (std::vector<std::string>{"TOTAL (3)", "", "", "4 600 FC", "7 501 FC", ""}));
    // A register of several records has no reference and no fixed column widths.
    EXPECT_TRUE(list.reference.empty());
    EXPECT_TRUE(list.largeursColonnes.empty());
}

TEST(Register, OneRecordCarriesAReferenceAndNoTotals) {
    const RecordTable table = tableOf(R"([{"id":"fedcba9876543210","designation":"Cahier","prix_achat":100}])");
    const A4Document list = buildDocument(moduleNamed("module1"), table, {0}, request(DocumentKind::Liste, Orientation::Landscape), profile);
    // A single record in a landscape register gets nine columns at text size 8; the fourth column
    // is prix_achat, printed as money, and there is no totals row.
    EXPECT_EQ(list.entetes.size(), 9u);
    EXPECT_EQ(pdfTextSize(list), 8);
    EXPECT_EQ(list.lignes[0][3], "100 FC");
    EXPECT_TRUE(list.ligneTotaux.empty());
    EXPECT_EQ(list.reference, "fedcba98");  // no code_article: the start of the id
    // A sheet asked for no record is a register.
    const A4Document empty = buildDocument(moduleNamed("module1"), table, {}, request(DocumentKind::Fiche, Orientation::Portrait), profile);
    EXPECT_EQ(empty.typeDocument, DocumentKind::Liste);
    EXPECT_TRUE(empty.lignes.empty());
    EXPECT_TRUE(empty.reference.empty());
}

TEST(Register, TotalsLabelTakesTheFirstCellEvenOverAMoneyColumn) {
    // This module is built by hand: its first column is money, and its third key has no field
    // definition.
    ModuleDefinition module;
    module.champs = {FieldDefinition{.cle = "montant", .libelle = "Montant", .type = FieldType::Montant},
                     FieldDefinition{.cle = "libelle", .libelle = "Libellé", .type = FieldType::Texte}};
    module.colonnes = {"montant", "libelle", "inconnu"};
    const RecordTable table = tableOf(R"([{"id":"x","montant":10,"inconnu":true},{"id":"y","montant":5}])");
    // The totals label takes the first cell, so the money total of 15 for that column is not
    // printed at all. The column without a field prints the raw JSON true, and the missing libelle
    // prints empty.
    const A4Document list = buildDocument(module, table, {0, 1}, request(DocumentKind::Liste, Orientation::Portrait), profile);
    EXPECT_EQ(list.entetes, (std::vector<std::string>{"Montant", "Libellé", "inconnu"}));  // no field: the key
    EXPECT_EQ(list.lignes[0], (std::vector<std::string>{"10 FC", "", "true"}));
    EXPECT_EQ(list.ligneTotaux, (std::vector<std::string>{"TOTAL (2)", "", ""}));
}

TEST(Register, TakesEachCellsResolvedAlignmentAndTheModuleDensity) {
    ModuleDefinition module;
    module.champs = {FieldDefinition{.cle = "montant", .libelle = "Montant", .type = FieldType::Montant}};
    module.colonnes = {"montant", "inconnu"};
    const RecordTable table = tableOf(R"([{"id":"x"},{"id":"y"}])");
    // Writes what it was asked into the alignment, so that the test sees every call's arguments.
    const RegisterAlignment alignment{
        [](std::string_view recordId, std::string_view key, FieldType type) {
            CellAlignment a;
            a.h = recordId == headerRecordId ? HorizontalAlignment::Center : HorizontalAlignment::Right;
            a.v = key == "montant" ? VerticalAlignment::Top : VerticalAlignment::Bottom;
            a.pad = type == FieldType::Montant ? Density::Compact : Density::Normal;
            // Record y loses its horizontal alignment, which shows that an unset value reaches the
            // document as it is and is not replaced.
            if (recordId == "y") a.h.reset();
            return a;
        },
        Density::Confort};
    const A4Document list = buildDocument(module, table, {0, 1}, request(DocumentKind::Liste, Orientation::Portrait), profile, alignment);
    // Header cells are asked for with headerRecordId as the record id. A column without a field is
    // asked for with a type that is not money, as headerInconnu's Normal padding shows.
    const CellAlignment headerMontant{HorizontalAlignment::Center, VerticalAlignment::Top, Density::Compact};
    const CellAlignment headerInconnu{HorizontalAlignment::Center, VerticalAlignment::Bottom, Density::Normal};
    EXPECT_EQ(list.alignementsEntetes, (std::vector<CellAlignment>{headerMontant, headerInconnu}));
    // The per-column horizontal alignments are taken from the headers, both Center here.
    EXPECT_EQ(list.alignements, (std::vector<HorizontalAlignment>{HorizontalAlignment::Center, HorizontalAlignment::Center}));
    ASSERT_EQ(list.alignementsCellules.size(), 2u);
    EXPECT_EQ(list.alignementsCellules[0][0], (CellAlignment{HorizontalAlignment::Right, VerticalAlignment::Top, Density::Compact}));
    EXPECT_EQ(list.alignementsCellules[1][1], (CellAlignment{std::nullopt, VerticalAlignment::Bottom, Density::Normal}));
    // The table density comes from the alignment's second member, not from the request.
    EXPECT_EQ(list.densiteTableau, Density::Confort);
}

TEST(BlankForm, NumbersItsRowsAndLeavesOutComputedFields) {
    struct Case { const char* module; Orientation orientation; std::vector<std::string> entetes; std::size_t rows; };
    // Blank forms open with a Repère column, list the module's fields without the computed ones,
    // and close with Reporté and Réf. app. A portrait page has 12 rows and a landscape one 10.
    const Case cases[] = {
        {"module1", Orientation::Portrait,
         {"Repère", "Code article / ISBN", "Titre livre / Fourniture", "Catégorie", "Niveau / Format", "Prix achat", "Reporté", "Réf. app"}, 12},
        {"module1", Orientation::Landscape,
         {"Repère", "Code article / ISBN", "Titre livre / Fourniture", "Catégorie", "Niveau / Format", "Prix achat", "Prix vente",
          "Éditeur / Marque", "Disponibilité", "Reporté", "Réf. app"}, 10},
        {"module2", Orientation::Landscape,
         {"Repère", "N° facture / ticket", "Date vente", "Type client", "Client / Famille / Bureau", "Article / Manuel", "Quantité",
          "Prix unitaire", "Encaissé", "Reporté", "Réf. app"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        const A4Document form = buildBlankForm(moduleNamed(c.module), profile, c.orientation, "05/03/2027");
        EXPECT_EQ(form.entetes, c.entetes);
        ASSERT_EQ(form.lignes.size(), c.rows);
        // The expected last row has its number in the first cell, an unticked box "[ ]" under
        // Reporté, and every other cell empty.
        std::vector<std::string> last(c.entetes.size());
        last.front() = std::to_string(c.rows);
        last[last.size() - 2] = "[ ]";
        EXPECT_EQ(form.lignes.back(), last);
        EXPECT_EQ(form.titre, "Fiche de saisie vierge — " + moduleNamed(c.module).nom);
        EXPECT_FALSE(form.signable);
        // A blank form has no document kind, is not signable and carries no reference.
        EXPECT_FALSE(form.typeDocument.has_value());
        EXPECT_TRUE(form.reference.empty());
        EXPECT_EQ(form.orientation, c.orientation);
    }
}

TEST(DocumentFiles, NamesSayModuleOrientationAndStamp) {
    // Names join the module, the orientation value and the stamp, so two exports one stamp apart
    // get different names.
    EXPECT_EQ(documentFileName("module1", Orientation::Portrait, 1796102349093), "module1-portrait-1796102349093.pdf");
    EXPECT_NE(documentFileName("module3", Orientation::Landscape, 1796102349093), documentFileName("module3", Orientation::Landscape, 1796102349094));
    EXPECT_EQ(blankFormFileName("module1", Orientation::Portrait), "fiche-vierge-module1-portrait.pdf");
    EXPECT_EQ(blankFormFileName("module4", Orientation::Landscape), "fiche-vierge-module4-landscape.pdf");
    // withPdfExtension adds ".pdf" unless the name already ends with it, so "etat.pdf.txt" gets
    // one more.
    EXPECT_EQ(withPdfExtension("etat"), "etat.pdf");
    EXPECT_EQ(withPdfExtension("etat.pdf"), "etat.pdf");
    EXPECT_EQ(withPdfExtension("etat.pdf.txt"), "etat.pdf.txt.pdf");
}

TEST(DocumentFiles, ExportMessagesFollowTheSaveResult) {
    // The outcome holds success, the save message and an error text. A save message wins and gets
    // the orientation label appended, whatever the success. Without one, success gives a message
    // for its kind. An error text is shown only for documents; a failed blank form always reads
    // "Échec fiche vierge.".
    struct Case { PdfExportKind kind; Orientation orientation; PdfExportOutcome outcome; const char* message; };
    const Case cases[] = {
        {PdfExportKind::Document, Orientation::Portrait, {true, "Fichier enregistré dans : /tmp/a.pdf", {}},
         "Fichier enregistré dans : /tmp/a.pdf (Portrait (A4 vertical))"},
        {PdfExportKind::BlankForm, Orientation::Landscape, {false, "Écriture impossible", {}}, "Écriture impossible (Paysage (A4 horizontal))"},
        {PdfExportKind::Document, Orientation::Landscape, {true, "", {}}, "Export PDF terminé (Paysage (A4 horizontal))."},
        {PdfExportKind::Document, Orientation::Portrait, {false, "", {}}, "Échec de l'export PDF."},
        {PdfExportKind::BlankForm, Orientation::Portrait, {true, "", {}}, "Fiche vierge PDF générée (Portrait (A4 vertical))."},
        {PdfExportKind::BlankForm, Orientation::Portrait, {false, "", {}}, "Échec fiche vierge."},
        {PdfExportKind::Document, Orientation::Portrait, {false, "", "image illisible"}, "Erreur export PDF : image illisible"},
        {PdfExportKind::BlankForm, Orientation::Portrait, {false, "", "image illisible"}, "Échec fiche vierge."},
    };
    for (const Case& c : cases) EXPECT_EQ(pdfExportMessage(c.kind, c.orientation, c.outcome), c.message);
}
