/*
 * Builds a five-question multiple-choice quiz from a module's definition. Three questions take
 * their right answer from the module (its central object, a field of its form, its first document)
 * and set it among fixed wrong answers. The other two ask about training mode and paper entry,
 * with fixed texts. Each question stores the index of its right answer, so reordering a list of
 * choices means changing that index too.
 */
#include "core/training/module_quiz.h"

namespace kaldeo {

namespace {

// The label a learner meets first on the module's form: its first mandatory field, else its first
// field.
std::string formFieldLabel(const ModuleDefinition& module) {
    // A module with no mandatory field falls back to its first field, and one with no fields at
    // all to a fixed label, so q2 always has a right answer to show.
    for (const FieldDefinition& field : module.champs)
        if (field.obligatoire) return field.libelle;
    if (!module.champs.empty()) return module.champs.front().libelle;
    return "Référence";
}

std::string documentName(const ModuleDefinition& module) {
    // With no documents, a name is built from the module's name: a module named Ventes gives
    // "Document Ventes A4".
    if (!module.documents.empty()) return module.documents.front().nom;
    return "Document " + module.nom + " A4";
}

}  // namespace

std::vector<QuizQuestion> buildModuleQuiz(const ModuleDefinition& module) {
    const std::string quoted = "« " + module.nom + " »";
    return {
        {"q1",
         "Quel objet métier principal gère le module " + quoted + " ?",
         {module.objetCentral, "Un compte cloud distant", "Un réglage d'imprimante système"},
         0},
        {"q2",
         "Lequel de ces champs appartient au formulaire du module " + quoted + " ?",
         {"Clé API distante", formFieldLabel(module), "Mot de passe serveur"},
         1},
        {"q3",
         "Quel document officiel ce module permet-il d'éditer ?",
         {"Aucun document", documentName(module), "Une page web externe"},
         1},
        {"q4",
         "Où sont enregistrées vos données saisies en mode formation ?",
         {"Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
          "Elles remplacent définitivement les données réelles de l'entreprise", "Sur un serveur externe sur Internet"},
         0},
        {"q5",
         "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
         {"Attendre une connexion Internet obligatoire",
          "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
          "Supprimer la base locale avant chaque saisie"},
         1},
    };
}

}  // namespace kaldeo
