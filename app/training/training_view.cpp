/*
 * Builds the training screen from TrainingScreen state. It shows a header with the learner's
 * progress, then either the open quiz or the status box, then one card per catalogue module. The
 * diploma card follows once every module is passed, and the title dialog comes last when it is
 * open. Buttons send messages back to updateTraining, and the practice button sends
 * PractiseModuleMsg to the shell. The status message appears in one place only: inside the quiz
 * form while a quiz is open, otherwise above the cards.
 */
#include "app/training/training_screen.h"

#include "app/shell/shell_msg.h"
#include "app/training/title_view.h"
#include "core/app_info.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::training {

using ui::Html;

namespace {

// Nothing renders for an empty message. The close button sends CloseTrainingMessageMsg, which
// clears the message.
void viewStatus(Html& html, const TrainingScreen& screen) {
    if (screen.message.empty()) return;
    html.open("div", {{"class", screen.message.isError ? "info-boite alerte boite-statut" : "info-boite succes boite-statut"}, {"role", "status"},
                      ui::testId("message-formation")});
    html.element("span", {}, screen.message.text);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-petit bouton-secondaire"}, ui::onClick(CloseTrainingMessageMsg{})}, "Fermer");
    html.close("div");
}

void viewQuestion(Html& html, const Quiz& quiz, std::size_t index) {
    const QuizQuestion& question = quiz.questions[index];
    html.open("fieldset", {{"class", "question-quiz"}, ui::testId("question-" + question.id)});
    // Numbering starts at one for the reader. For example, index 0 of 10 questions shows as
    // Question 1/10.
    html.element("legend", {}, "Question " + std::to_string(index + 1) + "/" + std::to_string(quiz.questions.size()) + " — " + question.question);
    for (std::size_t option = 0; option < question.options.size(); ++option) {
        // Each id combines the question id and the option index, so every radio's label target and
        // test id is distinct. All radios of a question share its id as name, which makes them one
        // group.
        const std::string id = "reponse-" + question.id + "-" + std::to_string(option);
        // An unanswered slot is an empty optional, which compares unequal to every option, so no
        // option is marked chosen.
        const bool chosen = quiz.answers[index] == static_cast<int>(option);
        html.open("label", {{"class", chosen ? "option-quiz choisie" : "option-quiz"}, {"for", id}});
        html.single("input", {{"type", "radio"}, {"id", id}, {"name", question.id}, {"value", std::to_string(option)}, ui::attrIf(chosen, "checked"),
                              ui::testId(id),
                              ui::onChange(ChooseAnswerMsg{static_cast<int>(index), static_cast<int>(option)})});
        html.element("span", {}, question.options[option]);
        html.close("label");
    }
    html.close("fieldset");
}

// The status shows beside the buttons while a quiz is open, where the refusal of an incomplete
// quiz is seen.
void viewQuiz(Html& html, const TrainingScreen& screen) {
    const Quiz& quiz = *screen.quiz;
    const ModuleDefinition* module = findModuleById(quiz.moduleId);
    // A quiz whose module id is not found in the catalogue renders nothing.
    if (!module) return;
    html.open("form", {{"class", "carte quiz-formation"}, ui::testId("quiz-formation"), {"aria-label", "Évaluation " + module->nom},
                       ui::onSubmit(SubmitQuizMsg{})});
    html.element("h3", {{"class", "carte-titre"}}, "Évaluation vérifiée — " + module->nom + " (notée sur 20)");
    for (std::size_t index = 0; index < quiz.questions.size(); ++index) viewQuestion(html, quiz, index);
    viewStatus(html, screen);
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(CancelQuizMsg{}), ui::testId("annuler-quiz-formation")},
                 "Annuler");
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("soumettre-quiz-formation")}, "Corriger et noter (/20)");
    html.close("div");
    html.close("form");
}

struct Badge {
    const char* text;
    const char* tone;
};

// No result means to start, a result that does not pass means to retake, and only a pass gets the
// green tone.
Badge badgeOf(const TrainingResult* result) {
    if (!result) return {"À commencer", "orange"};
    if (!result->passed()) return {"À reprendre", "orange"};
    return {"Réussi", "vert"};
}

