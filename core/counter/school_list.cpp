/*
 * Defines the school-lists module and converts between a school list, its stored record and the
 * documents made from it. A list's article lines live in the record's lignes field as JSON array
 * text. schoolListLinesText writes that text and readSchoolListLines reads it back, dropping
 * unusable entries. priceSchoolList looks each line up through an ArticleFinder and returns priced
 * basket lines plus the codes it could not match. schoolListSheet turns priced lines into an A4
 * table, and schoolListFileName builds a PDF name from the list's fields.
 */
#include "core/counter/school_list.h"

#include <cmath>

#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/documents/printed_value.h"
#include "core/record_list.h"

namespace kaldeo {

namespace {

FieldDefinition textField(std::string cle, std::string libelle, FieldType type = FieldType::Texte) {
    FieldDefinition field;
    field.cle = std::move(cle);
    field.libelle = std::move(libelle);
    field.type = type;
    // Every field made here is mandatory, the lines field included.
    field.obligatoire = true;
    return field;
}

// Truncates toward zero; stored lines only ever hold whole quantities.
std::string quantityText(double quantity) { return std::to_string(static_cast<long long>(quantity)); }

// Letters and digits of the folded text, other runs becoming one hyphen.
std::string fileNamePart(std::string_view text) {
    std::string part;
    for (char c : foldForSearch(text)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // A run of other characters becomes one hyphen, never a leading one. Example: the folded
        // text "cm2 - b" gives "cm2-b".
        if (kept) part += c;
        else if (!part.empty() && part.back() != '-') part += '-';
    }
    while (!part.empty() && part.back() == '-') part.pop_back();
    return part;
}

}  // namespace

const ModuleDefinition& schoolListsDefinition() {
    // Built by the lambda on the first call, then the same object is returned on every later call.
    static const ModuleDefinition definition = [] {
        ModuleDefinition m;
        m.id = "listes";
        m.nom = "Listes scolaires";
        m.nomCourt = "Listes scolaires";
        m.icone = "liste";
        m.table = std::string(schoolListsTable);
        m.objetCentral = "Liste scolaire";
        m.champs = {textField("ecole", "École"), textField("classe", "Classe"), textField("annee_scolaire", "Année scolaire"),
                    textField("lignes", "Articles", FieldType::Textarea)};
        m.colonnes = {"ecole", "classe", "annee_scolaire"};
        m.triDefaut = {"ecole", "asc"};
        return m;
    }();
    return definition;
}

std::string schoolListLinesText(const std::vector<SchoolListLine>& lines) {
    Json array = Json::array();
    for (const SchoolListLine& line : lines)
        array.push_back(Json{{"code_article", line.codeArticle}, {"designation", line.designation}, {"quantite", numberJson(line.quantite)}});
    return dumpJson(array);
}

std::vector<SchoolListLine> readSchoolListLines(std::string_view text) {
    std::vector<SchoolListLine> lines;
    const auto parsed = parseJson(text);
    // Text that does not parse, or parses to something other than an array, gives an empty list.
    if (!parsed || !parsed->is_array()) return lines;
    for (const Json& line : *parsed) {
        const std::string code = textOr(line, "code_article");
        // Entries that are not objects get quantity 0 and are dropped below.
        const double quantite = line.is_object() ? numericValue(line, "quantite") : 0;
        // Each entry needs a code and a whole quantity of at least 1. A quantity of 2.5 or 0 is
        // skipped rather than rounded.
        if (code.empty() || quantite < 1 || std::floor(quantite) != quantite) continue;
        lines.push_back({code, textOr(line, "designation"), quantite});
    }
    return lines;
}

SchoolList schoolListFromRecord(const Json& record) {
    return {textOr(record, "ecole"), textOr(record, "classe"), textOr(record, "annee_scolaire"), readSchoolListLines(textOr(record, "lignes"))};
}

Json schoolListFields(const SchoolList& list) {
    return Json{{"ecole", list.ecole}, {"classe", list.classe}, {"annee_scolaire", list.anneeScolaire}, {"lignes", schoolListLinesText(list.lines)}};
}

std::string schoolListTitle(const SchoolList& list) { return list.classe + " — " + list.ecole + " (" + list.anneeScolaire + ")"; }

void addToSchoolList(SchoolList& list, std::string_view codeArticle, std::string_view designation) {
    // Merges like addArticle: the first line with this exact code gains one.
    for (SchoolListLine& line : list.lines)
        if (line.codeArticle == codeArticle) {
            line.quantite += 1;
            return;
        }
    list.lines.push_back({std::string(codeArticle), std::string(designation), 1});
}

PricedSchoolList priceSchoolList(const SchoolList& list, const RecordTable& catalogue, const ArticleFinder& finder) {
    PricedSchoolList priced;
    const auto price = catalogue.column("prix_unitaire");
    for (const SchoolListLine& line : list.lines) {
        // find folds the code and may match a barcode form or a designation instead. Only a Found
        // row whose stored code_article equals the line's code exactly counts. Several, Unknown or
        // an ISBN-form hit goes to missing.
        const ArticleMatch match = finder.find(line.codeArticle);
        const bool byCode = match.kind == ArticleMatch::Kind::Found && catalogue.textOf(match.rows.front(), "code_article") == line.codeArticle;
        if (!byCode) {
            priced.missing.push_back(line.codeArticle);
            continue;
        }
        const std::size_t row = match.rows.front();
        // The designation comes from the catalogue, not from the list. The price is 0 when the
        // table has no prix_unitaire column.
        priced.lines.push_back({line.codeArticle, std::string(catalogue.textOf(row, "designation")), line.quantite,
                                price ? numericValue(catalogue, catalogue.value(row, *price)) : 0});
    }
    return priced;
}

A4Document schoolListSheet(const SchoolList& list, const std::vector<BasketLine>& priced, const Json& profile, std::string_view dateDocument) {
    const ModuleDefinition& sales = *findModuleById("module2");
    const ModuleDefinition& catalogue = *findModuleById("module1");
    const std::string currency = documentCurrency(profile);
    A4Document document;
    document.titre = "Liste scolaire " + list.classe;
    document.reference = list.classe + " · " + list.ecole + " · Année scolaire " + list.anneeScolaire;
    document.dateDocument = std::string(dateDocument);
    document.structure = profile;
    document.typeDocument = DocumentKind::Liste;
    document.signable = false;
    // The headings are the catalogue and sales modules' own field labels.
    document.entetes = {catalogue.field("code_article")->libelle, catalogue.field("designation")->libelle, sales.field("quantite")->libelle,
                        sales.field("prix_unitaire")->libelle, sales.field("montant_total")->libelle};
    document.alignements = {HorizontalAlignment::Left, HorizontalAlignment::Left, HorizontalAlignment::Right, HorizontalAlignment::Right,
                            HorizontalAlignment::Right};
    // The column widths add up to 100%.
    document.largeursColonnes = {"17%", "39%", "10%", "16%", "18%"};
    double total = 0;
    for (const BasketLine& line : priced) {
        document.lignes.push_back({line.codeArticle, line.designation, quantityText(line.quantite), formatAmount(line.prixUnitaire, currency),
                                   formatAmount(lineTotal(line), currency)});
        total += lineTotal(line);
    }
    // The count in TOTAL is the number of lines, not the sum of quantities.
    document.ligneTotaux = {"TOTAL (" + std::to_string(priced.size()) + ")", "", "", "", formatAmount(total, currency)};
    return document;
}

std::string schoolListFileName(const SchoolList& list) {
    // An empty field leaves its hyphens, as in "liste--…".
    return "liste-" + fileNamePart(list.classe) + "-" + fileNamePart(list.ecole) + "-" + fileNamePart(list.anneeScolaire) + ".pdf";
}

}  // namespace kaldeo
