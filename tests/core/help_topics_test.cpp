/*
 * Tests the help texts: the five fixed getting-started cards and the topic generated for a module
 * from its ModuleDefinition. Rich text is checked twice, once as its joined wording through
 * plainText and once as the ordered list of runs marked bold, so both wording and emphasis must
 * match. Module topics are checked on hand-built modules and on the first catalogue module.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/help/help_topics.h"
#include "tests/core/labelled_field.h"

using namespace kaldeo;
using kaldeo::testing::field;

namespace {

// Keeps each bold run's text as one entry, in order, so a phrase set in bold within one run stays
// whole.
std::vector<std::string> boldWords(const RichText& text) {
    std::vector<std::string> words;
    for (const TextRun& run : text)
        if (run.gras) words.push_back(run.texte);
    return words;
}

using Words = std::vector<std::string>;

}  // namespace

TEST(HelpTopics, GettingStartedCardsAreNumberedWithTheirButtonsInBold) {
    const std::vector<GettingStartedCard>& cards = gettingStartedCards();
    // Only the first three cards are checked in full: card 4 is checked for one sentence, and card
    // 5 only for its bold words.
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[0].titre, "1. Travail 100 % hors ligne et données locales");
    EXPECT_EQ(plainText(cards[0].paragraphe),
              "Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir, "
              "rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.");
    EXPECT_EQ(boldWords(cards[0].paragraphe), Words{});
    EXPECT_EQ(cards[1].titre, "2. Sauvegardes chiffrées et sécurité");
    EXPECT_EQ(plainText(cards[1].paragraphe),
              "Dans Paramètres, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez "
              "votre session en un clic avec le bouton cadenas dans la barre supérieure.");
    EXPECT_EQ(boldWords(cards[1].paragraphe), Words{"Paramètres"});
    EXPECT_EQ(cards[2].titre, "3. Partage Wi-Fi et pare-feu Windows");
    EXPECT_EQ(plainText(cards[2].paragraphe),
              "Sous Windows, la première fois que vous touchez Activer le partage Wi-Fi local dans Équipe, le pare-feu demande s'il faut "
              "autoriser l'application : cochez Réseaux privés, laissez « Réseaux publics » décoché, puis cliquez sur Autoriser l'accès. "
              "Si les appareils de l'équipe ne se connectent pas, vérifiez dans les paramètres Wi-Fi de Windows que le réseau de la "
              "boutique est « Privé ».");
    EXPECT_EQ(boldWords(cards[2].paragraphe), (Words{"Activer le partage Wi-Fi local", "Équipe", "Réseaux privés", "Autoriser l'accès"}));
    EXPECT_EQ(cards[3].titre, "4. Stock théorique : ventes et réceptions");
    EXPECT_NE(plainText(cards[3].paragraphe).find("les ventes et réceptions du jour même s'y ajoutent ou s'en retranchent"), std::string::npos)
        << "the help says which side of the count a same-day sale falls";
    EXPECT_EQ(boldWords(cards[4].paragraphe), (Words{"Caisse & Bilan", "Clôture du jour", "Clôturer la journée", "Export CSV"}));
}

TEST(HelpTopics, ModuleTopicIsGeneratedFromItsDefinition) {
    ModuleDefinition small;
    small.nom = "Caisse journalière";
    small.objetCentral = "Opération caisse";
    small.champs = {field("Date", false), field("Libellé", false), field("Montant", false), field("Mode", false), field("Note", false)};
    // withMandatory copies small, so both cases share the same five labels and differ only in
    // short name, mandatory flags and documents.
    ModuleDefinition withMandatory = small;
    withMandatory.nomCourt = "Caisse";
    withMandatory.champs[1].obligatoire = true;
    withMandatory.champs[4].obligatoire = true;
    withMandatory.documents = {DocumentDescriptor{"cloture", "Clôture de caisse A4"}};

    struct Case { const char* name; ModuleDefinition module; std::string bouton, document, champs; };
    // The second case shows the fallbacks. The button uses nom when nomCourt is empty, and the
    // document reads Document A4 when there are no descriptors. With no mandatory field, the step
    // lists the first four labels and leaves out Note.
    const Case cases[] = {
        {"mandatory fields and a document", withMandatory, "Caisse", "Clôture de caisse A4", "Libellé, Note"},
        {"no mandatory field, no document, no short name", small, "Caisse journalière", "Document A4", "Date, Libellé, Montant, Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModuleHelpTopic topic = moduleHelpTopic(c.module);
        EXPECT_EQ(topic.bouton, c.bouton);
        EXPECT_EQ(topic.titre, "Module : " + c.module.nom);
        EXPECT_EQ(topic.ouvrir, "Ouvrir " + c.module.nom);
        EXPECT_EQ(plainText(topic.ligne), "Objet géré : " + c.module.objetCentral + " · Document associé : " + c.document + ".");
        EXPECT_EQ(boldWords(topic.ligne), (Words{c.module.objetCentral, c.document}));
        // etapes[1] is the second step, the one that lists the fields to fill in.
        EXPECT_EQ(plainText(topic.etapes[1]), "Renseignez les champs obligatoires : " + c.champs + ".");
    }
}

TEST(HelpTopics, ModuleStepsSetTheirKeyWordsInBold) {
    // The expected texts depend on the first catalogue module's labels, so changing that module's
    // fields or mandatory flags changes step 2 here.
    const ModuleHelpTopic topic = moduleHelpTopic(moduleCatalogue().front());
    struct Case { std::string text; Words bold; };
    const Case steps[] = {
        {"Touchez le bouton carré « + » en haut à droite de la liste pour ouvrir le formulaire de création.", {}},
        {"Renseignez les champs obligatoires : Code article / ISBN, Titre livre / Fourniture, Catégorie, Niveau / Format, Prix achat, "
         "Prix vente, Disponibilité.",
         {}},
        {"Cliquez sur Ouvrir sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher "
         "l'Aperçu A4, Imprimer ou Exporter en PDF.",
         {"Ouvrir", "Aperçu A4", "Imprimer", "Exporter en PDF"}},
        {"Utilisez Fiche vierge pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou CSV pour "
         "exporter / importer vos tableaux.",
         {"Fiche vierge", "CSV"}},
    };
    // SCOPED_TRACE reports the steps numbered from 1.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(plainText(topic.etapes[i]), steps[i].text);
        EXPECT_EQ(boldWords(topic.etapes[i]), steps[i].bold);
    }
}
