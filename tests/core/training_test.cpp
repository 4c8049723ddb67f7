/*
 * Tests the training quiz and its evaluation. buildModuleQuiz turns a module definition into five
 * three-option questions. evaluateQuiz scores the answers against those questions, merges the
 * attempt with any previous result, and returns a message plus the result to store. TrainingResult
 * is also checked converting to and from a JSON row keyed by learner name and module, and the
 * certificate and diploma references are checked against the clock value they come from. Each
 * evaluation test recomputes answers from buildModuleQuiz, so the correct indexes always match the
 * quiz being scored.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/catalogue/module_catalogue.h"
#include "core/training/module_quiz.h"
#include "core/training/training_result.h"
#include "tests/core/labelled_field.h"

using namespace kaldeo;
using kaldeo::testing::field;

namespace {

// The optional "Emplacement" comes before the two mandatory fields. This lets the quiz show it
// picks the first mandatory field rather than simply the first field.
ModuleDefinition smallModule() {
    ModuleDefinition module;
    module.id = "module3";
    module.nom = "Stocks rayon";
    module.objetCentral = "Référence en stock";
    module.champs = {field("Emplacement", false), field("Article", true), field("Quantité", true)};
    module.documents = {DocumentDescriptor{"inventaire", "Inventaire A4"}};
    return module;
}

// Answers with the first `correct` questions right and the others wrong.
std::vector<std::optional<int>> answersWith(const ModuleDefinition& module, int correct) {
    std::vector<std::optional<int>> answers;
    for (const QuizQuestion& question : buildModuleQuiz(module)) {
        // answers.size() is the index of the question being answered, so questions 0 to correct −
        // 1 are answered right.
        const bool right = static_cast<int>(answers.size()) < correct;
        // (correcte + 1) % 3 is always a different index within 0 to 2, so a wrong answer stays a
        // valid option. Out-of-range answers are tested separately.
        answers.push_back(right ? question.correcte : (question.correcte + 1) % 3);
    }
    return answers;
}

}  // namespace

TEST(TrainingQuiz, QuestionsComeFromTheModuleDefinitionWithTheirCorrectOption) {
    const ModuleDefinition catalogue = moduleCatalogue().front();
    ModuleDefinition noMandatory = smallModule();
    noMandatory.champs = {field("Emplacement", false), field("Article", false)};
    ModuleDefinition bare = smallModule();
    bare.champs.clear();
    bare.documents.clear();

    struct Case { const char* name; ModuleDefinition module; std::string objet, champ, document; };
    // The second question's answer falls back in order: first mandatory field, then first field,
    // then "Référence". The third question uses the first document's label, or "Document <nom> A4"
    // when the module has none.
    const Case cases[] = {
        {"catalogue", catalogue, "Livre ou fourniture", "Code article / ISBN", "Catalogue officiel des manuels scolaires, livres et papeterie A4"},
        {"first mandatory field", smallModule(), "Référence en stock", "Article", "Inventaire A4"},
        {"no mandatory field", noMandatory, "Référence en stock", "Emplacement", "Inventaire A4"},
        {"no field, no document", bare, "Référence en stock", "Référence", "Document Stocks rayon A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QuizQuestion> quiz = buildModuleQuiz(c.module);
        // Every module gives five questions, whatever fields and documents it has.
        ASSERT_EQ(quiz.size(), 5u);
        const std::string quoted = "« " + c.module.nom + " »";
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"Quel objet métier principal gère le module " + quoted + " ?", c.objet},
            {"Lequel de ces champs appartient au formulaire du module " + quoted + " ?", c.champ},
            {"Quel document officiel ce module permet-il d'éditer ?", c.document},
            {"Où sont enregistrées vos données saisies en mode formation ?",
             "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles"},
            {"Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
             "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application"},
        };
        for (std::size_t i = 0; i < quiz.size(); ++i) {
            // Ids run from q1 to q5 in question order.
            EXPECT_EQ(quiz[i].id, "q" + std::to_string(i + 1));
            EXPECT_EQ(quiz[i].question, expected[i].first);
            ASSERT_GE(quiz[i].correcte, 0);
            ASSERT_LT(quiz[i].correcte, 3);
            // The correct index is range-checked first, so indexing the options cannot go out of
            // bounds.
            EXPECT_EQ(quiz[i].options[static_cast<std::size_t>(quiz[i].correcte)], expected[i].second) << quiz[i].id;
        }
    }
    // The options keep their order: the correct one is not always first.
    const std::vector<QuizQuestion> quiz = buildModuleQuiz(smallModule());
    // Here the correct option "Article" sits at index 1.
    EXPECT_EQ(quiz[1].options, (std::array<std::string, 3>{"Clé API distante", "Article", "Mot de passe serveur"}));
    EXPECT_EQ(quiz[4].options[0], "Attendre une connexion Internet obligatoire");
}

TEST(TrainingEvaluation, ScoresFourPointsPerCorrectAnswerWithAPassMarkOfFourteen) {
    const ModuleDefinition module = smallModule();
    struct Case { int correct; int score; bool passed; std::string message; };
    // Each right answer is worth 4 points out of 20, and the pass mark is 14. Four right answers
    // (16) pass, three (12) fail.
    const Case cases[] = {
        {5, 20, true, "Évaluation réussie pour « Stocks rayon » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !"},
        {4, 16, true, "Évaluation réussie pour « Stocks rayon » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !"},
        {3, 12, false, "Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez."},
        {0, 0, false, "Note obtenue : 0/20 (0/5). Le seuil requis est de 14/20 — relisez le guide et réessayez."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correct);
        // There is no previous result. The clock 1767225600042 ends in 0042, which gives
        // CERT-LBR-MODULE3-0042.
        const EvaluationOutcome outcome = evaluateQuiz(module, answersWith(module, c.correct), std::nullopt, "Awa Nkounkou", 1767225600042, "05/03/2027");
        EXPECT_EQ(outcome.score, c.score);
        EXPECT_EQ(outcome.correct, c.correct);
        EXPECT_EQ(outcome.message, c.message);
        ASSERT_TRUE(outcome.stored);
        // A failed first attempt is still stored, with its note and reference but no dates.
        const std::optional<std::string> date = c.passed ? std::optional<std::string>("05/03/2027") : std::nullopt;
        EXPECT_EQ(*outcome.stored, (TrainingResult{"Awa Nkounkou", "module3", c.score, date, date, "CERT-LBR-MODULE3-0042"}));
    }
}

TEST(TrainingEvaluation, AnswersOutsideTheThreeOptionsCountAsWrong) {
    const ModuleDefinition module = smallModule();
    std::vector<std::optional<int>> answers = answersWith(module, 5);
    // Index 3 and −1 lie outside the three options and count as wrong, leaving 3 right answers and
    // 12 points.
    answers[0] = 3;
    answers[2] = -1;
    const EvaluationOutcome outcome = evaluateQuiz(module, answers, std::nullopt, "Awa", 1, "05/03/2027");
    EXPECT_EQ(outcome.correct, 3);
    EXPECT_EQ(outcome.score, 12);
}

TEST(TrainingEvaluation, AnIncompleteQuizIsRefusedAndStoresNothing) {
    const ModuleDefinition module = smallModule();
    std::vector<std::optional<int>> oneUnanswered = answersWith(module, 5);
    oneUnanswered[3].reset();
    std::vector<std::optional<int>> fourAnswers = answersWith(module, 5);
    fourAnswers.pop_back();
    // Even with a previous pass on record, an incomplete attempt returns nothing to store, so the
    // caller keeps the old row as it was.
    const TrainingResult previous{"Awa", "module3", 16, "01/03/2027", "01/03/2027", "CERT-LBR-MODULE3-0001"};
    // The incomplete cases are one unanswered question, only four answers, and no answers at all.
    for (const auto& answers : {oneUnanswered, fourAnswers, std::vector<std::optional<int>>{}}) {
        SCOPED_TRACE(answers.size());
        const EvaluationOutcome outcome = evaluateQuiz(module, answers, previous, "Awa", 1, "05/03/2027");
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.message, "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.");
    }
}

TEST(TrainingEvaluation, SuccessiveAttemptsKeepTheBestScoreTheFirstPassDateAndTheFirstReference) {
    const ModuleDefinition module = smallModule();
    struct Attempt { int correct; std::int64_t nowMs; const char* today; int note; const char* dateReussite; const char* message; };
    struct Scenario { const char* name; std::vector<Attempt> attempts; const char* reference; };
    // The first scenario passes at 16 and then fails at 8. The message reports 8/20, but the
    // stored note and date stay from the pass, and the reference keeps the first clock's 3262.
    const Scenario scenarios[] = {
        {"pass then fail",
         {{4, 1767225603262, "02/03/2027", 16, "02/03/2027", "Évaluation réussie pour « Stocks rayon » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !"},
          {2, 1767325609999, "09/03/2027", 16, "02/03/2027", "Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez."}},
         "CERT-LBR-MODULE3-3262"},
        {"fail then pass then a better pass",
         {{1, 1767225600007, "02/03/2027", 4, nullptr, "Note obtenue : 4/20 (1/5). Le seuil requis est de 14/20 — relisez le guide et réessayez."},
          {4, 1767325605555, "09/03/2027", 16, "09/03/2027", "Évaluation réussie pour « Stocks rayon » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !"},
          {5, 1767425601111, "12/03/2027", 20, "09/03/2027", "Évaluation réussie pour « Stocks rayon » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !"}},
         "CERT-LBR-MODULE3-0007"},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        std::optional<TrainingResult> stored;
        for (const Attempt& attempt : scenario.attempts) {
            SCOPED_TRACE(attempt.today);
            const EvaluationOutcome outcome = evaluateQuiz(module, answersWith(module, attempt.correct), stored, "Awa", attempt.nowMs, attempt.today);
            ASSERT_TRUE(outcome.stored);
            // Each attempt's result becomes the previous result for the next one, just as a caller
            // would store and reread it.
            stored = outcome.stored;
            EXPECT_EQ(outcome.message, attempt.message);
            EXPECT_EQ(stored->note, attempt.note);
            const std::optional<std::string> date = attempt.dateReussite ? std::optional<std::string>(attempt.dateReussite) : std::nullopt;
            EXPECT_EQ(stored->dateReussite, date);
            EXPECT_EQ(stored->dateDelivrance, date);
            EXPECT_EQ(stored->reference, scenario.reference);
        }
        // The row state is "reussi" once any attempt has passed, whatever the last attempt scored.
        EXPECT_EQ(textOr(trainingResultToJson(*stored), "etat"), "reussi");
    }
}

TEST(TrainingResultRow, IsStoredUnderTheLearnersNameSoAccountsOfTheSameNameShareIt) {
    const ModuleDefinition module = smallModule();
    // Two accounts whose nom_complet is "Awa Nkounkou": the second finds the first one's pass.
    std::map<std::string, Json> table;
    const EvaluationOutcome first = evaluateQuiz(module, answersWith(module, 5), std::nullopt, "Awa Nkounkou", 1767225600042, "02/03/2027");
    ASSERT_TRUE(first.stored);
    const Json row = trainingResultToJson(*first.stored);
    // The row's id is the same key trainingResultId builds from learner name and module. That is
    // why the lookup below finds the first account's row.
    table[textOr(row, "id")] = row;

    const auto found = table.find(trainingResultId("Awa Nkounkou", "module3"));
    ASSERT_NE(found, table.end());
    const std::optional<TrainingResult> shared = trainingResultFromJson(found->second);
    // The second account fails with one right answer, yet the stored result equals the first one,
    // with the same best note, date and reference.
    const EvaluationOutcome second = evaluateQuiz(module, answersWith(module, 1), shared, "Awa Nkounkou", 1767325600555, "09/03/2027");
    ASSERT_TRUE(second.stored);
    EXPECT_EQ(*second.stored, *first.stored);
}

TEST(TrainingResultRow, RoundTripsThroughItsStoredJson) {
    const TrainingResult passed{"Awa Nkounkou", "module1", 16, "02/03/2027", "02/03/2027", "CERT-LBR-MODULE1-3262"};
    const TrainingResult unpassed{"Awa Nkounkou", "module2", 8, std::nullopt, std::nullopt, "CERT-LBR-MODULE2-0042"};
    // The id is "<learner>::<module>". A passed row has state "reussi" and both dates.
    EXPECT_EQ(trainingResultToJson(passed), (Json{{"id", "Awa Nkounkou::module1"}, {"apprenant_id", "Awa Nkounkou"}, {"module_id", "module1"},
                                                  {"etat", "reussi"}, {"note", 16}, {"date_reussite", "02/03/2027"},
                                                  {"date_delivrance", "02/03/2027"}, {"reference", "CERT-LBR-MODULE1-3262"}}));
    // An unpassed row has state "en_cours" and leaves out the date keys entirely.
    EXPECT_EQ(trainingResultToJson(unpassed), (Json{{"id", "Awa Nkounkou::module2"}, {"apprenant_id", "Awa Nkounkou"}, {"module_id", "module2"},
                                                    {"etat", "en_cours"}, {"note", 8}, {"reference", "CERT-LBR-MODULE2-0042"}}));
    for (const TrainingResult& result : {passed, unpassed}) {
        // The row goes out to text and back, so the round trip also covers serialisation.
        const std::optional<Json> reread = parseJson(dumpJson(trainingResultToJson(result)));
        ASSERT_TRUE(reread);
        EXPECT_EQ(trainingResultFromJson(*reread), result);
    }
}

TEST(TrainingResultRow, ReadsDamagedRowsSafely) {
    // The base row has no id or state, yet it is still read, so neither key is required.
    const Json base{{"apprenant_id", "Awa"}, {"module_id", "module1"}, {"note", 12}, {"reference", "CERT-LBR-MODULE1-0001"}};
    struct Case { const char* name; Json patch; std::optional<int> note; };
    // A note that is not a number, or lies outside 0 to 20, is read as 0. Removing the learner (a
    // null in a merge patch deletes the key) or giving a non-string module refuses the row.
    const Case cases[] = {
        {"whole row", Json::object(), 12},
        {"note as text", {{"note", "16"}}, 0},
        {"note above 20", {{"note", 24}}, 0},
        {"negative note", {{"note", -4}}, 0},
        {"no learner", {{"apprenant_id", nullptr}}, std::nullopt},
        {"no module", {{"module_id", 3}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json row = base;
        row.merge_patch(c.patch);
        const std::optional<TrainingResult> result = trainingResultFromJson(row);
        ASSERT_EQ(result.has_value(), c.note.has_value());
        if (result) {
            EXPECT_EQ(result->note, *c.note);
        }
    }
    // Anything that is not an object is refused.
    EXPECT_FALSE(trainingResultFromJson(Json::array()));
}

TEST(TrainingReferences, EndWithTheLastFourDigitsOfTheClock) {
    struct Case { std::string reference, expected; };
    // The suffix is the clock's last four digits, zero-padded: 7 becomes 0007 and 1767225610000
    // becomes 0000.
    const Case cases[] = {
        {certificateReference("module1", 1767225603262), "CERT-LBR-MODULE1-3262"},
        {certificateReference("module5", 1767225600042), "CERT-LBR-MODULE5-0042"},
        {certificateReference("module2", 7), "CERT-LBR-MODULE2-0007"},
        {diplomaReference(1767225610000), "DIPL-LBR-0000"},
        {diplomaReference(1767225618131), "DIPL-LBR-8131"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reference, c.expected);
}
