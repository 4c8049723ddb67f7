/*
 * Checks the alignment settings of document tables. It covers the default horizontal alignment
 * taken from a column key and field type, and the reading and writing of per-module settings held
 * together in one JSON text. It also covers the order in which a cell's alignment is resolved.
 * Settings are values: setColumnAlignment, setCellAlignment and setDensity each return new
 * settings. storeModuleAlignment and resetModuleAlignment return both the new text and the
 * settings. readModuleAlignment falls back to default settings whenever the text or the module
 * entry cannot be used.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/documents/table_alignment.h"

using namespace kaldeo;

namespace {

using H = HorizontalAlignment;
using V = VerticalAlignment;

}  // namespace

// The list columns of every module, then the columns a landscape register adds.
TEST(TableAlignment, DefaultHorizontalAlignmentOfEveryModuleColumn) {
    struct Case { const char* module; const char* key; H expected; };
    const Case cases[] = {
        {"module1", "code_article", H::Center}, {"module1", "designation", H::Left}, {"module1", "categorie", H::Left},
        {"module1", "prix_achat", H::Right}, {"module1", "prix_unitaire", H::Right}, {"module1", "marge_unitaire", H::Left},
        {"module1", "niveau_format", H::Left}, {"module1", "editeur_marque", H::Left}, {"module1", "statut", H::Center},
        {"module2", "numero_facture", H::Center}, {"module2", "date_vente", H::Center}, {"module2", "profil_client", H::Left},
        {"module2", "nom_client", H::Left}, {"module2", "code_article", H::Center}, {"module2", "quantite", H::Right},
        {"module2", "prix_unitaire", H::Right}, {"module2", "montant_total", H::Right}, {"module2", "montant_verse", H::Right},
        {"module3", "code_stock", H::Center}, {"module3", "designation", H::Left}, {"module3", "rayon", H::Left},
        {"module3", "quantite_stock", H::Right}, {"module3", "seuil_alerte", H::Right}, {"module3", "prix_unitaire", H::Right},
        {"module3", "unite", H::Left}, {"module3", "valeur_stock", H::Right}, {"module3", "date_maj", H::Center},
        {"module4", "numero_achat", H::Center}, {"module4", "date_achat", H::Center}, {"module4", "fournisseur", H::Left},
        {"module4", "code_stock", H::Center}, {"module4", "quantite", H::Right}, {"module4", "montant_total", H::Right},
        {"module4", "telephone", H::Left}, {"module4", "prix_unitaire", H::Right}, {"module4", "montant_verse", H::Right},
        {"module5", "numero_piece", H::Center}, {"module5", "date_operation", H::Center}, {"module5", "type_operation", H::Left},
        {"module5", "libelle_operation", H::Left}, {"module5", "mode_paiement", H::Left}, {"module5", "montant_entree", H::Right},
        {"module5", "montant_sortie", H::Right}, {"module5", "statut", H::Center},
    };
    for (const Case& c : cases) {
        // The result of findModuleById is dereferenced without a check, so every module id listed
        // must exist in the catalogue; only the field is asserted.
        const FieldDefinition* field = findModuleById(c.module)->field(c.key);
        ASSERT_NE(field, nullptr) << c.module << " " << c.key;
        // The default is computed from the key and the field type alone. For example, code_article
        // is centred in both module1 and module2.
        EXPECT_EQ(defaultHorizontalAlignment(c.key, field->type), c.expected) << c.module << " " << c.key;
    }
}

TEST(TableAlignment, DefaultHorizontalAlignmentFromKeyWordsAndTypes) {
    using T = FieldType;
    struct Case { const char* key; T type; H expected; };
    // These pairs show the order of the rules. Some number words such as nb_ and note count as
    // Right only on calculated fields. An amount word wins over a date or select type. A leading
    // code, ref, matricule or id gives Center, even with spaces or capitals around it. Yet
    // "ID-client" is centred while id_client, idee and client_id stay left. Select, date and
    // status types otherwise centre, a boolean stays left, and decimals and integers go right.
    const Case cases[] = {
        {"nb_eleves", T::Calcule, H::Right},     {"nb_eleves", T::Texte, H::Left},        // calculated fields have more words
        {"Note_Finale", T::Calcule, H::Right},   {"note", T::Texte, H::Left},
        {"frais_port", T::Select, H::Right},     {"date_versement", T::Date, H::Right},   // amounts before dates
        {"  Code_Client ", T::Texte, H::Center}, {"ref", T::Texte, H::Center},            {"matricule_x", T::Texte, H::Center},
        {"id", T::Texte, H::Center},             {"ID-client", T::Texte, H::Center},      {"id_client", T::Texte, H::Left},
        {"idee", T::Texte, H::Left},             {"client_id", T::Texte, H::Left},        {"etat_stock", T::Select, H::Center},
        {"livraison", T::Date, H::Center},       {"avis", T::Statut, H::Center},          {"libelle", T::Booleen, H::Left},
        {"poids", T::Decimal, H::Right},         {"rang", T::Entier, H::Right},
    };
    for (const Case& c : cases) EXPECT_EQ(defaultHorizontalAlignment(c.key, c.type), c.expected) << "'" << c.key << "'";
}

TEST(TableAlignment, StoredSettingsAreNormalisedModuleByModuleAndEntryByEntry) {
    // The stored text mixes usable and unusable values: the unknown density "large", an unknown
    // key, and column h values that are an unknown word or a number. It also has a column given as
    // a string, the unknown v value "bas" and an empty cell entry.
    const std::string stored = R"({
        "module1": {"densiteGlobale": "large", "autre": 1,
                    "colonnes": {"designation": {"h": "milieu", "v": "top"}, "categorie": {"h": 3}, "prix_achat": "right"},
                    "cellules": {"r1::designation": {"h": "right", "v": "bas", "pad": "confort"}, "r2::designation": {}}},
        "module2": "pas un objet",
        "module3": {"densiteGlobale": "compact"}})";
    const ModuleAlignment module1 = readModuleAlignment(stored, "module1");
    // "large" is not a density, so the density falls back to Normal.
    EXPECT_EQ(module1.densiteGlobale, Density::Normal);
    // Only designation's valid v survives. The unknown h is dropped, categorie, whose h is a
    // number, disappears entirely, and so does prix_achat, which is not an object.
    EXPECT_EQ(module1.colonnes, (decltype(module1.colonnes){{"designation", {std::nullopt, V::Top, std::nullopt}}}));
    // The r1 cell keeps h and pad while the unknown v is dropped; the empty r2 entry is not kept
    // at all.
    EXPECT_EQ(module1.cellules, (decltype(module1.cellules){{"r1::designation", {H::Right, std::nullopt, Density::Confort}}}));
    // The count is two: one column entry and one cell entry. A Normal density adds nothing.
    EXPECT_EQ(customisationCount(module1), 2u);
    // When written back, only the members that are set appear, while the density is written even
    // when it is Normal.
    EXPECT_EQ(moduleAlignmentJson(module1),
              Json::parse(R"({"densiteGlobale":"normal","colonnes":{"designation":{"v":"top"}},"cellules":{"r1::designation":{"h":"right","pad":"confort"}}})"));

    // A module entry that is not an object reads as default settings, as does a missing module,
    // text that is not an object or is cut short, or no text at all.
    EXPECT_EQ(readModuleAlignment(stored, "module2"), ModuleAlignment{});
    EXPECT_EQ(readModuleAlignment(stored, "module3").densiteGlobale, Density::Compact);
    EXPECT_EQ(readModuleAlignment(stored, "module4"), ModuleAlignment{});
    for (const char* unreadable : {"[1,2]", "{\"module1\": ", "null"}) EXPECT_EQ(readModuleAlignment(unreadable, "module1"), ModuleAlignment{});
    EXPECT_EQ(readModuleAlignment(std::nullopt, "module1"), ModuleAlignment{});
}

TEST(TableAlignment, StoringReplacesOnlyTheModuleAndDropsEmptyEntries) {
    const std::string stored = R"({"module2": {"densiteGlobale": "confort"}, "module1": {"densiteGlobale": "compact"}})";
    ModuleAlignment settings = setColumnAlignment({}, "designation", {H::Center, std::nullopt, std::nullopt});
    // A cell entry with every member empty is not stored, as the check on cellules below confirms.
    settings = setCellAlignment(settings, "r1", "designation", {});
    // Storing rewrites only module1's entry, so module2's density survives.
    const StoredAlignment written = storeModuleAlignment(stored, "module1", settings);
    EXPECT_EQ(written.settings.cellules.size(), 0u);
    EXPECT_EQ(customisationCount(written.settings), 1u);
    // Reading the written text gives back exactly the settings that were returned, so the two
    // cannot drift apart.
    EXPECT_EQ(readModuleAlignment(written.text, "module1"), written.settings);
    EXPECT_EQ(readModuleAlignment(written.text, "module2").densiteGlobale, Density::Confort);
    // Stored text that is not JSON is replaced, not refused, and the new module entry is still
    // written.
    EXPECT_EQ(readModuleAlignment(storeModuleAlignment("pas du json", "module1", settings).text, "module1"), written.settings);

    // Resetting empties module1 and leaves the other modules' entries in the text.
    const StoredAlignment reset = resetModuleAlignment(written.text, "module1");
    EXPECT_EQ(reset.settings, ModuleAlignment{});
    EXPECT_EQ(readModuleAlignment(reset.text, "module2").densiteGlobale, Density::Confort);
}

TEST(TableAlignment, ACellTakesItsOwnEntryThenItsColumnThenTheDefaults) {
    // headerRecordId stands as the row id of header cells, so a header cell can carry its own
    // entry like any row.
    const std::string header(headerRecordId);
    const ModuleAlignment none;
    // With no settings, a Montant column takes Right from its type, with Middle and Normal.
    EXPECT_EQ(resolveAlignment(none, "r1", "prix_achat", FieldType::Montant), (CellAlignment{H::Right, V::Middle, Density::Normal}));

    // Scope "Cellule" on a header changes that header cell only.
    const ModuleAlignment headerOnly = setCellAlignment(none, header, "designation", {H::Right, std::nullopt, std::nullopt});
    EXPECT_EQ(resolveAlignment(headerOnly, header, "designation", FieldType::Texte).h, H::Right);
    EXPECT_EQ(resolveAlignment(headerOnly, "r1", "designation", FieldType::Texte).h, H::Left);

    // Scope "Colonne" changes the header and every cell without an entry of its own.
    ModuleAlignment column = setColumnAlignment(none, "designation", {H::Right, V::Bottom, std::nullopt});
    column = setCellAlignment(column, "r2", "designation", {H::Center, std::nullopt, Density::Compact});
    column = setDensity(column, Density::Confort);
    // The header has no entry of its own, so it takes the column's Right and Bottom and the module
    // density Confort.
    EXPECT_EQ(resolveAlignment(column, header, "designation", FieldType::Texte), (CellAlignment{H::Right, V::Bottom, Density::Confort}));
    EXPECT_EQ(resolveAlignment(column, "r1", "designation", FieldType::Texte), (CellAlignment{H::Right, V::Bottom, Density::Confort}));
    // r2's own entry wins for h and density, while v still comes from the column: Center, Bottom,
    // Compact.
    EXPECT_EQ(resolveAlignment(column, "r2", "designation", FieldType::Texte), (CellAlignment{H::Center, V::Bottom, Density::Compact}));
    // A column without any entry takes the defaults for h and v, but the module density Confort
    // still applies.
    EXPECT_EQ(resolveAlignment(column, "r2", "categorie", FieldType::Select), (CellAlignment{H::Left, V::Middle, Density::Confort}));

    // Overwriting keeps the members not given.
    const ModuleAlignment narrowed = setCellAlignment(column, "r2", "designation", {std::nullopt, V::Top, std::nullopt});
    // Empty members in a new cell entry keep the earlier values: only v changes, to Top.
    EXPECT_EQ(narrowed.cellules.at("r2::designation"), (CellAlignment{H::Center, V::Top, Density::Compact}));
}

TEST(TableAlignment, TheDensityCountsOnceWhenItIsNotNormal) {
    ModuleAlignment settings = setColumnAlignment({}, "designation", {H::Center, std::nullopt, std::nullopt});
    EXPECT_EQ(customisationCount(settings), 1u);
    settings = setDensity(settings, Density::Confort);
    EXPECT_EQ(customisationCount(settings), 2u);
    // Going back to Normal removes the count the density added.
    settings = setDensity(settings, Density::Normal);
    EXPECT_EQ(customisationCount(settings), 1u);
}
