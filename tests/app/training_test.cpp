// The training screen, practice in training mode, evaluations, titles, and the help screen, driven
// on the desktop host with the store's answers given by hand.
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/training/module_quiz.h"
#include "tests/app/module_test_support.h"

namespace kaldeo::testing {
namespace {

// Every instant sent below is this value or a small offset from it. Its last six digits are zeros,
// so each offset reappears unchanged as the trailing digits of the references the tests expect.
constexpr std::int64_t december1st = 1764576000000;  // 01/12/2025 08:00 UTC

// Builds one stored training result the way the store hands it back, with an id that joins learner
// and module by "::". A note of 14 or more gives "reussi" and both dates; anything lower gives
// "en_cours" with no date. This matches the 14/20 pass mark the screen states. Only module1 gets
// its own word in the reference; every other module shares "MODULEX".
Json resultRow(const std::string& learner, const std::string& moduleId, int note) {
    Json row{{"id", learner + "::" + moduleId}, {"apprenant_id", learner}, {"module_id", moduleId}, {"etat", note >= 14 ? "reussi" : "en_cours"},
             {"note", note}, {"reference", "CERT-LBR-" + std::string(moduleId == "module1" ? "MODULE1" : "MODULEX") + "-0042"}};
    // The chained assignment gives date_reussite and date_delivrance the same text.
    if (note >= 14) row["date_reussite"] = row["date_delivrance"] = "20/11/2026";
    return row;
}

// The training screen of the owner "Awa Mbemba", with these stored results and practice counts.
AppDriver onTraining(const Json& results, const Json& counts = Json{{"module1", 2}, {"module2", 3}}) {
    // Opening the screen must issue two commands at once: a read of the "formation" table and a
    // record count flagged for training. A missing one fails the calling test, but the helper goes
    // on. Results are then answered before counts, as the store would.
    AppDriver app = readyOnHost();
    const Step opened = app.send(goTo("formation"));
    const Json* read = opened.command("lire_table");
    EXPECT_TRUE(read && (*read)["args"]["table"] == "formation");
    const Json* counted = opened.command("compter_enregistrements");
    EXPECT_TRUE(counted && (*counted)["args"]["formation"] == true);
    app.send(answer("trainingResultsRead", results));
    app.send(answer("practiceCountsRead", counts));
    return app;
}

// Answers the open quiz: the correct option of the first `correct` questions, a wrong one after.
void answerQuiz(AppDriver& app, const std::string& moduleId, int answered, int correct) {
    // Builds the same quiz the app builds from the module definition, so question ids and correct
    // options agree with what the screen shows.
    const std::vector<QuizQuestion> quiz = buildModuleQuiz(*findModuleById(moduleId));
    for (int i = 0; i < answered; ++i) {
        // With three options, (correct + 1) % 3 never equals the correct one; for example, a
        // correct option of 2 gives 0.
        const int option = i < correct ? quiz[i].correcte : (quiz[i].correcte + 1) % 3;
        // Each pick is a "change" on the option named "reponse-<question id>-<option>".
        app.press("reponse-" + quiz[i].id + "-" + std::to_string(option), "change");
    }
}

// A quiz submission carrying the instant that the written date and reference come from.
Json submitAt(std::int64_t instant) { return Json{{"type", "submitQuiz"}, {"instant", instant}, {"decalage", 60}}; }

TEST(TrainingScreen, ShowsTheLearnersProgressCountsAndBadgesSharedByAccountsOfTheSameName) {
    // Paul Okemba's pass of module3 sits beside Awa's two rows and must not count for her.
    AppDriver app = onTraining(Json::array({resultRow("Awa Mbemba", "module1", 16), resultRow("Awa Mbemba", "module2", 8),
                                            resultRow("Paul Okemba", "module3", 20)}));
    // Only module1 (16) clears 14; module2 (8) does not, so one module of five is passed.
    EXPECT_TRUE(app.showsText("Apprenant : Awa Mbemba · Progression : 1 module(s) réussi(s) sur 5 (seuil de réussite : 14/20)."));
    EXPECT_TRUE(app.showsText("Fiches d'entraînement créées : 2 · Note : 16/20"));
    EXPECT_TRUE(app.showsText("Fiches d'entraînement créées : 3 · Note : 8/20"));
    // module3 has no practice count in the defaults, and only another learner's result, so it
    // reads 0 and "À évaluer".
    EXPECT_TRUE(app.showsText("Fiches d'entraînement créées : 0 · Note : À évaluer"));
    // One badge per state: "Réussi" for 16, "À reprendre" for 8, "À commencer" for a module with
    // no result of hers.
    EXPECT_NE(app.html().find(">Réussi<"), std::string::npos);
    EXPECT_NE(app.html().find(">À reprendre<"), std::string::npos);
    EXPECT_NE(app.html().find(">À commencer<"), std::string::npos);
    EXPECT_TRUE(app.shows("certificat-module1"));
    EXPECT_FALSE(app.shows("certificat-module2"));
    EXPECT_FALSE(app.shows("certificat-module3"));  // another learner's pass
    // The diploma card stays hidden until all five modules are passed, as the certificate test
    // shows.
    EXPECT_FALSE(app.shows("carte-diplome"));
}

TEST(TrainingScreen, AnEvaluationIsRefusedUntilEveryQuestionIsAnsweredThenScoredAndStored) {
    // No stored results, so every module can be evaluated from scratch.
    AppDriver app = onTraining(Json::array());
    app.press("evaluer-module1");
    ASSERT_TRUE(app.shows("quiz-formation"));
    EXPECT_TRUE(app.showsText("Évaluation vérifiée — " + findModuleById("module1")->nom + " (notée sur 20)"));
    answerQuiz(app, "module1", 4, 4);
    // With one of five questions unanswered, submitting writes nothing, names the question count
    // and keeps the quiz open.
    Step step = app.send(submitAt(december1st));
    EXPECT_EQ(step.command("ecrire_ligne"), nullptr);
    EXPECT_TRUE(app.showsText("Répondez à l'ensemble des 5 questions avant de valider votre évaluation."));
    EXPECT_TRUE(app.shows("quiz-formation"));

    // Re-answering picks the same options for the first four and a wrong one for the fifth, giving
    // 4 correct of 5.
    answerQuiz(app, "module1", 5, 4);
    step = app.send(submitAt(december1st + 3262));
    const Json* stored = step.command("ecrire_ligne");
    ASSERT_NE(stored, nullptr);
    const Json row = (*stored)["args"]["ligne"];
    EXPECT_EQ(row["id"], "Awa Mbemba::module1");
    // 4 of 5 scores 16/20, i.e. 4 points a question, which clears 14 and so marks the row
    // "reussi".
    EXPECT_EQ(row["note"], 16);
    EXPECT_EQ(row["etat"], "reussi");
    EXPECT_EQ(row["date_reussite"], "01/12/2025");
    // The suffix 3262 is the offset added to december1st for this submission.
    EXPECT_EQ(row["reference"], "CERT-LBR-MODULE1-3262");
    EXPECT_FALSE(app.shows("quiz-formation"));
    EXPECT_TRUE(app.showsText("Évaluation réussie pour « " + findModuleById("module1")->nom +
                              " » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !"));
    // Once stored, the results are read again.
    EXPECT_NE(app.send(answer("trainingResultStored", true)).command("lire_table"), nullptr);

    // A failed write says so.
    app.press("evaluer-module2");
    // 3 of 5 scores 12/20, a fail that is still written. Here the store answers with a failure,
    // and its text follows a fixed prefix on screen.
    answerQuiz(app, "module2", 5, 3);
    app.send(submitAt(december1st));
    app.send(failure("trainingResultStored", "disque plein"));
    EXPECT_TRUE(app.showsText("Enregistrement de l'évaluation impossible : disque plein"));
}

TEST(TrainingScreen, TheCertificateIsPreviewedAndSavedAsAPdfAndTheDiplomaFollowsFivePasses) {
    // A pass of 20 in module1 makes its certificate button available.
    AppDriver app = onTraining(Json::array({resultRow("Awa Mbemba", "module1", 20)}));
    app.press("certificat-module1");
    ASSERT_TRUE(app.shows("modal-titre-officiel"));
    EXPECT_TRUE(app.showsText("Certificat de réussite KALDEO"));
    EXPECT_TRUE(app.showsText("KALDEO certifie que Awa Mbemba a réussi le module « " + findModuleById("module1")->nom +
                              " » de KALDEO Librairie Papeterie Pro avec la note vérifiée de 20/20."));
    // The "pdf" effect carries in "ensuite" the save step to run once the PDF exists; the file
    // name is built from the row's reference.
    Step step = app.press("telecharger-titre-pdf");
    const Json* pdf = step.effect("pdf");
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ((*pdf)["ensuite"]["args"]["nomFichier"], "Certificat-KALDEO-CERT-LBR-MODULE1-0042.pdf");
    EXPECT_TRUE(app.shows("telecharger-titre-pdf"));
    EXPECT_TRUE(app.showsText("Génération du PDF…"));
    // While a PDF is being generated, a second press produces no effect at all.
    EXPECT_TRUE(app.press("telecharger-titre-pdf").effects.empty());  // one PDF at a time

    // The save answer is assembled from "ensuite": its "retour" names the message type, and its
    // "contexte" is handed back unchanged.
    const Json saving = (*pdf)["ensuite"];
    app.send(Json{{"type", textOr(saving, "retour")}, {"environnement", "navigateur"}, {"ok", true}, {"valeur", {{"ok", true}, {"chemin", ""}}},
                  {"contexte", saving["contexte"]}});
    EXPECT_TRUE(app.shows("message-formation"));
    // The outcome shows on the screen and inside the still-open dialog.
    EXPECT_TRUE(app.shows("message-titre"));  // seen in the dialog that stays open
    EXPECT_FALSE(app.showsText("Génération du PDF…"));
    app.press("fermer-titre");
    EXPECT_FALSE(app.shows("modal-titre-officiel"));

    Json all = Json::array();
    // One passing row (16) for every catalogue module.
    for (const ModuleDefinition& module : moduleCatalogue()) all.push_back(resultRow("Awa Mbemba", module.id, 16));
    app.send(answer("trainingResultsRead", all));
    ASSERT_TRUE(app.shows("carte-diplome"));
    // The diploma reference comes from the opening instant: offset 1111 gives DIPL-LBR-1111, and
    // reopening at offset 2222 gives a new one.
    app.send(Json{{"type", "openDiploma"}, {"instant", december1st + 1111}, {"decalage", 60}});
    EXPECT_TRUE(app.showsText("Diplôme officiel KALDEO"));
    EXPECT_TRUE(app.showsText("Réf. : DIPL-LBR-1111"));
    app.press("fermer-titre");
    app.send(Json{{"type", "openDiploma"}, {"instant", december1st + 2222}, {"decalage", 60}});
    EXPECT_TRUE(app.showsText("Réf. : DIPL-LBR-2222"));
}

TEST(TrainingMode, PractiseOpensTheModuleOnTrainingRecordsWithTheirOwnDraftsAndNoOfferToPractiseAgain) {
    AppDriver app = onModule("module2", Json::array());
    // An untouched new form offers "entrainer-formulaire".
    app.send(Json{{"type", "newRecord"}, {"instant", december1st}, {"decalage", 60}});
    ASSERT_TRUE(app.shows("entrainer-formulaire"));
    // The two sales differ only in est_formation and client name, so which one is listed depends
    // on that flag alone.
    const Json practiceSale{{"id", "f1"}, {"est_formation", true}, {"nom_client", "Client d'exercice"}, {"modifie_le", "2026-12-01T10:00:00.000Z"}};
    const Json realSale{{"id", "r1"}, {"est_formation", false}, {"nom_client", "Client réel"}, {"modifie_le", "2026-12-01T10:00:00.000Z"}};

    // The form is untouched: no guard, straight to the training list.
    app.press("entrainer-formulaire");
    // Nothing was typed, so the press switches mode at once, unlike the typed form in the test
    // further down.
    EXPECT_TRUE(app.model().trainingMode);
    EXPECT_TRUE(app.shows("banniere-formation"));
    // Given both rows, training mode lists only the one flagged est_formation.
    app.send(tableLoaded("module2", Json::array({practiceSale, realSale})));
    EXPECT_TRUE(app.showsText("Client d'exercice"));
    EXPECT_FALSE(app.showsText("Client réel"));

    app.send(Json{{"type", "newRecord"}, {"instant", december1st}, {"decalage", 60}});
    // Inside training mode the form no longer offers to practise.
    EXPECT_FALSE(app.shows("entrainer-formulaire"));
    const Step typed = app.send(Json{{"type", "fieldChanged"}, {"cle", "nom_client"}, {"valeur", "Client test"}});
    // Typing a field stores a draft straight away under a key that names the module.
    const Json* draft = typed.effect("stockage");
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(textOr(*draft, "cle"), "kaldeo-draft-module2-form");
    // Fills what a sale needs: 4 × 900 = 3600 paid in full.
    for (const auto& [key, text] : {std::pair{"code_article", "Cahier 200 pages"}, {"quantite", "4"}, {"prix_unitaire", "900"}, {"montant_verse", "3600"}})
        app.send(Json{{"type", "fieldChanged"}, {"cle", key}, {"valeur", text}});
    const Step saved = app.send(Json{{"type", "saveRecord"}, {"instant", december1st}});
    const Json* write = saved.command("enregistrer");
    ASSERT_NE(write, nullptr) << app.html();
    // The save command carries formation true; on failure the page HTML is printed to show why.
    EXPECT_EQ((*write)["args"]["formation"], true);

    // Back to real work: the list shows real records again.
    app.press("bouton-quitter-formation");
    // Leaving training mode restores real work, and the same two rows now list only the real sale.
    EXPECT_FALSE(app.model().trainingMode);
    app.send(tableLoaded("module2", Json::array({practiceSale, realSale})));
    EXPECT_TRUE(app.showsText("Client réel"));
    EXPECT_FALSE(app.showsText("Client d'exercice"));
}

TEST(TrainingMode, ReferencesOfferOnlyTheRecordsOfTheScreensMode) {
    AppDriver app = onModule("module2", Json::array());
    // Catalogue rows whose code equals their id, each flagged real or training.
    const auto title = [](const std::string& id, const std::string& name, double price, bool training) {
        return Json{{"id", id}, {"code_article", id}, {"designation", name}, {"prix_unitaire", price}, {"est_formation", training}};
    };
    // Both designations contain "Cahier", so without the mode filter typing "Cahier" would offer
    // two rows.
    const Json catalogue = Json::array({title("REEL", "Cahier réel", 900, false), title("EXO", "Cahier d'exercice", 500, true)});
    const auto offered = [&]() { return app.model().moduleScreen.form->suggestions.at("code_article"); };
    // The real pass runs first; only the second pass switches to training, through practiseModule.
    for (const bool training : {false, true}) {
        SCOPED_TRACE(training ? "training" : "real");
        if (training) app.send(Json{{"type", "practiseModule"}, {"id", "module2"}});
        // module1's table is loaded as the source of article references for the module2 form.
        app.send(tableLoaded("module1", catalogue));
        app.send(Json{{"type", "newRecord"}, {"instant", december1st}, {"decalage", 60}});
        app.send(Json{{"type", "fieldChanged"}, {"cle", "code_article"}, {"valeur", "Cahier"}});
        ASSERT_EQ(offered().size(), 1u);
        const std::string label = offered()[0];
        EXPECT_NE(label.find(training ? "exercice" : "réel"), std::string::npos) << label;
        // Choosing the offered label fills prix_unitaire from that row: 500 in training, 900 for
        // real.
        app.send(Json{{"type", "fieldChanged"}, {"cle", "code_article"}, {"valeur", label}});
        EXPECT_EQ(app.model().moduleScreen.form->values["prix_unitaire"], training ? 500 : 900);
        // Abandoning closes the form so the next pass starts with a fresh one.
        app.send(msg("abandonForm"));
        EXPECT_FALSE(app.model().moduleScreen.form.has_value());
    }
}

TEST(TrainingMode, PractisingFromATypedFormWaitsForTheLeaveFormAnswer) {
    AppDriver app = onModule("module2", Json::array());
    app.send(Json{{"type", "newRecord"}, {"instant", december1st}, {"decalage", 60}});
    // A typed field makes the form count as changed.
    app.send(Json{{"type", "fieldChanged"}, {"cle", "nom_client"}, {"valeur", "Client réel"}});
    // The press does not switch yet; it waits for the answer to leaving the form.
    app.press("entrainer-formulaire");
    EXPECT_FALSE(app.model().trainingMode);
    // "stayOnForm" keeps real mode and the open form.
    app.send(msg("stayOnForm"));
    EXPECT_FALSE(app.model().trainingMode);
    EXPECT_TRUE(app.shows("formulaire-module2"));
    app.press("entrainer-formulaire");
    // "leaveForm" completes the switch and closes the form.
    app.send(msg("leaveForm"));
    EXPECT_TRUE(app.model().trainingMode);
    EXPECT_FALSE(app.shows("formulaire-module2"));
}

TEST(HelpScreen, StartsOnGettingStartedShowsGeneratedModuleTopicsAndOpensTrainingAndModules) {
    AppDriver app = readyOnHost(390);
    app.send(goTo("aide"));
    // Help opens on the getting-started topic.
    EXPECT_TRUE(app.showsText("1. Travail 100 % hors ligne et données locales"));
    app.press("aide-module3");
    const ModuleDefinition& stock = *findModuleById("module3");
    EXPECT_TRUE(app.showsText("Module : " + stock.nom));
    EXPECT_FALSE(app.showsText("1. Travail 100 % hors ligne et données locales"));
    // The module3 topic button is marked pressed, found in the page's escaped click attribute.
    EXPECT_NE(app.html().find("aria-pressed=\"true\" data-on-click=\"{&quot;id&quot;:&quot;module3&quot;"), std::string::npos);

    // Going to the about screen and back resets help to getting started.
    app.send(goTo("apropos"));
    EXPECT_TRUE(app.showsText("Version publique : 1.0.1"));
    EXPECT_TRUE(app.shows("carte-editeur"));
    app.send(goTo("aide"));
    EXPECT_TRUE(app.showsText("1. Travail 100 % hors ligne et données locales"));

    app.press("aide-module3");
    // Opening a module from help moves to the module screen with that module selected.
    app.press("aide-ouvrir-module3");
    EXPECT_EQ(app.model().current, Screen::Module);
    EXPECT_EQ(app.model().selectedModule, "module3");
    app.send(goTo("aide"));
    app.press("aide-ouvrir-formation");
    EXPECT_TRUE(app.shows("ecran-formation"));
}

}  // namespace
}  // namespace kaldeo::testing