void viewModuleCard(Html& html, const TrainingScreen& screen, const ModuleDefinition& module) {
    auto found = screen.results.find(module.id);
    const TrainingResult* result = found == screen.results.end() ? nullptr : &found->second;
    auto counted = screen.practiceCounts.find(module.id);
    // Before the counts load, the card shows an ellipsis. Once they are loaded, a module absent
    // from the map shows 0.
    const std::string practice = !screen.countsLoaded ? "…" : std::to_string(counted == screen.practiceCounts.end() ? 0 : counted->second);
    const Badge badge = badgeOf(result);
    html.open("article", {{"class", "carte carte-module-formation"}, ui::testId("formation-" + module.id)});
    html.open("div", {{"class", "carte-entete"}});
    html.open("h3", {{"class", "carte-titre titre-module-formation"}});
    html.icon(module.icone);
    html.element("span", {}, module.nom);
    html.close("h3");
    html.element("span", {{"class", std::string("badge badge-") + badge.tone}, ui::testId("badge-" + module.id)}, badge.text);
    html.close("div");
    html.element("p", {{"class", "carte-texte"}, ui::testId("ligne-" + module.id)},
                 "Exercice guidé sur « " + module.objetCentral + " » · Fiches d'entraînement créées : " + practice +
                     " · Note : " + (result ? std::to_string(result->note) + "/20" : std::string("À évaluer")));
    html.open("div", {{"class", "carte-actions actions-formation"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(shell::PractiseModuleMsg{module.id}),
                            ui::testId("entrainer-" + module.id)},
                 "S'entraîner en mode formation");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(OpenQuizMsg{module.id}),
                            ui::testId("evaluer-" + module.id)},
                 "Passer l'évaluation (/20)");
    // The certificate button appears only for a passed result, the same test OpenCertificateMsg
    // checks again.
    if (result && result->passed())
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(OpenCertificateMsg{module.id}),
                                ui::testId("certificat-" + module.id)},
                     "Certificat officiel");
    html.close("div");
    html.close("article");
}

void viewDiplomaCard(Html& html) {
    html.open("article", {{"class", "carte carte-diplome"}, ui::testId("carte-diplome")});
    html.open("h3", {{"class", "carte-titre titre-module-formation"}});
    html.icon("formation");
    html.element("span", {}, "Diplôme officiel KALDEO de fin de formation acquis");
    html.close("h3");
    html.element("p", {{"class", "carte-texte"}}, "Tous les 5 modules ont atteint le seuil de 14/20.");
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(OpenDiplomaMsg{}), ui::testId("ouvrir-diplome")},
                 "Ouvrir le diplôme officiel KALDEO");
    html.close("div");
    html.close("article");
}

}  // namespace

void viewTrainingScreen(Html& html, const TrainingScreen& screen, const TrainingView& view) {
    const auto section = html.scope("section", {{"class", "ecran ecran-formation"}, ui::testId("ecran-formation"), {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "carte entete-formation"}});
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, "Formation officielle — " + std::string(app_info::nom));
    html.element("p", {{"class", "carte-texte"}, ui::testId("progression-formation")},
                 "Apprenant : " + std::string(view.apprenant) + " · Progression : " + std::to_string(screen.passedCount()) + " module(s) réussi(s) sur " +
                     std::to_string(moduleCatalogue().size()) + " (seuil de réussite : 14/20).");
    html.close("div");
    if (screen.quiz) viewQuiz(html, screen);
    else viewStatus(html, screen);
    html.open("div", {{"class", "cartes-formation"}});
    for (const ModuleDefinition& module : moduleCatalogue()) viewModuleCard(html, screen, module);
    html.close("div");
    // The diploma card needs every catalogue module passed, the same condition OpenDiplomaMsg
    // checks.
    if (screen.passedCount() == moduleCatalogue().size()) viewDiplomaCard(html);
    // The dialog is emitted last, so it follows all the cards in the markup.
    if (screen.titleDialog) viewTitleDialog(html, *screen.titleDialog, view.compactScreen);
}

}  // namespace kaldeo::training
