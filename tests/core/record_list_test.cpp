/*
 * Tests the record list. SearchIndex::build turns each row into folded search text, and filterRows
 * narrows a list of candidate rows by search, exact status and exact ticket number, keeping the
 * candidates' order. sortRows orders rows by how the module types the column. indicatorValue and
 * evaluateIndicator compute a module's indicators, alongside helpers for amount fields, badge
 * colours and display labels. Rows are indexes into a RecordTable built from JSON by tableOf, so
 * results are read back as ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/record_list.h"
#include "tests/core/record_table_of.h"

using namespace kaldeo;
using kaldeo::testing::tableOf;

namespace {

// Looks the module up in the catalogue by id and dereferences the result.
const ModuleDefinition& module(std::string_view id) { return *findModuleById(id); }

// The identity list 0 … n − 1: every row, in table order.
std::vector<std::size_t> allRows(const RecordTable& table) {
    std::vector<std::size_t> rows(table.size());
    for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = row;
    return rows;
}

// Turns row indexes into their id texts so that expectations can name records.
std::vector<std::string> idsOf(const RecordTable& table, const std::vector<std::size_t>& rows) {
    std::vector<std::string> ids;
    for (std::size_t row : rows) ids.emplace_back(table.textOf(row, "id"));
    return ids;
}

// Sales as the store gives them, latest modified first.
const char* const kSales = R"([
  {"id": "v1", "numero_facture": "FAC-LBR-101", "date_vente": "29/11/2026", "profil_client": "Parent d'élève / Rentrée scolaire",
   "nom_client": "Famille Mbemba", "quantite": 3, "prix_unitaire": 6000, "montant_total": 18000, "statut": "Payée & Retirée",
   "observations": "Manuels plastifiés", "modifie_le": "2026-11-30T09:41:07.512Z", "est_exemple": false},
  {"id": "v2", "numero_facture": "FAC-LBR-102", "date_vente": "28/11/2026", "profil_client": "Bureau / Entreprise / Administration",
   "nom_client": "Cabinet Étoile", "quantite": 12, "prix_unitaire": 1.5, "montant_total": "12000", "statut": "Facture bureau à terme",
   "observations": null, "modifie_le": "2026-11-29T17:02:55.000Z", "est_exemple": false},
  {"id": "v3", "numero_facture": "FAC-LBR-103", "date_vente": "01/12/2026", "profil_client": "Établissement scolaire",
   "nom_client": "collège Les Palmiers", "quantite": 2, "statut": "Payée & Retirée", "modifie_le": "2026-11-28T08:00:00.000Z",
   "est_exemple": false},
  {"id": "v4", "numero_facture": "FAC-LBR-104", "date_vente": "15/01/2025", "profil_client": "Lecteur / Client comptoir",
   "nom_client": "Collège Saint-Jean", "quantite": 12, "prix_unitaire": 100000, "montant_total": 100000, "statut": "Acompte versé",
   "modifie_le": "2025-01-15T10:00:00.000Z", "est_exemple": false}
])";

}  // namespace

TEST(RecordList, SearchFoldsAccentsAndCaseAndReadsEveryValue) {
    const RecordTable table = tableOf(kSales);
    // The index is built once and serves every case; filterRows reads it by row index.
    const SearchIndex index = SearchIndex::build(table);
    struct Case {
        const char* search;
        std::vector<std::string> ids;
    };
    // The search is trimmed, stripped of accents and lower-cased before matching. Every value of
    // the record takes part, ids, timestamps and booleans included, and an empty search keeps all
    // candidates.
    const Case cases[] = {
        {"etabl", {"v3"}},
        {"Etabl", {"v3"}},
        {"ÉTABL", {"v3"}},
        {"  établissement  ", {"v3"}},
        {"", {"v1", "v2", "v3", "v4"}},
        {"v2", {"v2"}},                          // ids take part
        {"2026-11-29T17:02", {"v2"}},            // so do timestamps
        {"18000", {"v1"}},                       // numbers as String writes them
        {"1.5", {"v2"}},
        {"false", {"v1", "v2", "v3", "v4"}},     // booleans too
        {"retiree manuels", {"v1"}},             // values are joined with spaces
        {"null", {}},                            // null gives no text
        {"etoile", {"v2"}},
        {"xyz", {}},
    };
    for (const Case& c : cases) {
        ListQuery query;
        query.recherche = c.search;
        // Candidates are all rows in table order, so the expected ids follow that order.
        EXPECT_EQ(idsOf(table, filterRows(module("module2"), table, index, allRows(table), query)), c.ids) << c.search;
    }
}

TEST(RecordList, NumbersAndNestedValuesAreSearchedAsJavaScriptWritesThem) {
    const RecordTable table = tableOf(R"([{"n": 1e21}, {"n": 0.000001}, {"n": 1.5e-7}, {"n": -0.5}, {"n": 18000.0},
                                          {"n": 123456789.125}, {"n": ["a", null, 2]}, {"n": {"x": 1}}])");
    const SearchIndex index = SearchIndex::build(table);
    // Texts follow JavaScript's String(): 1e21 gives "1e+21", 1e-6 stays decimal, 1.5e-7 turns
    // exponential and 18000.0 gives "18000". Arrays join their items with commas, null giving
    // nothing, and an object gives "[object Object]", folded to lower case.
    const char* const texts[] = {"1e+21", "0.000001", "1.5e-7", "-0.5", "18000", "123456789.125", "a,,2", "[object object]"};
    for (std::size_t row = 0; row < table.size(); ++row) {
        EXPECT_TRUE(index.matches(row, texts[row])) << texts[row];
        // A trailing space makes the match fail, so the row's text ends right after the value.
        EXPECT_FALSE(index.matches(row, std::string(texts[row]) + " ")) << texts[row];  // the whole text, nothing after
    }
    // The float's source form "18000.0" never appears in the text.
    EXPECT_FALSE(index.matches(4, "18000.0"));
}

TEST(RecordList, StatusFilterKeepsExactStatusesInCandidateOrder) {
    const RecordTable table = tableOf(kSales);
    const SearchIndex index = SearchIndex::build(table);
    // A copy of module2 without its Statut field, showing that the status filter needs such a
    // field to apply.
    ModuleDefinition withoutStatus = module("module2");
    std::erase_if(withoutStatus.champs, [](const FieldDefinition& field) { return field.type == FieldType::Statut; });
    struct Case {
        const ModuleDefinition* module;
        const char* status;
        const char* search;
        std::vector<std::string> ids;
    };
    // Candidates come in reverse order {3, 2, 1, 0}, and the results keep it. The status must
    // match exactly, case included, so "retirée" in lower case finds nothing. Status and search
    // combine.
    const Case cases[] = {
        {&module("module2"), "TOUS", "", {"v4", "v3", "v2", "v1"}},
        {&module("module2"), "Payée & Retirée", "", {"v3", "v1"}},
        {&module("module2"), "Payée & retirée", "", {}},
        {&module("module2"), "Payée & Retirée", "mbemba", {"v1"}},
        {&withoutStatus, "Payée & Retirée", "", {"v4", "v3", "v2", "v1"}},  // no status field, no status filter
    };
    for (const Case& c : cases) {
        ListQuery query;
        // "TOUS" stands for no filter, so statut stays unset.
        if (std::string_view(c.status) != "TOUS") query.statut = c.status;
        query.recherche = c.search;
        EXPECT_EQ(idsOf(table, filterRows(*c.module, table, index, {3, 2, 1, 0}, query)), c.ids) << c.status << " / " << c.search;
    }
}

TEST(RecordList, ATicketKeepsExactlyItsLines) {
    const RecordTable table = tableOf(R"([
        {"id": "l1", "numero_facture": "VEN-2026-0001", "nom_client": "Famille Okemba", "code_article": "CAH-200"},
        {"id": "l2", "numero_facture": "VEN-2026-0001", "nom_client": "Famille Okemba", "code_article": "STY-01"},
        {"id": "l3", "numero_facture": "VEN-2026-00011", "nom_client": "Famille Okemba", "code_article": "CAH-200"},
        {"id": "l4", "nom_client": "Sans numéro"},
        {"id": "l5", "numero_facture": 1}])");
    const SearchIndex index = SearchIndex::build(table);
    struct Case { const char* ticket; const char* search; std::vector<std::string> ids; };
    // The ticket must equal numero_facture exactly: "…0001" does not pick "…00011", lower case
    // finds nothing and a numeric 1 is not the text "1". Records without a number drop out once a
    // ticket is set, and an empty ticket filters nothing.
    const Case cases[] = {
        {"VEN-2026-0001", "", {"l1", "l2"}},
        {"VEN-2026-00011", "", {"l3"}},
        {"VEN-2026-0001", "cah", {"l1"}},
        {"ven-2026-0001", "", {}},
        {"1", "", {}},  // a number is not a ticket's text
        {"", "", {"l1", "l2", "l3", "l4", "l5"}},
    };
    for (const Case& c : cases) {
        ListQuery query;
        query.ticket = c.ticket;
        query.recherche = c.search;
        EXPECT_EQ(idsOf(table, filterRows(module("module2"), table, index, {0, 1, 2, 3, 4}, query)), c.ids) << c.ticket << " / " << c.search;
    }
}

TEST(RecordList, SortsByTheColumnsKind) {
    const RecordTable sales = tableOf(kSales);
    const RecordTable catalogue = tableOf(R"([{"id": "a", "marge_unitaire": 10, "designation": "Zèbre"},
                                             {"id": "b", "marge_unitaire": 2, "designation": "école"},
                                             {"id": "c", "marge_unitaire": -5, "designation": "zebre"},
                                             {"id": "d", "designation": "Ecoles"},
                                             {"id": "e", "marge_unitaire": 2, "designation": "eau"}])");
    struct Case {
        const char* moduleId;
        const RecordTable* table;
        const char* column;
        bool ascending;
        std::vector<std::string> ids;
    };
    // Dates in dd/mm/yyyy compare by year, month, then day. Amounts read numeric text as numbers
    // and missing as 0, so montant_total gives v3 0 < v2 12000 < v1 18000 < v4 100000. Ties keep
    // incoming order both ways: quantite ties v2 and v4, statut ties v1 and v3, so descending is
    // not ascending reversed. Under French collation, letters outrank case and accents: "collège
    // L…" precedes "Collège S…", and unaccented "zebre" precedes "Zèbre". ISO timestamps in
    // modifie_le sort in time order as text.
    const Case cases[] = {
        // dates compare day last: 28/11 before 29/11, across months and years
        {"module2", &sales, "date_vente", true, {"v4", "v2", "v1", "v3"}},
        {"module2", &sales, "date_vente", false, {"v3", "v1", "v2", "v4"}},
        // a computed total is an amount: numeric text read as a number, missing as 0
        {"module2", &sales, "montant_total", true, {"v3", "v2", "v1", "v4"}},
        {"module2", &sales, "prix_unitaire", false, {"v4", "v1", "v2", "v3"}},
        // whole numbers, ties in the incoming order both ways
        {"module2", &sales, "quantite", true, {"v3", "v1", "v2", "v4"}},
        {"module2", &sales, "quantite", false, {"v2", "v4", "v1", "v3"}},
        {"module2", &sales, "statut", true, {"v4", "v2", "v1", "v3"}},
        {"module2", &sales, "statut", false, {"v1", "v3", "v2", "v4"}},
        // text in French collation
        {"module2", &sales, "nom_client", true, {"v2", "v3", "v4", "v1"}},
        {"module1", &catalogue, "designation", true, {"e", "b", "d", "c", "a"}},
        // a computed margin is an amount: -5 < missing (0) < 2 = 2 < 10, not the text order "-5" < "10" < "2"
        {"module1", &catalogue, "marge_unitaire", true, {"c", "d", "b", "e", "a"}},
        // a key that is no field compares as text
        {"module2", &sales, "modifie_le", true, {"v4", "v3", "v2", "v1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> rows = allRows(*c.table);
        // sortRows reorders the vector of row indexes in place.
        sortRows(module(c.moduleId), *c.table, rows, c.column, c.ascending ? SortDirection::Ascending : SortDirection::Descending);
        EXPECT_EQ(idsOf(*c.table, rows), c.ids) << c.column << (c.ascending ? " asc" : " desc");
    }
}

TEST(RecordList, SortKeepsTheIncomingOrderOfEqualValuesBothWays) {
    // Sixty rows in three groups of equal values, enough for a sort that is not stable to shuffle
    // them; each column orders the groups 0, 1, 2.
    const char* const names[] = {"Bakala", "Ngoma", "Samba"};
    // The three dates cross a month and a year boundary, so only a date comparison, not text
    // order, yields groups 0, 1, 2.
    const char* const dates[] = {"30/11/2026", "01/12/2026", "15/01/2027"};
    std::string json = "[";
    for (int i = 0; i < 60; ++i) {
        if (i > 0) json += ',';
        json += R"({"quantite": )" + std::to_string(i % 3);
        json += R"(, "nom_client": ")" + std::string(names[i % 3]);
        json += R"(", "date_vente": ")" + std::string(dates[i % 3]) + R"("})";
    }
    const RecordTable table = tableOf(json + "]");
    for (bool ascending : {true, false}) {
        std::vector<std::size_t> expected;
        // In both directions each group keeps its rows in ascending index order; a reversed
        // ascending result would fail.
        for (int group : ascending ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 1, 0})
            for (std::size_t row = 0; row < 60; ++row)
                if (static_cast<int>(row % 3) == group) expected.push_back(row);
        for (const char* column : {"quantite", "nom_client", "date_vente"}) {
            std::vector<std::size_t> rows = allRows(table);
            sortRows(module("module2"), table, rows, column, ascending ? SortDirection::Ascending : SortDirection::Descending);
            EXPECT_EQ(rows, expected) << column << (ascending ? " asc" : " desc");
        }
    }
}

TEST(RecordList, IndicatorsLeaveExamplesOutUnlessOnlyExamplesAreVisible) {
    const std::string examples = R"({"id": "ex-1", "montant_total": 18000, "reste_a_payer": 0, "statut": "Payée & Retirée", "est_exemple": true},
        {"id": "ex-2", "montant_total": 82000, "reste_a_payer": 32000, "statut": "Facture bureau à terme", "est_exemple": true})";
    const RecordTable onlyExamples = tableOf("[" + examples + "]");
    const RecordTable withReal = tableOf("[" + examples + R"(, {"id": "r", "montant_total": 5000, "reste_a_payer": 1000,
        "statut": "Acompte versé", "est_exemple": false}, {"id": "x", "montant_total": 7000, "statut": "Annulée"}])");
    const auto& indicators = module("module2").indicateurs;  // total ttc, reste, count paid, count all
    struct Case {
        const char* name;
        const RecordTable* table;
        std::vector<std::size_t> visible;
        std::vector<double> values;
    };
    // With only examples visible, they count: 18 000 + 82 000 = 100 000 total, 32 000 left, one
    // paid, two records. Once a real record is visible, the examples drop out: the total is 5 000
    // because the cancelled x is left out of it, while the record count of 2 includes x. Hiding
    // the real rows brings the examples back, and nothing visible gives zeros.
    const Case cases[] = {
        {"only examples", &onlyExamples, {0, 1}, {100000, 32000, 1, 2}},
        {"real records", &withReal, {0, 1, 2, 3}, {5000, 1000, 0, 2}},
        {"examples filtered out of sight", &withReal, {0, 1}, {100000, 32000, 1, 2}},
        {"nothing visible", &withReal, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < indicators.size(); ++i)
            EXPECT_EQ(indicatorValue(indicators[i], *c.table, c.visible), c.values[i]) << c.name << " / " << indicators[i].libelle;
}

TEST(RecordList, TableRowsAndJsonRecordsGiveTheSameIndicators) {
    // Awkward values are deliberate: a decimal comma in "1,5", numeric text "4", the text "n/a" as
    // a threshold, a number as status and a boolean as value.
    const RecordTable table = tableOf(R"([{"statut": "Stock bas", "quantite_stock": 50, "seuil_alerte": 5, "valeur_stock": "1,5"},
        {"statut": "Disponible", "quantite_stock": "4", "seuil_alerte": 5, "valeur_stock": 300},
        {"statut": "Annulée", "quantite_stock": 9, "seuil_alerte": "n/a", "valeur_stock": 1000},
        {"statut": 7, "valeur_stock": true}])");
    std::vector<Json> records;
    for (std::size_t row = 0; row < table.size(); ++row) records.push_back(table.record(row));
    // Every indicator of every catalogue module must give the same result from table rows as from
    // JSON records.
    for (const ModuleDefinition& definition : moduleCatalogue())
        for (const Indicator& indicator : definition.indicateurs)
            EXPECT_EQ(evaluateIndicator(indicator, table, allRows(table)), evaluateIndicator(indicator, records)) << indicator.libelle;
}

TEST(RecordList, MoneyFieldsAreMontantAndComputedTotalsRemaindersValuesCostsTakingsAndMargins) {
    struct Case { const char* key; FieldType type; bool money; };
    // A Montant field is money whatever its key. A computed field is money only for the keys
    // marked true here, so a computed daily average is not. The type still matters: a text field
    // keyed montant_note and a decimal marge_pct are not money.
    const Case cases[] = {
        {"prix_unitaire", FieldType::Montant, true},   {"montant_total", FieldType::Calcule, true},
        {"reste_a_payer", FieldType::Calcule, true},   {"valeur_stock", FieldType::Calcule, true},
        {"cout_revient", FieldType::Calcule, true},    {"recette_jour", FieldType::Calcule, true},
        {"marge_unitaire", FieldType::Calcule, true},  {"quantite", FieldType::Entier, false},
        {"moyenne_jour", FieldType::Calcule, false},   {"montant_note", FieldType::Texte, false},
        {"marge_pct", FieldType::Decimal, false},
    };
    for (const Case& c : cases) {
        FieldDefinition field;
        field.cle = c.key;
        field.type = c.type;
        EXPECT_EQ(isAmountField(field), c.money) << c.key;
    }
    // The catalogue's own margin is one of them.
    EXPECT_TRUE(isAmountField(*module("module1").field("marge_unitaire")));
}

TEST(RecordList, StatusBadgeColours) {
    // Green is for paid or validated, amber for waiting or low stock, red for cancelled, grey for
    // archived, and blue for everything else, empty text included. The upper-case
    // paid-then-cancelled status comes out green: upper case still matches, and the paid rule is
    // tried before the cancelled one.
    const std::pair<const char*, const char*> cases[] = {
        {"Payée & Retirée", "#15803D"},        {"Facture bureau à terme", "#15803D"}, {"Payé comptant", "#15803D"},
        {"Validé", "#15803D"},                 {"Stock bas rentrée", "#B45309"},      {"En attente", "#B45309"},
        {"Annulée", "#DC2626"},                {"Archivé", "#6B7280"},                {"Liste réservée", "#2563EB"},
        {"Acompte versé", "#2563EB"},          {"Crédit éditeur", "#2563EB"},         {"Disponible", "#2563EB"},
        {"Best-seller rentrée", "#2563EB"},    {"Sur commande", "#2563EB"},           {"Épuisé éditeur", "#2563EB"},
        {"Urgent à réassortir", "#2563EB"},    {"Rupture", "#2563EB"},                {"Justificatif manquant", "#2563EB"},
        {"PAYÉ PUIS ANNULÉ", "#15803D"},       // the first rule that matches wins
        {"", "#2563EB"},
    };
    for (const auto& [status, colour] : cases) EXPECT_EQ(statusBadgeColour(status), colour) << status;
}

TEST(RecordList, DisplayLabels) {
    struct Case {
        const char* record;
        const char* fromJson;
        const char* fromTable;
    };
    // designation comes first, then libelle when designation is blank, then numero written as
    // text. Sales, purchases and cash records take numero_facture, numero_achat or numero_piece
    // over codes and id. An empty number and a null code are skipped, and reference_x wins over
    // code_y and nom. Without any of these the id is used, and with no id the label is empty.
    const Case cases[] = {
        {R"({"code_article": "LIV-LBR-001", "designation": "Manuel CIAM", "id": "c1"})", "Manuel CIAM", "Manuel CIAM"},
        {R"({"designation": "  ", "libelle": "Course transport", "id": "k1"})", "Course transport", "Course transport"},
        {R"({"numero": 42, "id": "n1"})", "42", "42"},
        // A sale, a purchase and a cash record go by their number, not by the code they cite nor by their id.
        {R"({"code_article": "LIV-LBR-001", "id": "v1", "numero_facture": "FAC-LBR-101"})", "FAC-LBR-101", "FAC-LBR-101"},
        {R"({"code_stock": "STO-1", "id": "a1", "numero_achat": "ACH-7"})", "ACH-7", "ACH-7"},
        {R"({"id": "k2", "libelle_operation": "Achat craies", "numero_piece": "CAI-3"})", "CAI-3", "CAI-3"},
        {R"({"numero_facture": "", "code_article": null, "reference_x": "R-9", "code_y": "C-1", "nom": "x"})", "R-9", "R-9"},
        {R"({"nom_client": "Famille Mbemba", "id": "z9"})", "z9", "z9"},
        {R"({"nom_client": "Famille Mbemba"})", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordDisplayLabel(*parseJson(c.record)), c.fromJson) << c.record;
        // The same record read from a one-row table must give the same label as the parsed JSON.
        const RecordTable table = tableOf(std::string("[") + c.record + "]");
        EXPECT_EQ(recordDisplayLabel(table, 0), c.fromTable) << c.record;
    }
}
