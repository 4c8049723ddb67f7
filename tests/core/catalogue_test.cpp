/*
 * Tests the module catalogue and the record logic built on it: number reading, computed fields,
 * defaults for new records, indicators, module lookup, and the consistency of definitions and
 * example records. The helpers resolve modules and indicators by name. When one is absent, they
 * report a failure and hand back an empty static definition, so a test continues instead of
 * dereferencing null. Most tests are tables of cases run under SCOPED_TRACE. Values are compared
 * in serialised form, so an integer and a double with the same value count as different.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue/module_catalogue.h"

namespace kaldeo {
namespace {

const ModuleDefinition& moduleNamed(std::string_view id) {
    // A function-local static keeps the returned reference valid after the call, which a temporary
    // would not.
    static const ModuleDefinition none;
    const ModuleDefinition* found = findModuleById(id);
    if (!found) {
        ADD_FAILURE() << "no module " << id;
        return none;
    }
    return *found;
}

const Indicator& indicatorNamed(std::string_view moduleId, std::string_view libelle) {
    static const Indicator none;
    // The first indicator whose libelle matches exactly is returned.
    for (const Indicator& indicator : moduleNamed(moduleId).indicateurs)
        if (indicator.libelle == libelle) return indicator;
    ADD_FAILURE() << "no indicator " << libelle << " in " << moduleId;
    return none;
}

std::vector<Json> computedExamples(std::string_view moduleId) {
    const ModuleDefinition& module = moduleNamed(moduleId);
    // The catalogue's examples are copied because computeFields rewrites a record in place.
    std::vector<Json> records = module.exemples;
    for (Json& record : records) computeFields(module, record);
    return records;
}

// The serialised value, so that 18000 and 18000.0 are told apart: other layers write what is stored.
std::string dumped(const Json& record, std::string_view key) {
    const Json* value = member(record, key);
    // A missing key yields a placeholder, so absence shows in failure output.
    return value ? dumpJson(*value) : "<missing>";
}

std::set<std::string> keysOf(const Json& record) {
    std::set<std::string> keys;
    // Anything but an object, such as an array or null, yields an empty set, so callers need not
    // check the type first.
    if (record.is_object())
        for (auto it = record.begin(); it != record.end(); ++it) keys.insert(it.key());
    return keys;
}

// ---------------------------------------------------------------------------------------------
// Numbers read from records

TEST(NumericValue, ReadsNumbersAndNumericTextOnly) {
    struct Case {
        const char* name;
        Json record;
        double expected;
    };
    // Four hundred nines is about 10^400, beyond the largest finite double near 1.8e308, so this
    // case checks that an infinite conversion reads as 0.
    const std::string hugeDigits(400, '9');
    // The accepted text is an optional leading minus, ASCII digits and at most one '.' or ','
    // decimal separator, with whitespace around. Anything else reads as 0: a plus sign, an
    // exponent, grouped thousands, or any JSON type other than a number or such text. Worked:
    // "-3,5" gives -3.5, while "1.000,5" has two separators and gives 0, not 1000.5. "0.1" must
    // equal the literal 0.1 exactly, so the conversion has to round correctly.
    const std::vector<Case> cases = {
        {"json number", {{"v", 12.5}}, 12.5},
        {"json negative integer", {{"v", -7}}, -7},
        {"plain digits", {{"v", "42"}}, 42},
        {"surrounding spaces", {{"v", "  42 \t"}}, 42},
        {"leading zeros", {{"v", "007"}}, 7},
        {"decimal point", {{"v", "1.25"}}, 1.25},
        {"decimal comma", {{"v", "-3,5"}}, -3.5},
        {"correctly rounded tenth", {{"v", "0.1"}}, 0.1},
        {"trailing fraction zeros", {{"v", "2,500"}}, 2.5},
        {"empty text", {{"v", ""}}, 0},
        {"only spaces", {{"v", "   "}}, 0},
        {"lone minus", {{"v", "-"}}, 0},
        {"lone separator", {{"v", ","}}, 0},
        {"grouped thousands", {{"v", "1 000"}}, 0},
        {"two separators", {{"v", "1.000,5"}}, 0},
        {"plus sign", {{"v", "+5"}}, 0},
        {"double minus", {{"v", "--5"}}, 0},
        {"trailing minus", {{"v", "5-"}}, 0},
        {"exponent", {{"v", "1e3"}}, 0},
        {"trailing letters", {{"v", "12abc"}}, 0},
        {"word", {{"v", "trois"}}, 0},
        {"non-ASCII digits", {{"v", "\xEF\xBC\x91\xEF\xBC\x92"}}, 0},
        {"too large to be finite", {{"v", hugeDigits}}, 0},
        {"null", {{"v", nullptr}}, 0},
        {"true", {{"v", true}}, 0},
        {"array", {{"v", Json::array({1})}}, 0},
        {"object", {{"v", {{"n", 1}}}}, 0},
        {"missing", Json::object(), 0},
        {"record not an object", Json::array({1, 2}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_EQ on doubles is exact, so each expected value must be the very same double.
        EXPECT_EQ(numericValue(c.record, "v"), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Computed fields

TEST(ComputeFields, AppliesEachFormulaToTheRecord) {
    // Each case pairs a module's inputs with the values its formulas should yield. Stock value is
    // quantite_stock × prix_unitaire: 18 × 5200 = 93600, and 2.5 × 3 = 7.5. Unit margin is
    // prix_unitaire − prix_achat and stays negative below cost (4500 − 5000 = −500). A missing
    // sale price reads as 0, giving −5000.
    struct Case {
        const char* name;
        const char* moduleId;
        // Input fields only; numbers may be JSON numbers or text, which is read as by
        // numericValue, so garbage counts as 0.
        Json record;
        Json expected;  // computed fields only
    };
    // For module2 and module4 the cases expect montant_total = quantite × prix_unitaire floored at
    // 0, and reste_a_payer = montant_total − montant_verse floored at 0. So 3 × 6000 = 18000, less
    // 5000 leaves 13000, and a payment of 20000 leaves 0 rather than −2000. With quantity −2, the
    // total −9200 is floored to 0 first, so a payment of −1000 leaves 1000 owed.
    const std::vector<Case> cases = {
        {"sale paid in full",
         "module2",
         {{"quantite", 3}, {"prix_unitaire", 6000}, {"montant_verse", 18000}},
         {{"montant_total", 18000}, {"reste_a_payer", 0}}},
        {"sale overpaid never leaves a negative remainder",
         "module2",
         {{"quantite", 3}, {"prix_unitaire", 6000}, {"montant_verse", 20000}},
         {{"montant_total", 18000}, {"reste_a_payer", 0}}},
        {"sale partly paid",
         "module2",
         {{"quantite", 3}, {"prix_unitaire", 6000}, {"montant_verse", 5000}},
         {{"montant_total", 18000}, {"reste_a_payer", 13000}}},
        {"numbers typed as text",
         "module2",
         {{"quantite", "3"}, {"prix_unitaire", " 6000 "}, {"montant_verse", "2500,5"}},
         {{"montant_total", 18000}, {"reste_a_payer", 15499.5}}},
        {"garbage payment counts as nothing paid",
         "module2",
         {{"quantite", 3}, {"prix_unitaire", 6000}, {"montant_verse", "beaucoup"}},
         {{"montant_total", 18000}, {"reste_a_payer", 18000}}},
        {"stale computed values are replaced",
         "module2",
         {{"quantite", 1},
          {"prix_unitaire", 100},
          {"montant_verse", 0},
          {"montant_total", 999},
          {"reste_a_payer", 5}},
         {{"montant_total", 100}, {"reste_a_payer", 100}}},
        {"purchase with empty quantity",
         "module4",
         {{"quantite", ""}, {"prix_unitaire", 4600}, {"montant_verse", 0}},
         {{"montant_total", 0}, {"reste_a_payer", 0}}},
        {"negative line total is clamped before the payment is taken off",
         "module4",
         {{"quantite", -2}, {"prix_unitaire", 4600}, {"montant_verse", -1000}},
         {{"montant_total", 0}, {"reste_a_payer", 1000}}},
        {"stock value",
         "module3",
         {{"quantite_stock", 18}, {"prix_unitaire", 5200}},
         {{"valeur_stock", 93600}}},
        {"fractional result stays fractional",
         "module3",
         {{"quantite_stock", "2.5"}, {"prix_unitaire", 3}},
         {{"valeur_stock", 7.5}}},
        {"unit margin",
         "module1",
         {{"prix_achat", 5200}, {"prix_unitaire", 7000}},
         {{"marge_unitaire", 1800}}},
        {"margin below cost is negative",
         "module1",
         {{"prix_achat", 5000}, {"prix_unitaire", 4500}},
         {{"marge_unitaire", -500}}},
        {"margin without a sale price", "module1", {{"prix_achat", 5000}}, {{"marge_unitaire", -5000}}},
        {"module without computed fields", "module5", {{"montant_entree", 10}}, Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModuleDefinition& module = moduleNamed(c.moduleId);
        Json record = c.record;
        computeFields(module, record);

        // The check is strict in four ways. Each expected computed key must match in serialised
        // form, so 18000 must not come back as 18000.0. Every stored computed field of the module
        // must appear in expected, so no formula goes untested. No keys may appear beyond input
        // plus expected. Input keys not in expected must keep their serialised value, so text such
        // as "3" is not rewritten as a number.
        std::set<std::string> expectedKeys = keysOf(c.record);
        for (const std::string& key : keysOf(c.expected)) {
            EXPECT_EQ(dumped(record, key), dumped(c.expected, key)) << key;
            expectedKeys.insert(key);
        }
        for (const FieldDefinition& field : module.champs)
            if (field.type == FieldType::Calcule && !field.followsOtherRecords()) {
                EXPECT_TRUE(member(c.expected, field.cle)) << field.cle;
            }
        EXPECT_EQ(keysOf(record), expectedKeys);
        for (const std::string& key : keysOf(c.record))
            if (!member(c.expected, key)) {
                EXPECT_EQ(dumped(record, key), dumped(c.record, key)) << key;
            }
    }
}

TEST(ComputeFields, ExampleRecordsCarryConsistentTotals) {
    struct Case {
        const char* moduleId;
        const char* reference;  // value of the first column
        const char* key;
        Json expected;
    };
    // Each case names an example by the value in its first column and checks one computed field
    // after computeFields has run on all of that module's examples. With integer inputs the
    // results must stay integers, since dumped compares serialised text. For FAC-LBR-102, a total
    // of 82000 with 32000 still owed means 50000 was paid.
    const std::vector<Case> cases = {
        {"module1", "LIV-LBR-001", "marge_unitaire", 1400},
        {"module1", "LIV-LBR-004", "marge_unitaire", 5000},
        {"module2", "FAC-LBR-101", "montant_total", 18000},
        {"module2", "FAC-LBR-101", "reste_a_payer", 0},
        {"module2", "FAC-LBR-102", "montant_total", 82000},
        {"module2", "FAC-LBR-102", "reste_a_payer", 32000},
        {"module2", "FAC-LBR-103", "reste_a_payer", 0},
        {"module3", "STK-LBR-001", "valeur_stock", 391000},
        {"module3", "STK-LBR-002", "valeur_stock", 93600},
        {"module4", "ACH-LBR-201", "montant_total", 276000},
        {"module4", "ACH-LBR-201", "reste_a_payer", 76000},
        {"module4", "ACH-LBR-202", "reste_a_payer", 0},
        {"module4", "ACH-LBR-203", "montant_total", 310000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " " + c.key);
        const ModuleDefinition& module = moduleNamed(c.moduleId);
        const std::vector<Json> records = computedExamples(c.moduleId);
        auto found = std::find_if(records.begin(), records.end(), [&](const Json& record) {
            return textOr(record, module.colonnes.front()) == c.reference;
        });
        // ASSERT_NE returns from the whole test body, so a missing reference also skips every case
        // after it.
        ASSERT_NE(found, records.end());
        EXPECT_EQ(dumped(*found, c.key), dumpJson(c.expected));
    }
}

// ---------------------------------------------------------------------------------------------
// New record defaults

TEST(NewRecordDefaults, CodesAndDatesFollowTheLocalClock) {
    // The cases expect expectedCode as prefix-year-NNNN, with the year of the local clock and NNNN
    // the last four digits of the millisecond count. So 1767223800042 ends in 0042, and
    // 1772319600000 − 1 ends in 9999.
    struct Case {
        const char* name;
        const char* moduleId;
        // Milliseconds since the epoch and an offset in minutes; the cases treat local time as
        // milliseconds plus offset × 60000, so 60 is one hour ahead and −600 is ten hours behind.
        Moment now;
        const char* codeKey;
        const char* expectedCode;
        const char* dateKey;  // nullptr when the module has no date field
        // Written dd/mm/yyyy from the same local clock as the code's year, so one offset moves
        // both across a day, month or year boundary.
        const char* expectedDate;
    };
    // 1767223800042 = 2025-12-31T23:30:00.042Z, 1767229200007 = 2026-01-01T01:00:00.007Z,
    // 1709164799999 = 2024-02-28T23:59:59.999Z, 1772319600000 = 2026-02-28T23:00:00.000Z,
    // 1795943700000 = 2026-11-29T09:15:00.000Z.
    const std::vector<Case> cases = {
        {"UTC on new year's eve",
         "module1",
         {1767223800042, 0},
         "code_article",
         "ART-2025-0042",
         nullptr,
         nullptr},
        {"ahead of UTC, already the new year",
         "module2",
         {1767223800042, 60},
         "numero_facture",
         "VEN-2026-0042",
         "date_vente",
         "01/01/2026"},
        {"UTC still the old year",
         "module2",
         {1767223800042, 0},
         "numero_facture",
         "VEN-2025-0042",
         "date_vente",
         "31/12/2025"},
        {"behind UTC, still the old year",
         "module5",
         {1767229200007, -120},
         "numero_piece",
         "CAI-2025-0007",
         "date_operation",
         "31/12/2025"},
        {"UTC already the new year",
         "module4",
         {1767229200007, 0},
         "numero_achat",
         "ACH-2026-0007",
         "date_achat",
         "01/01/2026"},
        {"one minute ahead reaches a leap day",
         "module3",
         {1709164799999, 1},
         "code_stock",
         "STO-2024-9999",
         "date_maj",
         "29/02/2024"},
        {"local midnight after 28 February of a common year",
         "module3",
         {1772319600000, 60},
         "code_stock",
         "STO-2026-0000",
         "date_maj",
         "01/03/2026"},
        {"one millisecond before local midnight",
         "module2",
         {1772319600000 - 1, 60},
         "numero_facture",
         "VEN-2026-9999",
         "date_vente",
         "28/02/2026"},
        {"far behind UTC",
         "module4",
         {1795943700000, -600},
         "numero_achat",
         "ACH-2026-0000",
         "date_achat",
         "28/11/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json record = newRecordDefaults(moduleNamed(c.moduleId), c.now);
        // The "<missing>" fallback makes an absent key fail with a readable value instead of an
        // empty string.
        EXPECT_EQ(textOr(record, c.codeKey, "<missing>"), c.expectedCode);
        if (c.dateKey) {
            EXPECT_EQ(textOr(record, c.dateKey, "<missing>"), c.expectedDate);
        }
    }
}

TEST(NewRecordDefaults, FillsEveryFieldByItsType) {
    ModuleDefinition synthetic;
    // A hand-built module covers field types and rules that no catalogue module uses, each field
    // set up by index.
    synthetic.champs.resize(6);
    synthetic.champs[0].cle = "actif";
    synthetic.champs[0].type = FieldType::Booleen;
    synthetic.champs[1].cle = "taux";
    synthetic.champs[1].type = FieldType::Decimal;
    synthetic.champs[2].cle = "choix_libre";
    synthetic.champs[2].type = FieldType::Select;  // no options: nothing to preselect
    synthetic.champs[3].cle = "echeance";
    synthetic.champs[3].type = FieldType::Date;  // no rule: today all the same
    synthetic.champs[4].cle = "etat";
    synthetic.champs[4].type = FieldType::Statut;
    synthetic.champs[4].options = {"Ouvert", "Clos"};
    synthetic.champs[5].cle = "double_taux";
    synthetic.champs[5].type = FieldType::Calcule;
    // The formula takes its kind, then its operands: here taux against itself, with no third
    // operand.
    synthetic.champs[5].calcule = {Formula::Kind::Difference, "taux", "taux", {}};

    struct Case {
        const char* name;
        const ModuleDefinition* module;
        Json expected;
    };
    const Moment now{1795943700000, 60};  // 2026-11-29 10:15 local
    // The cases expect each type's default. Entered fields such as designation, prix_achat or
    // quantite get empty text rather than 0, and computed fields get 0. A Booleen gets true, a
    // Date gets today even without a rule, and a choice field gets its first option, or empty text
    // when it has none. A code field gets its generated code.
    const std::vector<Case> cases = {
        {"catalogue article",
         &moduleNamed("module1"),
         {{"code_article", "ART-2026-0000"},
          {"designation", ""},
          {"categorie", "Manuels Scolaires (Primaire/Lycée)"},
          {"niveau_format", "Primaire (CP–CM2)"},
          {"prix_achat", ""},
          {"prix_unitaire", ""},
          {"marge_unitaire", 0},
          {"editeur_marque", ""},
          {"statut", "Disponible"},
          {"observations", ""}}},
        {"counter sale",
         &moduleNamed("module2"),
         {{"numero_facture", "VEN-2026-0000"},
          {"date_vente", "29/11/2026"},
          {"profil_client", "Parent d'élève / Rentrée scolaire"},
          {"nom_client", ""},
          {"code_article", ""},
          {"quantite", ""},
          {"prix_unitaire", ""},
          {"montant_total", 0},
          {"montant_verse", ""},
          {"reste_a_payer", 0},
          {"mode_paiement", "Espèces"},
          {"statut", "Payée & Retirée"},
          {"observations", ""}}},
        {"field types no module uses yet",
         &synthetic,
         {{"actif", true},
          {"taux", ""},
          {"choix_libre", ""},
          {"echeance", "29/11/2026"},
          {"etat", "Ouvert"},
          {"double_taux", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing serialised output tells "" from 0 and an integer from a double, and fails on
        // any extra or missing key.
        EXPECT_EQ(dumpJson(newRecordDefaults(*c.module, now)), dumpJson(c.expected));
    }
}

TEST(NewRecordDefaults, EveryModuleGetsExactlyItsFields) {
    // Every catalogue module must yield exactly its own stored keys, none missing and none extra.
    for (const ModuleDefinition& module : moduleCatalogue()) {
        SCOPED_TRACE(module.id);
        std::set<std::string> fieldKeys;
        for (const FieldDefinition& field : module.champs)
            if (!field.followsOtherRecords()) fieldKeys.insert(field.cle);
        EXPECT_EQ(keysOf(newRecordDefaults(module, Moment{1795943700000, 0})), fieldKeys) << "a figure that follows other records is never stored";
    }
}

// ---------------------------------------------------------------------------------------------
// Indicators

TEST(EvaluateIndicator, CountsAndSumsOverTheGivenRecords) {
    struct Case {
        const char* name;
        const char* moduleId;
        const char* libelle;
        std::vector<Json> records;
        double expected;
    };
    // A stock alert counts a record whose status is exactly "Stock bas", or whose quantite_stock
    // is at most seuil_alerte, both read as numbers. So "9" against "10" counts, although "9"
    // sorts after "10" as text. A missing value reads 0, so an empty record (0 ≤ 0) counts, {seuil
    // 5} counts and {quantite 3} does not, giving 2.
    const char* alert = "Articles en alerte stock";
    // Sums skip only the exact status "Annulée", so "annulée", a trailing space or no status still
    // add. They run in list order without rounding, which is why the expected value is written 0.1
    // + 0.2 + 0.3 rather than 0.6. Status counts also compare texts exactly. The count of all
    // records includes empty and null entries: three in, three counted.
    const std::vector<Case> cases = {
        {"stock above threshold with a look-alike status",
         "module3",
         alert,
         {{{"statut", "Stock bas rentrée"}, {"quantite_stock", 18}, {"seuil_alerte", 10}}},
         0},
        {"stock below threshold",
         "module3",
         alert,
         {{{"statut", "Stock bas rentrée"}, {"quantite_stock", 18}, {"seuil_alerte", 25}}},
         1},
        {"stock exactly at threshold",
         "module3",
         alert,
         {{{"statut", "Disponible"}, {"quantite_stock", 10}, {"seuil_alerte", 10}}},
         1},
        {"exact low-stock status whatever the quantity",
         "module3",
         alert,
         {{{"statut", "Stock bas"}, {"quantite_stock", 100}, {"seuil_alerte", 10}}},
         1},
        {"quantities compared as numbers, not as text",
         "module3",
         alert,
         {{{"quantite_stock", "9"}, {"seuil_alerte", "10"}},
          {{"quantite_stock", "11"}, {"seuil_alerte", "10"}}},
         1},
        {"missing quantity and threshold both count as 0",
         "module3",
         alert,
         {Json::object(), {{"seuil_alerte", 5}}, {{"quantite_stock", 3}}},
         2},
        {"example stock: only the short rentrée reserve", "module3", alert, computedExamples("module3"), 1},
        {"sum leaves out only the exact cancelled status",
         "module2",
         "Total total ttc",
         {{{"statut", "Payée & Retirée"}, {"montant_total", 18000}},
          {{"statut", "Annulée"}, {"montant_total", 5000}},
          {{"statut", "annulée"}, {"montant_total", 100}},
          {{"statut", "Annulée "}, {"montant_total", 1}},
          {{"montant_total", 2}},
          {{"statut", "Acompte versé"}, {"montant_total", 250.5}}},
         18000 + 100 + 1 + 2 + 250.5},
        {"sum runs in list order and is not rounded",
         "module1",
         "Total prix achat",
         {{{"prix_achat", "0.1"}}, {{"prix_achat", 0.2}}, {{"prix_achat", 0.3}}},
         0.1 + 0.2 + 0.3},
        {"sum reads text amounts, garbage as 0",
         "module5",
         "Total entrée caisse",
         {{{"montant_entree", 184500}}, {{"montant_entree", "92000"}}, {{"montant_entree", "n/a"}}},
         276500},
        {"sum of nothing", "module3", "Valeur totale du stock", {}, 0},
        {"example sales still owed", "module2", "Reste à recouvrer", computedExamples("module2"), 32000},
        {"example purchases still owed", "module4", "Reste à recouvrer", computedExamples("module4"), 76000},
        {"example purchase prices", "module1", "Total prix achat", computedExamples("module1"),
         4600 + 5200 + 2400 + 15500},
        {"count compares status texts exactly",
         "module2",
         "Ventes & Listes (Payée & Retirée)",
         {{{"statut", "Payée & Retirée"}},
          {{"statut", "Payée & retirée"}},
          {{"statut", "Payée & Retirée "}},
          {{"statut", "Liste réservée"}},
          Json::object(),
          {{"statut", "Payée & Retirée"}}},
         2},
        {"example cash operations validated", "module5", "Caisse & Bilan (Validé)",
         computedExamples("module5"), 3},
        {"count of all records whatever they hold",
         "module5",
         "Total caisse & bilan",
         {Json::object(), {{"statut", "Annulée"}}, Json()},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An indicator label missing from the module is reported by indicatorNamed before
        // evaluation.
        EXPECT_EQ(evaluateIndicator(indicatorNamed(c.moduleId, c.libelle), c.records), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Lookup

TEST(FindModule, ByExactIdOrTable) {
    struct Case {
        const char* query;
        const char* byId;     // expected module id, nullptr when none
        const char* byTable;  // expected module id, nullptr when none
    };
    // Lookups are exact: ids match only by id and table names only by table, and a different case,
    // a leading space or the empty string finds nothing.
    const std::vector<Case> cases = {
        {"module1", "module1", nullptr},
        {"module5", "module5", nullptr},
        {"catalogue_librairie", nullptr, "module1"},
        {"ventes_librairie", nullptr, "module2"},
        {"stocks_librairie", nullptr, "module3"},
        {"achats_editeurs", nullptr, "module4"},
        {"caisse_librairie", nullptr, "module5"},
        {"module6", nullptr, nullptr},
        {"Module1", nullptr, nullptr},
        {" module1", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // Turns a missing module into a marker, so each lookup compares as a string in one
    // expectation.
    const auto idOf = [](const ModuleDefinition* module) {
        return module ? module->id : std::string("<none>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(idOf(findModuleById(c.query)), c.byId ? c.byId : "<none>");
        EXPECT_EQ(idOf(findModuleByTable(c.query)), c.byTable ? c.byTable : "<none>");
    }
    const ModuleDefinition& ventes = moduleNamed("module2");
    ASSERT_NE(ventes.field("montant_verse"), nullptr);
    EXPECT_EQ(ventes.field("montant_verse")->libelle, "Encaissé");
    // field() matches whole keys, so "montant" is not taken as a prefix of montant_verse.
    EXPECT_EQ(ventes.field("montant"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Shape of the catalogue: facts every consumer relies on, which a slip in the data would break.

bool isNumericType(FieldType type) {
    return type == FieldType::Montant || type == FieldType::Entier || type == FieldType::Decimal ||
           type == FieldType::Calcule;
}

// Field types that must carry a list of options.
bool isChoiceType(FieldType type) { return type == FieldType::Select || type == FieldType::Statut; }

TEST(Catalogue, DefinitionsAreInternallyConsistent) {
    const std::vector<ModuleDefinition>& catalogue = moduleCatalogue();
    // The catalogue holds five modules, and the check below requires ids module1 to module5 in
    // that order.
    ASSERT_EQ(catalogue.size(), 5u);
    std::set<std::string> tables, prefixes, documentIds;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const ModuleDefinition& module = catalogue[i];
        SCOPED_TRACE(module.id);
        EXPECT_EQ(module.id, "module" + std::to_string(i + 1));
        // The second member returned by insert is false when the value was already present; this
        // is how duplicates are caught here and below.
        EXPECT_TRUE(tables.insert(module.table).second) << "duplicate table";
        EXPECT_FALSE(module.nom.empty() || module.nomCourt.empty() || module.icone.empty() ||
                     module.objetCentral.empty());

        std::set<std::string> keys;
        int statusFields = 0;
        for (const FieldDefinition& field : module.champs) {
            SCOPED_TRACE(field.cle);
            EXPECT_TRUE(keys.insert(field.cle).second) << "duplicate key";
            EXPECT_FALSE(field.libelle.empty());
            if (field.type == FieldType::Statut) ++statusFields;

            // Options appear exactly on Select and Statut fields, and never twice in one field.
            EXPECT_EQ(isChoiceType(field.type), !field.options.empty());
            EXPECT_EQ(std::set<std::string>(field.options.begin(), field.options.end()).size(),
                      field.options.size());

            // A reference field must name a table, and that table must belong to another module.
            EXPECT_EQ(field.type == FieldType::Reference, !field.reference.empty());
            if (field.type == FieldType::Reference) {
                const ModuleDefinition* target = findModuleByTable(field.reference);
                EXPECT_TRUE(target && target != &module) << field.reference;
            }
            // Code prefixes must be unique across the whole catalogue, since this set is shared by
            // all modules.
            if (field.autoRule == AutoRule::Code) {
                EXPECT_EQ(field.type, FieldType::Texte);
                EXPECT_FALSE(field.prefixe.empty());
                EXPECT_TRUE(prefixes.insert(field.prefixe).second) << "shared prefix " << field.prefixe;
            }
            if (field.autoRule == AutoRule::Today) {
                EXPECT_EQ(field.type, FieldType::Date);
            }
        }
        // Exactly one Statut field per module, which statusField() must then find.
        EXPECT_EQ(statusFields, 1);
        ASSERT_NE(module.statusField(), nullptr);
        EXPECT_EQ(module.statusField()->cle, "statut");  // indicators read the status under this key

        // A formula reads only fields that are not computed themselves, so one pass suffices.
        for (const FieldDefinition& field : module.champs) {
            if (field.type != FieldType::Calcule || field.followsOtherRecords()) continue;
            SCOPED_TRACE(field.cle);
            std::vector<std::string> operands = {field.calcule.a, field.calcule.b};
            // The test reads operand c only for ProductRemainder; the other kinds are checked on a
            // and b.
            if (field.calcule.kind == Formula::Kind::ProductRemainder) operands.push_back(field.calcule.c);
            for (const std::string& operand : operands) {
                const FieldDefinition* read = module.field(operand);
                ASSERT_NE(read, nullptr) << operand;
                EXPECT_TRUE(isNumericType(read->type) && read->type != FieldType::Calcule) << operand;
            }
        }

        // Six list columns, each naming a field, and a default sort on a field in the asc or desc
        // direction.
        EXPECT_EQ(module.colonnes.size(), 6u);
        for (const std::string& column : module.colonnes) EXPECT_NE(module.field(column), nullptr) << column;
        EXPECT_NE(module.field(module.triDefaut.colonne), nullptr);
        EXPECT_TRUE(module.triDefaut.sens == "asc" || module.triDefaut.sens == "desc");

        for (const Indicator& indicator : module.indicateurs) {
            SCOPED_TRACE(indicator.libelle);
            const bool isSum = indicator.kind == Indicator::Kind::SumExceptCancelled;
            // estMontant marks just the indicators whose value is an amount: sums and stock value.
            EXPECT_EQ(indicator.estMontant, isSum || indicator.kind == Indicator::Kind::StockValue);
            if (isSum) {
                const FieldDefinition* summed = module.field(indicator.champ);
                ASSERT_NE(summed, nullptr) << indicator.champ;
                EXPECT_TRUE(isNumericType(summed->type));
            }
            // A status count must name one of the module's status options, or it could never
            // match.
            if (indicator.kind == Indicator::Kind::CountWithStatus) {
                const auto& options = module.statusField()->options;
                EXPECT_NE(std::find(options.begin(), options.end(), indicator.statut), options.end());
            }
            if (indicator.kind == Indicator::Kind::StockAlert) {
                EXPECT_NE(module.field("quantite_stock"), nullptr);
                EXPECT_NE(module.field("seuil_alerte"), nullptr);
            }
        }

        // Each module has one signable A4 document whose id is unique across the catalogue.
        ASSERT_EQ(module.documents.size(), 1u);
        EXPECT_FALSE(module.documents[0].id.empty() || module.documents[0].nom.empty());
        EXPECT_EQ(module.documents[0].format, "A4");
        EXPECT_TRUE(module.documents[0].signable);
        EXPECT_TRUE(documentIds.insert(module.documents[0].id).second) << "duplicate document id";
    }
}

// Checks the shape only: the day must be 1–31 and the month 1–12, so day 31 passes in any month.
// stoi runs only after every position is known to be a digit.
bool isDdMmYyyy(const std::string& text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int day = std::stoi(text.substr(0, 2)), month = std::stoi(text.substr(3, 2));
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

TEST(Catalogue, ExamplesFitTheirModules) {
    // Example counts per module, in catalogue order.
    const std::vector<std::size_t> expectedCounts = {4, 3, 3, 3, 3};
    const std::vector<ModuleDefinition>& catalogue = moduleCatalogue();
    ASSERT_EQ(catalogue.size(), expectedCounts.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const ModuleDefinition& module = catalogue[i];
        SCOPED_TRACE(module.id);
        EXPECT_EQ(module.exemples.size(), expectedCounts[i]);

        // Examples hold every field except computed ones, which computeFields fills in.
        std::set<std::string> enteredKeys;
        for (const FieldDefinition& field : module.champs)
            if (field.type != FieldType::Calcule) enteredKeys.insert(field.cle);

        std::set<std::string> identifiers;
        for (const Json& example : module.exemples) {
            const std::string identifier = textOr(example, module.colonnes.front());
            SCOPED_TRACE(identifier);
            // The first column serves as an identifier, so it must differ between the examples of
            // a module.
            EXPECT_TRUE(identifiers.insert(identifier).second) << "duplicate first column";
            EXPECT_EQ(keysOf(example), enteredKeys);

            for (const FieldDefinition& field : module.champs) {
                const Json* value = member(example, field.cle);
                if (!value) continue;
                SCOPED_TRACE(field.cle);
                // Numeric fields must be stored as JSON numbers in the examples, not as numeric
                // text.
                if (isNumericType(field.type)) {
                    EXPECT_TRUE(value->is_number());
                    continue;
                }
                // Every other field must read as text.
                const auto text = textAt(example, field.cle);
                ASSERT_TRUE(text.has_value());
                if (isChoiceType(field.type)) {
                    EXPECT_NE(std::find(field.options.begin(), field.options.end(), *text),
                              field.options.end());
                }
                if (field.type == FieldType::Date) {
                    EXPECT_TRUE(isDdMmYyyy(*text)) << *text;
                }
                if (field.type == FieldType::Reference) {
                    // A reference holds the first column of a record of the referenced table.
                    const ModuleDefinition* target = findModuleByTable(field.reference);
                    ASSERT_NE(target, nullptr);
                    // The referenced value must match the first column of one of the target
                    // module's examples, so the examples link across modules.
                    const bool known = std::any_of(
                        target->exemples.begin(), target->exemples.end(),
                        [&](const Json& other) { return textOr(other, target->colonnes.front()) == *text; });
                    EXPECT_TRUE(known) << *text;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kaldeo
