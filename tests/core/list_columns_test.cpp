/*
 * Tests how list columns are sized. shownWholeInList decides from a field's type and key whether
 * its column is shown whole. listColumnWidths gives each remaining text column of a catalogue
 * module a percentage share. holdsOnlyShortTexts reads a column's values one at a time and treats
 * it as whole only while every value is short.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/list_columns.h"

using namespace kaldeo;

namespace {

// Only the key and type are set, and every other member keeps its default.
FieldDefinition makeField(std::string cle, FieldType type) {
    FieldDefinition field;
    field.cle = std::move(cle);
    field.type = type;
    return field;
}

}  // namespace

TEST(ListColumns, NumbersAmountsDatesCodesAndStatusesAreShownWhole) {
    struct Case { const char* key; FieldType type; bool whole; };
    // Every type except Texte, Reference and Select is shown whole whatever its key. A Texte is
    // shown whole only for code-like keys such as numero_facture, code or ref_client.
    const Case cases[] = {
        {"prix_unitaire", FieldType::Montant, true},  {"marge_unitaire", FieldType::Calcule, true},
        {"quantite", FieldType::Entier, true},        {"taux", FieldType::Decimal, true},
        {"date_vente", FieldType::Date, true},        {"statut", FieldType::Statut, true},
        {"numero_facture", FieldType::Texte, true},   {"code", FieldType::Texte, true},
        {"ref_client", FieldType::Texte, true},       {"nom_client", FieldType::Texte, false},
        {"codex", FieldType::Texte, false},           // a code is the whole key or its first segment
        {"code_article", FieldType::Reference, false},  // a picked record shows its title, not a code
        {"categorie", FieldType::Select, false},
    };
    for (const Case& c : cases) EXPECT_EQ(shownWholeInList(makeField(c.key, c.type)), c.whole) << c.key;
}

TEST(ListColumns, TextColumnsShareTheRoomLeftByTheirWidthClass) {
    // {whole, share} per list column of each module of the catalogue.
    using Widths = std::vector<std::pair<bool, int>>;
    // In each module, the shares of the text columns add up to 100: 57+43, 33+45+22, 100 and
    // 60+40.
    const std::pair<const char*, Widths> cases[] = {
        {"module1", {{true, 0}, {false, 57}, {false, 43}, {true, 0}, {true, 0}, {true, 0}}},
        // Type client (long options) 30, client name 40, picked article 20.
        {"module2", {{true, 0}, {true, 0}, {false, 33}, {false, 45}, {false, 22}, {true, 0}}},
        {"module3", {{true, 0}, {false, 100}, {true, 0}, {true, 0}, {true, 0}, {true, 0}}},
        {"module4", {{true, 0}, {true, 0}, {false, 60}, {false, 40}, {true, 0}, {true, 0}}},
        {"module5", {{true, 0}, {true, 0}, {false, 33}, {false, 45}, {false, 22}, {true, 0}}},
    };
    for (const auto& [moduleId, expected] : cases) {
        const ModuleDefinition& module = *findModuleById(moduleId);
        std::vector<const FieldDefinition*> columns;
        // Columns follow the module's colonnes order, so the expected pairs are positional.
        for (const std::string& key : module.colonnes) columns.push_back(module.field(key));
        Widths widths;
        for (const ListColumnWidth& width : listColumnWidths(columns)) widths.emplace_back(width.entier, width.pourcentage);
        EXPECT_EQ(widths, expected) << moduleId;
    }
}

TEST(ListColumns, ATextColumnOfShortValuesIsShownWholeLikeACode) {
    struct Case { std::vector<std::string_view> texts; bool whole; std::size_t looked; };
    const Case cases[] = {
        {{"LIV-LBR-001", "LIV-LBR-004", "VEN-2026-0412"}, true, 3},  // codes picked from another list
        {{"Espèces", "Wave", ""}, true, 3},
        {{"LIV-LBR-001", "Pack 10 Cahiers 200 Pages Grand Format", "LIV-LBR-002"}, false, 2},  // the first long text decides
        {{"MMMMMMMMMM"}, false, 1},  // ten wide capitals: 9.2 em
        {{}, true, 0},
    };
    for (const Case& c : cases) {
        std::size_t looked = 0;
        // The counter shows that reading stops at the first long text: the mixed case reads two of
        // its three values. An empty column is whole after no reads.
        const bool whole = holdsOnlyShortTexts(c.texts.size(), [&](std::size_t i) {
            ++looked;
            return c.texts[i];
        });
        EXPECT_EQ(whole, c.whole) << ::testing::PrintToString(c.texts);
        EXPECT_EQ(looked, c.looked) << ::testing::PrintToString(c.texts);
    }
}
