/*
 * Covers the rules that turn a field definition into what a form shows. LabelPattern is a small
 * regular-expression engine for labels, and its case folding, word characters and white space are
 * pinned down case by case. presentField derives, from a field and a currency, the shown and full
 * labels, the hint, placeholder and tooltip, the telephone flag, and whether the field fits half a
 * column, measuring labels with estimateWidthEm. phoneColumns then marks narrow neighbouring
 * fields as half width on a phone. The catalogue-wide tests run over every module of
 * moduleCatalogue, so a change to its fields changes what they expect.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/compact_columns.h"
#include "core/field_presentation.h"
#include "core/form_layout.h"
#include "core/label_pattern.h"

namespace kaldeo {
namespace {

// Sets only the key, label, type, required flag and short flag; options and reference stay at
// their defaults.
FieldDefinition makeField(std::string cle, std::string libelle, FieldType type, bool obligatoire = false, bool court = false) {
    FieldDefinition field;
    field.cle = std::move(cle);
    field.libelle = std::move(libelle);
    field.type = type;
    field.obligatoire = obligatoire;
    field.court = court;
    return field;
}

TEST(LabelPattern, IgnoresCaseOfAccentedLettersAndSeesOnlyAsciiWordCharacters) {
    struct Case { const char* pattern; const char* text; const char* replacement; const char* expected; };
    // Accented capitals fold to lower case, so É matches é, but an accent is never dropped. Word
    // boundaries know only ASCII letters, digits and underscore, so the é in "prénom" makes a
    // boundary before "nom". Repeats are greedy and backtrack: x{2,3} on five x takes three, then
    // two, and \d+\B on "12" gives back the 2 to keep no boundary after the 1. The dot does not
    // match a newline.
    const Case cases[] = {
        {"[ée]t[ée]", "ÉTÉ chaud", "x", "x chaud"},
        {R"(\bNum[ée]ro\s+de\s+)", "NUMÉRO DE Pièce", "N° ", "N° Pièce"},  // the rest keeps its case
        {"é", "Ete", "x", "Ete"},                                           // an accent is not ignored
        {R"(d['’]œuvre)", "Main-D’ŒUVRE et d'oeuvre", "", "Main- et d'oeuvre"},
        {R"(\bnom\b)", "prénom nominal", "X", "préX nominal"},  // é is not a word character
        {R"(\bcalcul[ée]e?\b)", "Marge CALCULÉE", "", "Marge "},
        {R"(\s{2,})", "a\u00A0\u00A0b  c", " ", "a b c"},     // no-break spaces are white space
        {"^prix", "Prix achat, prix vente", "P", "P achat, prix vente"},
        {"b", "€ab€b", "X", "€aX€X"},                         // characters beyond Latin-1 keep their place
        {R"(n°)", "Bon N° 12", "Réf.", "Bon Réf. 12"},
        {R"(\([^)]*\))", "Prix (FCFA) net (HT)", "", "Prix  net "},
        {"a|ab", "abc", "X", "Xbc"},  // the first alternative that matches wins, not the longest
        {"^(code|ref)(_|$)", "REF", "X", "X"},
        {"^(code|ref)(_|$)", "refus", "X", "refus"},
        {"x{2,3}", "xxxxx", "-", "--"},
        {R"((?:de\s+)?la\b)", "De la table, la chaise", "L", "L table, L chaise"},
        {R"(\d+\B)", "N° 12 et 7", "#", "N° #2 et 7"},
        {"c.d", "c-d cd c\nd", "X", "X cd c\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        const LabelPattern pattern(c.pattern);
        EXPECT_EQ(pattern.replaceAll(c.text, c.replacement), c.expected);
        // foundIn must agree with whether replaceAll changed the text, so each case's replacement
        // must differ from what it replaces.
        EXPECT_EQ(pattern.foundIn(c.text), std::string(c.text) != c.expected);
    }
    // characterCount counts characters, not bytes: é and ’ each count once, which gives 14.
    EXPECT_EQ(characterCount("Numéro d’ordre"), 14u);
    // words splits on ordinary and no-break spaces alike, drops empty pieces, and keeps "/" as a
    // word.
    EXPECT_EQ(words(" Titre\u00A0livre  / x "), (std::vector<std::string_view>{"Titre", "livre", "/", "x"}));
}

// Every pattern is a constant built on first use; natively a malformed one throws here, where in
// the browser it would abort.
TEST(LabelPattern, EveryPatternOfTheCodeBuilds) {
    // The catalogue's first module gives real inputs for one call of each function.
    const ModuleDefinition& module = moduleCatalogue().front();
    EXPECT_NO_THROW({
        presentField(module.champs.front(), "");
        widthClass(module.champs.front());
        compactColumns(module, 3);
    });
}

TEST(FieldPresentation, ModulesKeepTheirLabelsExceptTheLongOnesAndMoney) {
    // These are the labels shortened in each module; any field not listed here must keep its
    // libelle. With an empty currency, money labels gain "(FCFA)".
    const std::map<std::string, std::map<std::string, std::string>> shortened = {
        {"module1", {{"designation", "Titre livre"}, {"prix_achat", "Prix achat (FCFA)"}, {"prix_unitaire", "Prix vente (FCFA)"}}},
        {"module2",
         {{"nom_client", "Client / Famille"},
          {"prix_unitaire", "Prix unitaire (FCFA)"},
          {"montant_total", "Total TTC (FCFA)"},
          {"montant_verse", "Encaissé (FCFA)"},
          {"reste_a_payer", "Reste à payer (FCFA)"}}},
        {"module3", {{"designation", "Manuel / Fourniture"}, {"prix_unitaire", "Coût unitaire (FCFA)"}}},
        {"module4",
         {{"fournisseur", "Éditeur / Grossiste"},
          {"prix_unitaire", "Prix unitaire (FCFA)"},
          {"montant_total", "Total achat (FCFA)"},
          {"montant_verse", "Payé comptant (FCFA)"},
          {"reste_a_payer", "Reste dû (FCFA)"}}},
        {"module5", {{"montant_entree", "Entrée caisse (FCFA)"}, {"montant_sortie", "Sortie caisse (FCFA)"}}},
    };
    for (const ModuleDefinition& module : moduleCatalogue()) {
        // at() throws for a module missing from this map, so a module added to the catalogue needs
        // its entry here.
        const auto& moduleShortened = shortened.at(module.id);
        for (const FieldDefinition& field : module.champs) {
            SCOPED_TRACE(module.id + " " + field.cle);
            const auto found = moduleShortened.find(field.cle);
            const FieldPresentation presentation = presentField(field, "");
            EXPECT_EQ(presentation.label, found == moduleShortened.end() ? field.libelle : found->second);
            // labelComplet is always the whole libelle, however the shown label is cut.
            EXPECT_EQ(presentation.labelComplet, field.libelle);
        }
    }
}

// A word cut keeps no separator or connector that announced the words it dropped, whichever
// comes last, and leaves any other ending as it is.
TEST(FieldPresentation, AWordCutNeverEndsOnASeparator) {
    struct Case { const char* libelle; const char* label; };
    const Case cases[] = {
        {"Client / Famille / Bureau", "Client / Famille"},
        {"Titre livre / Fourniture", "Titre livre"},
        {"Rayon principal · Réserve sud", "Rayon principal"},
        {"Papier & enveloppes & cartons", "Papier & enveloppes"},
        {"Manuel ou cahier / en option", "Manuel ou cahier"},
        {"Lieu de dépôt et — réserve lointaine", "Lieu de dépôt"},
        {"Manuel / Fourniture en stock", "Manuel / Fourniture"},
        {"Éditeur / Grossiste papeterie", "Éditeur / Grossiste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libelle);
        EXPECT_EQ(presentField(makeField("a", c.libelle, FieldType::Texte), "").label, c.label);
    }
}

TEST(FieldPresentation, ShortLabelHintAndPlaceholder) {
    struct Case {
        FieldDefinition field;
        const char* devise;
        const char* label;
        const char* hint;
        const char* placeholder;
    };
    const Case cases[] = {
        // 22 characters stay whole, trailing connector included; 23 are shortened by words; a cut
        // ending on a connector drops it.
        {makeField("a", "Livraison promise pour", FieldType::Texte), "", "Livraison promise pour",
         "Renseigner : livraison promise pour", "Saisir livraison promise pour"},
        {makeField("a", "Livraison attendue pour", FieldType::Texte), "", "Livraison attendue",
         "Renseigner : livraison attendue", "Saisir livraison attendue"},
        {makeField("a", "Nom du lieu de livraison", FieldType::Texte), "", "Nom du lieu", "Renseigner : nom du lieu",
         "Saisir nom du lieu"},
        // Beyond 24 characters a label is cut at its first , ; or : before the word cut; a shorter
        // one keeps its punctuation.
        {makeField("a", "lieu de dépôt, étage et porte", FieldType::Texte), "", "Lieu de dépôt", "Renseigner : lieu de dépôt",
         "Saisir lieu de dépôt"},
        {makeField("a", "Ville, quartier et porte", FieldType::Texte), "", "Ville, quartier", "Renseigner : ville, quartier",
         "Saisir ville, quartier"},
        // Whole labels known in advance give their short label as it is.
        {makeField("telephone", "Numéro de téléphone", FieldType::Texte), "", "Téléphone", "Renseigner : téléphone",
         "Ex. 06 123 45 67"},
        {makeField("km", "Kilométrage connu (km)", FieldType::Entier), "", "Kilométrage (km)", "Km", "Ex. 1"},
        {makeField("n", "Phrase secrète (6 caractères minimum)", FieldType::Texte), "", "Phrase secrète",
         "6 caractères minimum", "Saisir phrase secrète"},
        // Generic rewrites.
        {makeField("fin", "Date d’expiration de l’assurance", FieldType::Date), "", "Fin assurance", "Renseigner : fin assurance",
         "Saisir fin assurance"},
        {makeField("nb", "Nombre de colis (auto)", FieldType::Entier), "", "Nb colis", "Renseigner : nb colis", "Ex. 1"},
        {makeField("montant_total", "Montant total des frais (FCFA)", FieldType::Calcule), "", "Total des frais (FCFA)",
         "Calcul automatique en temps réel", "Saisir total des frais"},
        // A note that only names the currency gives the type's own hint.
        {makeField("loyer", "Loyer (FCFA)", FieldType::Montant), "", "Loyer (FCFA)", "Chiffres uniquement (espaces auto)", "Ex. 25 000"},
        {makeField("loyer", "Loyer (CDF)", FieldType::Montant), "CDF", "Loyer (CDF)", "Chiffres uniquement (espaces auto)", "Ex. 25 000"},
        {makeField("loyer", "Loyer", FieldType::Montant), "CDF", "Loyer (CDF)", "Chiffres uniquement (espaces auto)", "Ex. 25 000"},
        {makeField("loyer", "Loyer (en USD)", FieldType::Montant), "CDF", "Loyer (CDF)", "En USD", "Ex. 25 000"},
        // Calculated fields are money by their key or a currency in their label, never averages.
        {makeField("solde_client", "Solde client", FieldType::Calcule), "", "Solde client (FCFA)",
         "Calcul automatique en temps réel", "Saisir solde client"},
        {makeField("ecart", "Écart (FCFA)", FieldType::Calcule), "XOF", "Écart (XOF)", "Calcul automatique en temps réel",
         "Saisir écart"},
        {makeField("moyenne_total", "Moyenne des ventes (FCFA)", FieldType::Calcule), "", "Moyenne des ventes",
         "Calcul automatique en temps réel", "Saisir moyenne des ventes"},
        {makeField("marge", "Marge", FieldType::Calcule), "", "Marge", "Calcul automatique en temps réel", "Saisir marge"},
        // The other types.
        {makeField("taux", "Taux", FieldType::Decimal), "", "Taux", "Renseigner : taux", "Ex. 10,5"},
        {makeField("mode", "Mode", FieldType::Select), "", "Mode", "Choisir une option", "Saisir mode"},
        {makeField("statut", "État", FieldType::Statut), "", "État", "Choisir une option", "Saisir état"},
        {makeField("notes", "Notes", FieldType::Textarea), "", "Notes", "Notes facultatives", "Précisions ou notes (facultatif)"},
        {makeField("whatsapp", "Contact", FieldType::Texte), "", "Contact", "Renseigner : contact", "Ex. 06 123 45 67"},
        {makeField("client", "", FieldType::Texte), "", "Client", "Renseigner : client", "Saisir client"},
    };
    // Hints and placeholders lower the first letter of the label after their prefix. Whole
    // numbers, decimals, money, telephones and notes get their own example instead of "Saisir",
    // while a date keeps it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.libelle + " / " + c.devise);
        const FieldPresentation presentation = presentField(c.field, c.devise);
        EXPECT_EQ(presentation.label, c.label);
        EXPECT_EQ(presentation.hint, c.hint);
        EXPECT_EQ(presentation.placeholder, c.placeholder);
    }

    // Surrounding spaces are trimmed from the full label, and the tooltip joins it to the hint
    // "Km" with a dash.
    const FieldPresentation kilometrage = presentField(makeField("km", " Kilométrage connu (km) ", FieldType::Entier), "");
    EXPECT_EQ(kilometrage.labelComplet, "Kilométrage connu (km)");
    EXPECT_EQ(kilometrage.tooltip, "Kilométrage connu (km) — Km");
}

TEST(FieldPresentation, TelephoneFieldsAreTextFieldsWithATelephoneKeySegment) {
    // A key is a telephone when one of its underscore-separated parts, in any case, is tel or
    // telephone, optionally followed by digits as in tel2; "telex" and "hotel" are not. Only text
    // fields qualify, yet a reference keeps the telephone placeholder, and a key that is not a
    // telephone falls back to "Saisir contact".
    struct Case { const char* key; FieldType type; bool telephone; const char* placeholder; };
    const Case cases[] = {
        {"telephone", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"tel", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"telephone_whatsapp", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"numero_telephone", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"tel2", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"Tel_Bureau", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"hotel", FieldType::Texte, false, "Saisir contact"},          // "tel" inside a word is no telephone
        {"hotel_nom", FieldType::Texte, false, "Saisir contact"},
        {"telex", FieldType::Texte, false, "Saisir contact"},
        {"intel_tel", FieldType::Texte, true, "Ex. 06 123 45 67"},
        {"telephone", FieldType::Reference, false, "Ex. 06 123 45 67"},  // a reference is picked, not dialled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const FieldPresentation presentation = presentField(makeField(c.key, "Contact", c.type), "");
        EXPECT_EQ(presentation.telephone, c.telephone);
        EXPECT_EQ(presentation.placeholder, c.placeholder);
    }
}

TEST(FieldPresentation, WidthEstimate) {
    // Widths per character, in em: 0.92 for M, W, @, # and %; 0.68 for any other capital, accented
    // ones included; 0.78 for m and w; 0.42 for f, r, t, j, - and /; 0.32 for i, l, 1, the listed
    // punctuation and brackets, and space; 0.56 for anything else. For example, "Ii" is 0.68 +
    // 0.32 = 1.0, and the trailing " *" of the last case adds 0.32 + 0.56.
    struct Case { const char* text; double em; };
    const Case cases[] = {
        {"", 0},
        {"MW@#%", 4.6},
        {"Ii", 1.0},  // an upper-case I is an upper-case letter first
        {"ÀÉÜ", 2.04},
        {"mw", 1.56},
        {"il1!.,;:'’|()[] ", 5.12},
        {"frtj-/", 2.52},
        {"éaœ", 1.68},
        {"Prix achat (FCFA) *", 9.52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(estimateWidthEm(c.text), c.em);
    }
}

TEST(FieldPresentation, HalfWidthNeedsAShortTypeAndANarrowLabel) {
    // A select with an option of 22 characters cannot take half a column; one whose longest option
    // has 20 characters can.
    FieldDefinition longOption = makeField("mode", "Mode", FieldType::Select);
    longOption.options = {"Espèces", "Virement bancaire SEPA"};
    FieldDefinition shortOptions = makeField("mode", "Mode", FieldType::Select);
    shortOptions.options = {"Espèces", "Virement bancaire SE"};
    FieldDefinition referencedText = makeField("client", "Client", FieldType::Texte, false, true);
    referencedText.reference = "clients";
    FieldDefinition reference = makeField("client", "Client", FieldType::Reference, false, true);
    reference.reference = "clients";

    struct Case { FieldDefinition field; bool half; };
    // Half width needs a short type and a narrow enough label. The short types are whole numbers,
    // dates, money, states, computed values, decimals, selects with short options, and text marked
    // court without a reference. "Stock réservation" measures 8.6 em and fits, but the required
    // mark " *" adds 0.88 em, making 9.48, and then it no longer fits. References, long text and
    // booleans never qualify.
    const Case cases[] = {
        {makeField("stock", "Stock ouverture", FieldType::Entier, true), true},  // 8.6 em with " *"
        {makeField("stock", "Stock réservation", FieldType::Entier), true},      // 8.6 em
        {makeField("stock", "Stock réservation", FieldType::Entier, true), false},
        {makeField("date", "Date", FieldType::Date), true},
        {makeField("prix", "Prix", FieldType::Montant, true), true},
        {makeField("etat", "État", FieldType::Statut), true},
        {makeField("marge", "Marge", FieldType::Calcule), true},
        {makeField("taux", "Taux", FieldType::Decimal), true},
        {shortOptions, true},
        {longOption, false},
        {makeField("ville", "Ville", FieldType::Texte, false, true), true},
        {makeField("ville", "Ville", FieldType::Texte), false},
        {referencedText, false},
        {reference, false},
        {makeField("notes", "Notes", FieldType::Textarea, false, true), false},
        {makeField("actif", "Actif", FieldType::Booleen, false, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.libelle + (c.field.obligatoire ? " *" : ""));
        EXPECT_EQ(presentField(c.field, "").compatibleDemiColonne, c.half);
    }
}

std::set<std::string> halfKeys(const std::map<std::string, PhoneWidth>& widths) {
    // Keeps the keys marked Half, in sorted order since they go into a std::set.
    std::set<std::string> keys;
    for (const auto& [cle, width] : widths)
        if (width == PhoneWidth::Half) keys.insert(cle);
    return keys;
}

TEST(PhoneColumns, ModulesPairOnlyTheirNarrowNeighbours) {
    // These are the expected half-width keys per module; every field still gets an entry in the
    // map.
    const std::map<std::string, std::set<std::string>> halves = {
        {"module1", {"marge_unitaire", "editeur_marque"}},
        {"module2", {"mode_paiement", "statut"}},
        {"module3", {"unite", "quantite_stock", "stock_theorique", "seuil_alerte", "valeur_stock", "date_maj"}},
        {"module4", {"reste_a_payer", "statut"}},
        {"module5", {"numero_piece", "date_operation"}},
    };
    for (const ModuleDefinition& module : moduleCatalogue()) {
        SCOPED_TRACE(module.id);
        const std::map<std::string, PhoneWidth> widths = phoneColumns(module.champs, "");
        EXPECT_EQ(widths.size(), module.champs.size());
        EXPECT_EQ(halfKeys(widths), halves.at(module.id));
    }
}

TEST(PhoneColumns, HalvesComeOnlyInAdjacentPairs) {
    const FieldDefinition narrow = makeField("", "Date", FieldType::Date);
    // Keys are the field positions; a narrow field is a Date and a wide one a Textarea.
    const FieldDefinition wide = makeField("", "Notes", FieldType::Textarea);
    struct Case { const char* kinds; const char* halves; };  // n narrow, w wide
    // Narrow fields pair up left to right within a run. In "nnn" the third has no partner and
    // stays full width, and a narrow field alone between wide ones never becomes half width.
    const Case cases[] = {
        {"nn", "01"},
        {"nwn", ""},
        {"nnn", "01"},
        {"wnnnn", "1234"},
        {"nwnnwn", "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        std::vector<FieldDefinition> fields;
        for (const char* kind = c.kinds; *kind; ++kind) {
            fields.push_back(*kind == 'n' ? narrow : wide);
            // Single-digit keys sort as their positions, so the joined string reads in field
            // order; this holds while a case has at most ten fields.
            fields.back().cle = std::to_string(fields.size() - 1);
        }
        std::string halves;
        for (const std::string& cle : halfKeys(phoneColumns(fields, ""))) halves += cle;
        EXPECT_EQ(halves, c.halves);
    }
}

}  // namespace
}  // namespace kaldeo
