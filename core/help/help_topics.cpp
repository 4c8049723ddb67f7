/*
 * Builds the offline help content as runs of text, some of them bold. It has two parts: a fixed,
 * numbered list of getting-started cards, and a guide for any module. The guide's button, title,
 * summary line and four steps are derived from the module definition. The cards are built on the
 * first call and kept in a function-local static, so every later call returns the same vector. The
 * module guide is rebuilt on each call, and its second step lists the labels chosen by
 * fieldsToFill.
 */
#include "core/help/help_topics.h"

namespace kaldeo {

namespace {

// Cap on how many labels step 2 lists when the module has no mandatory field; mandatory fields
// themselves are never capped.
constexpr std::size_t listedFieldsWithoutMandatory = 4;

// Shorthands that keep the paragraph lists below readable: plain gives a normal run, strong a bold
// one.
TextRun plain(std::string texte) { return TextRun{std::move(texte), false}; }
TextRun strong(std::string texte) { return TextRun{std::move(texte), true}; }

// The labels step 2 asks for: the mandatory fields, or the first four fields when none is.
std::string fieldsToFill(const ModuleDefinition& module) {
    // Pointers into module.champs, in definition order; they only need to live for this call,
    // while the module is borrowed.
    std::vector<const FieldDefinition*> listed;
    for (const FieldDefinition& field : module.champs)
        if (field.obligatoire) listed.push_back(&field);
    // Fallback when no field is mandatory: the first min(4, size) fields stand in. A module with
    // no field at all yields an empty string, and step 2 then reads "… obligatoires : ."
    if (listed.empty())
        for (std::size_t i = 0; i < module.champs.size() && i < listedFieldsWithoutMandatory; ++i) listed.push_back(&module.champs[i]);
    std::string labels;
    // Joins labels with ", ": three fields labelled Nom, Téléphone and Ville give "Nom, Téléphone,
    // Ville".
    for (const FieldDefinition* field : listed) labels += (labels.empty() ? "" : ", ") + field->libelle;
    return labels;
}

}  // namespace

// Concatenates the run texts in order and drops the bold flag; no separator is added, so runs must
// carry their own spaces.
std::string plainText(const RichText& text) {
    std::string out;
    for (const TextRun& run : text) out += run.texte;
    return out;
}

const std::vector<GettingStartedCard>& gettingStartedCards() {
    // Immediately invoked lambda initialising a function-local static: since C++11 this happens
    // once and thread-safely, and the returned reference stays valid for the rest of the program.
    static const std::vector<GettingStartedCard> cards = [] {
        const std::vector<std::pair<std::string, RichText>> topics = {
            {"Travail 100 % hors ligne et données locales",
             {plain("Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise "
                    "pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.")}},
            {"Sauvegardes chiffrées et sécurité",
             {plain("Dans "), strong("Paramètres"),
              plain(", exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez "
                    "votre session en un clic avec le bouton cadenas dans la barre supérieure.")}},
            {"Partage Wi-Fi et pare-feu Windows",
             {plain("Sous Windows, la première fois que vous touchez "), strong("Activer le partage Wi-Fi local"),
              plain(" dans "), strong("Équipe"), plain(", le pare-feu demande s'il faut autoriser l'application : cochez "),
              strong("Réseaux privés"), plain(", laissez « Réseaux publics » décoché, puis cliquez sur "), strong("Autoriser l'accès"),
              plain(". Si les appareils de l'équipe ne se connectent pas, vérifiez dans les paramètres Wi-Fi de Windows que le "
                    "réseau de la boutique est « Privé ».")}},
            {"Stock théorique : ventes et réceptions",
             {plain("Reliez chaque fiche de stock à son article par le champ "), strong("Article du catalogue"),
              plain(". Le "), strong("Stock théorique"),
              plain(" part de la quantité comptée à la date d'inventaire, ajoute les réceptions des achats et retire les ventes "
                    "datées de ce jour ou après, sauf celles « Annulée ». L'inventaire compte le stock du matin : les ventes et "
                    "réceptions du jour même s'y ajoutent ou s'en retranchent. Pour un nouveau comptage, enregistrez la quantité "
                    "comptée avec la date du jour, avant les premières ventes. Un article relié à deux fiches de stock n'est "
                    "retranché d'aucune : la fiche le signale.")}},
            {"Clôture du jour",
             {plain("Dans "), strong("Caisse & Bilan"), plain(", touchez "), strong("Clôture du jour"),
              plain(" (propriétaire et gestionnaires) : les ventes encaissées et les entrées et sorties de caisse du jour sont "
                    "totalisées par mode de paiement. Les espèces attendues sont les ventes en espèces plus les entrées en espèces "
                    "moins les sorties en espèces : n'inscrivez pas une seconde fois en caisse les ventes du comptoir. Saisissez "
                    "les espèces comptées puis "),
              strong("Clôturer la journée"),
              plain(" : l'écart est inscrit au journal d'audit. Le rapport A4 s'ouvre alors en aperçu, s'imprime ou se télécharge "
                    "en PDF, et "), strong("Export CSV"),
              plain(" enregistre les mêmes chiffres pour un tableur. Dans la liste des stocks, l'export CSV porte aussi la colonne "
                    "« Stock théorique ». Toute vente ou opération de "
                    "caisse de ce jour modifiée ensuite est signalée au journal et la journée apparaît « modifiée après clôture » "
                    "jusqu'à une nouvelle clôture.")}},
        };
        std::vector<GettingStartedCard> numbered;
        for (const auto& [titre, paragraphe] : topics)
            numbered.push_back({std::to_string(numbered.size() + 1) + ". " + titre, paragraphe});
        return numbered;
    }();
    return cards;
}

ModuleHelpTopic moduleHelpTopic(const ModuleDefinition& module) {
    // The summary line names the module's first document, or "Document A4" when the module lists
    // none.
    const std::string document = module.documents.empty() ? "Document A4" : module.documents.front().nom;
    // The designated initialisers must follow the member order of ModuleHelpTopic, and etapes
    // takes exactly four steps.
    return ModuleHelpTopic{
        .bouton = module.nomCourt.empty() ? module.nom : module.nomCourt,
        .titre = "Module : " + module.nom,
        .ligne = {plain("Objet géré : "), strong(module.objetCentral), plain(" · Document associé : "), strong(document), plain(".")},
        .etapes = {RichText{plain("Touchez le bouton carré « + » en haut à droite de la liste pour ouvrir le formulaire de création.")},
                   RichText{plain("Renseignez les champs obligatoires : " + fieldsToFill(module) + ".")},
                   RichText{plain("Cliquez sur "), strong("Ouvrir"),
                            plain(" sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, "
                                  "afficher l'"),
                            strong("Aperçu A4"), plain(", "), strong("Imprimer"), plain(" ou "), strong("Exporter en PDF"), plain(".")},
                   RichText{plain("Utilisez "), strong("Fiche vierge"),
                            plain(" pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou "),
                            strong("CSV"), plain(" pour exporter / importer vos tableaux.")}},
        .ouvrir = "Ouvrir " + module.nom,
    };
}

}  // namespace kaldeo
