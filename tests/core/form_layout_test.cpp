/*
 * Tests the form layout that places a module's fields into rows with percentage widths, the width
 * class given to a single field, the split of one row's weights into percentages, and the choice
 * and short headers of compact list columns. Layouts are compared as text built by rowsOf, and
 * column lists as text built by columnsOf, so one expected string per case covers order, grouping
 * and values at once. Catalogue tests pin the exact layout of every module, while the other tests
 * build fields through makeField and fieldsOfClasses so that each field's width class is known in
 * advance.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/compact_columns.h"
#include "core/form_layout.h"

namespace kaldeo {
namespace {

// Sets only the key, label, type and short flag, and every other member keeps its default, so
// Select cases assign their options afterwards.
FieldDefinition makeField(std::string cle, std::string libelle, FieldType type, bool court = false) {
    FieldDefinition field;
    field.cle = std::move(cle);
    field.libelle = std::move(libelle);
    field.type = type;
    field.court = court;
    return field;
}

// "cle pourcentage, … | next row …", checking that rows come in order.
std::string rowsOf(const std::vector<FormLayoutEntry>& entries) {
    std::string text;
    int row = 0;
    for (const FormLayoutEntry& entry : entries) {
        // The separator is chosen by comparing against the previous entry's row before row is
        // updated, and the first entry gets none, so rows 0, 0, 1 print as "a 50, b 50 | c 100".
        if (!text.empty()) text += entry.ligneIndex == row ? ", " : " | ";
        // A row index that repeats or rises by one passes, but a skipped row or a step back fails
        // and names the key at fault.
        EXPECT_TRUE(entry.ligneIndex == row || entry.ligneIndex == row + 1) << entry.cle;
        row = entry.ligneIndex;
        text += entry.cle + " " + std::to_string(entry.pourcentage);
    }
    return text;
}

TEST(FormLayout, ModulesFormRows) {
    const std::map<std::string, std::string> rows = {
        {"module1",
         "code_article 22, designation 45, categorie 33 | niveau_format 25, prix_achat 25, prix_unitaire 25, marge_unitaire 25"
         " | editeur_marque 50, statut 50 | observations 100"},
        {"module2",
         "numero_facture 29, date_vente 28, profil_client 43 | nom_client 45, code_article 22, quantite 11, prix_unitaire 22"
         " | montant_total 34, montant_verse 33, reste_a_payer 33 | mode_paiement 50, statut 50 | observations 100"},
        {"module3",
         "code_stock 25, designation 50, article_catalogue 25 | rayon 38, unite 25, quantite_stock 12, stock_theorique 25"
         " | seuil_alerte 20, prix_unitaire 40, valeur_stock 40 | date_maj 50, statut 50 | observations 100"},
        {"module4",
         "numero_achat 22, date_achat 22, fournisseur 34, telephone 22 | code_stock 29, quantite 14, prix_unitaire 29,"
         " montant_total 28 | montant_verse 34, reste_a_payer 33, statut 33 | observations 100"},
        {"module5",
         "numero_piece 29, date_operation 28, type_operation 43 | libelle_operation 50, mode_paiement 25, montant_entree 25"
         " | montant_sortie 50, statut 50 | observations 100"},
    };
    // Every catalogue module needs an entry in rows, because at() throws std::out_of_range for an
    // unknown id, which fails the test.
    for (const ModuleDefinition& module : moduleCatalogue()) {
        SCOPED_TRACE(module.id);
        EXPECT_EQ(rowsOf(formLayout(module.champs)), rows.at(module.id));
    }
}

// The cases show that type, key and label all count. A short text keyed commentaire still goes
// full width, and an integer keyed annee is genereux while kilometrage is modere. A Select is
// genereux when one option is long or the key names a place, and modere otherwise.
TEST(FormLayout, WidthClassFromTypeKeyAndLabel) {
    FieldDefinition longOption = makeField("mode", "Mode", FieldType::Select);
    longOption.options = {"Espèces", "Virement bancaire international"};
    FieldDefinition shortOptions = makeField("mode", "Mode", FieldType::Select);
    shortOptions.options = {"Espèces", "Mobile Money"};
    FieldDefinition placeList = makeField("lieu_depot", "Dépôt", FieldType::Select);
    placeList.options = {"Nord", "Sud"};

    struct Case { FieldDefinition field; const char* profil; int poids; };
    const Case cases[] = {
        {makeField("x", "Description", FieldType::Textarea), "pleine_largeur", 100},
        {makeField("commentaire", "Avis", FieldType::Texte, true), "pleine_largeur", 100},
        {makeField("age", "Âge", FieldType::Texte), "compact", 10},
        {makeField("x", "Tranche d'age", FieldType::Texte), "compact", 10},
        {makeField("nb_cartons", "Cartons", FieldType::Texte), "compact", 10},
        {makeField("code_postal", "Code postal", FieldType::Texte), "compact", 10},
        {makeField("pieces", "Pièces", FieldType::Decimal), "compact", 10},
        {makeField("kilometrage", "Kilométrage", FieldType::Entier), "modere", 20},
        {makeField("annee", "Année", FieldType::Entier), "genereux", 30},
        {makeField("x", "Départ", FieldType::Date), "modere", 20},
        {makeField("actif", "Actif", FieldType::Booleen), "modere", 20},
        {makeField("reference_client", "Client", FieldType::Texte), "modere", 20},
        {makeField("client", "Client", FieldType::Reference), "modere", 20},
        {longOption, "genereux", 30},
        {placeList, "genereux", 30},
        {shortOptions, "modere", 20},
        {makeField("email", "Courriel", FieldType::Texte), "etendu", 40},
        {makeField("x", "Nom complet", FieldType::Texte), "etendu", 40},
        {makeField("fournisseur", "Éditeur", FieldType::Texte), "genereux", 30},
        {makeField("x", "Adresse", FieldType::Texte), "genereux", 30},
        {makeField("ville", "Localité", FieldType::Texte), "modere", 20},
        {makeField("x", "N° de téléphone", FieldType::Texte), "modere", 20},
        {makeField("x", "Couleur", FieldType::Texte, true), "modere", 20},
        {makeField("x", "Couleur", FieldType::Texte), "genereux", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.cle + " " + c.field.libelle);
        const WidthClass width = widthClass(c.field);
        EXPECT_EQ(width.profil, c.profil);
        EXPECT_EQ(width.poidsBase, c.poids);
    }
}

// Fields named after their class: p full width (100), e etendu (40), g genereux (30), m modere
// (20), c compact (10).
std::vector<FieldDefinition> fieldsOfClasses(std::string_view classes) {
    std::vector<FieldDefinition> fields;
    for (char kind : classes) {
        // The key is the class letter followed by the field's position in the whole list, so
        // "mmmmcp" yields m0 to c4 and then p5, as in the expected rows. Any letter outside p, e,
        // g and m makes a compact integer field.
        const std::string cle = kind + std::to_string(fields.size());
        switch (kind) {
        case 'p': fields.push_back(makeField(cle, "Notes", FieldType::Textarea)); break;
        case 'e': fields.push_back(makeField(cle, "Nom complet", FieldType::Texte)); break;
        case 'g': fields.push_back(makeField(cle, "Lieu", FieldType::Texte)); break;
        case 'm': fields.push_back(makeField(cle, "Jour", FieldType::Date)); break;
        default: fields.push_back(makeField(cle, "Nombre", FieldType::Entier)); break;
        }
    }
    return fields;
}

TEST(FormLayout, LightFieldLeftAloneJoinsOrTakesACompanion) {
    struct Case { const char* classes; const char* rows; };
    // In egcgp the weights 40, 30, 10 and 30 sum to 110, which is within 115, so the compact field
    // stays on the row and the split matches RowPercentages. In egggp the four reach 130, so g3
    // takes g2 onto a new row and e0 and g1 share 70: 40/70 rounds to 57 and 30/70 to 43.
    const Case cases[] = {
        {"mmmmmp", "m0 34, m1 33, m2 33 | m3 50, m4 50 | p5 100"},  // after four, takes the last one
        {"egcgp", "e0 36, g1 27, c2 10, g3 27 | p4 100"},           // after three, up to 115: joins
        {"egggp", "e0 57, g1 43 | g2 50, g3 50 | p4 100"},          // after three, beyond 115
        {"eggep", "e0 40, g1 30, g2 30 | e3 100 | p4 100"},         // too heavy to move
        {"pc", "p0 100 | c1 100"},                                 // after a full-width row
        {"mmmmcpmmmmc", "m0 34, m1 33, m2 33 | m3 67, c4 33 | p5 100 | m6 34, m7 33, m8 33 | m9 67, c10 33"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classes);
        EXPECT_EQ(rowsOf(formLayout(fieldsOfClasses(c.classes))), c.rows);
    }
}

TEST(FormLayout, RowPercentages) {
    struct Case { std::vector<int> poids; std::vector<int> pourcentages; };
    // For {20, 20, 30} the exact shares of 70 are 28.57, 28.57 and 42.86. Their floors sum to 98,
    // and the two missing points go to the largest fractions, giving 29, 28 and 43. All-zero
    // weights split evenly, with the extra point on the first field.
    const Case cases[] = {
        {{}, {}},
        {{40}, {100}},
        {{0, 0, 0}, {34, 33, 33}},
        {{20, 30, 30, 20}, {20, 30, 30, 20}},
        {{20, 20, 20}, {34, 33, 33}},
        {{20, 20, 30}, {29, 28, 43}},
        {{10, 40, 10}, {17, 67, 16}},  // equal fractions: the heavier field first
        {{40, 30, 10, 30}, {36, 27, 10, 27}},
        {{30, 30, 30, 1}, {30, 30, 30, 10}},  // the floor of 10 overfills, the largest give back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.poids));
        // In the last case 30/91 is about 33% and 1/91 about 1%. Lifting the last field to 10
        // brings the total to 109, and each of the three larger fields gives back 3 to land on 30.
        EXPECT_EQ(rowPercentages(c.poids), c.pourcentages);
    }
}

// Renders each column as key, short header and alignment, adding money for amount columns, and
// joins them with a middle dot.
std::string columnsOf(const std::vector<CompactColumn>& columns) {
    std::string text;
    for (const CompactColumn& column : columns) {
        if (!text.empty()) text += " · ";
        text += column.cle + " " + column.libelleCourt + " " + column.align + (column.estMontant ? " money" : "");
    }
    return text;
}

// Each module's phone list names its records (a title, a client, a supplier, a motive) next to
// their identifier, ahead of the dates and closed choices that many rows share; the stock list
// shows the theoretical stock in the amount's place.
TEST(CompactColumns, ModulesShowIdentifierNameAndAmount) {
    const std::map<std::string, std::string> columns = {
        {"module1", "code_article Code left · designation Titre left · prix_achat Prix right money"},
        {"module2", "numero_facture Réf. left · nom_client Client left · date_vente Date center"},
        {"module3", "code_stock Code stock left · designation Manuel left · stock_theorique Stock théorique right"},
        {"module4", "numero_achat Réf. left · fournisseur Éditeur left · montant_total Total achat right money"},
        {"module5", "numero_piece Réf. left · libelle_operation Motif left · montant_entree Entrée caisse right money"},
    };
    for (const ModuleDefinition& module : moduleCatalogue()) {
        SCOPED_TRACE(module.id);
        // A count of 3 is asked for, and each expected line holds exactly three columns with no
        // status column.
        EXPECT_EQ(columnsOf(compactColumns(module, 3)), columns.at(module.id));
    }
}

TEST(CompactColumns, MoneyReplacesTheLastOrdinaryColumnAndStatusComesLast) {
    ModuleDefinition module;
    module.champs = {
        makeField("etat", "État", FieldType::Statut),
        makeField("ref", "Réf. dossier", FieldType::Texte),
        makeField("client", "Client", FieldType::Texte),
        makeField("montant_du", "Montant dû", FieldType::Montant),
        makeField("reste_a_payer", "Reste à payer", FieldType::Calcule),
        makeField("nombre", "Nombre", FieldType::Entier),
        makeField("moyenne_total", "Moyenne", FieldType::Calcule),
    };
    // colonnes lists etat before nombre, yet in every case below status lands last and the money
    // column sits just before it.
    module.colonnes = {"ref", "client", "montant_du", "etat", "nombre"};
    struct Case { std::size_t count; const char* columns; };
    // Read together, the cases show that the money and status columns are added outside the count:
    // 3 and even 1 still give ref, money and status, 4 adds client, and 5 adds nombre. The header
    // "Montant dû" is shortened to "Montant".
    const Case cases[] = {
        {3, "ref Réf. dossier left · montant_du Montant right money · etat État center"},
        {4, "ref Réf. dossier left · client Client left · montant_du Montant right money · etat État center"},
        {5, "ref Réf. dossier left · client Client left · nombre Nombre right · montant_du Montant right money · etat État center"},
        {1, "ref Réf. dossier left · montant_du Montant right money · etat État center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(columnsOf(compactColumns(module, c.count)), c.columns);
    }

    // Without list columns, the first fields are the candidates; the money test applies to every
    // column, and this list does not count a remainder as money.
    module.colonnes.clear();
    // Dropping the first field removes the only Statut field, so no status column follows and the
    // money column ends the list. With colonnes empty, the other fields keep their order in
    // champs.
    module.champs.erase(module.champs.begin());
    EXPECT_EQ(columnsOf(compactColumns(module, 6)),
              "ref Réf. dossier left · client Client left · reste_a_payer Reste à payer left · nombre Nombre right"
              " · moyenne_total Moyenne left · montant_du Montant right money");
}

TEST(CompactColumns, ShortHeaders) {
    struct Case { const char* libelle; const char* header; };
    // Each case uses a one-field module with count 1, so only the short header is under test. The
    // cases show long labels cut to twelve characters (Renseignemen, Lot de 12 ca), text after a
    // slash or middle dot dropped, known words mapped to fixed headers, and an empty label falling
    // back to the key.
    const Case cases[] = {
        {"Immatriculation du véhicule", "Véhicule"},
        {"Numéro de dossier", "Réf."},
        {"Bon de commande n° interne", "Réf."},
        {"Code article (n° interne)", "Code article"},
        {"Catégorie de dépense", "Cat."},
        {"Conducteur principal", "Conducteur"},
        {"Statut du dossier", "Statut"},
        {"Date de livraison", "Date"},
        {"Montant réellement versé", "Versé"},
        {"Montant attendu", "Attendu"},
        {"Reste à verser", "Arriéré"},
        {"Total des arriérés", "Arriéré"},
        {"Solde client", "Solde"},
        {"Coût total", "Coût"},
        {"Montant (FCFA)", "Montant"},
        {"Prix de vente", "Prix"},
        {"Nom du client", "Nom du client"},
        {"Observations du client", "Observations"},
        {"Renseignements complémentaires", "Renseignemen"},
        {"Lot de 12 cartons", "Lot de 12 ca"},
        {"Lot de 10 / carton", "Lot de 10"},
        {"Kit - Lot · rentrée", "Kit - Lot"},
        {"", "cle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libelle);
        ModuleDefinition module;
        module.champs = {makeField("cle", c.libelle, FieldType::Texte)};
        const std::vector<CompactColumn> columns = compactColumns(module, 1);
        // ASSERT_EQ ends the whole test on a wrong size, so front() is never read from an empty
        // list.
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns.front().libelleCourt, c.header);
    }
}

}  // namespace
}  // namespace kaldeo
