/*
 * Handles every training-screen message and turns it into state changes and effects. Results and
 * practice counts come from one of two places. A secondary device reads them at once from the
 * browser's local store and the context's counts. The principal requests them with native
 * commands, whose answers arrive later as ResultsReadMsg and PracticeCountsReadMsg. Submitting a
 * quiz scores it and stores the result through the same split, and on the principal a successful
 * ResultStoredMsg triggers a fresh read. The title dialog keeps a saving flag from
 * DownloadTitleMsg until TitleSavedMsg.
 */
#include "app/training/training_screen.h"

#include "core/catalogue/module_catalogue.h"
#include "core/date_rules.h"
#include "core/host_commands.h"
#include "core/overloaded.h"

namespace kaldeo::training {

// Counts the modules whose stored result passes, so it is zero with no results. When it equals the
// catalogue size, the diploma is unlocked.
std::size_t TrainingScreen::passedCount() const {
    std::size_t passed = 0;
    for (const auto& [moduleId, result] : results)
        if (result.passed()) ++passed;
    return passed;
}

namespace {

// Every stored result, of every learner, as the rows of the "formation" table.
std::vector<TrainingResult> resultsOf(const Json& rows) {
    std::vector<TrainingResult> results;
    // A non-array answer gives no results. Rows that trainingResultFromJson rejects are dropped,
    // and the rest of the read still goes through.
    if (!rows.is_array()) return results;
    for (const Json& row : rows)
        if (auto result = trainingResultFromJson(row)) results.push_back(std::move(*result));
    return results;
}

std::vector<TrainingResult> deviceResults(const TrainingContext& context) {
    auto held = context.localStore.find(deviceResultsKey);
    if (held == context.localStore.end()) return {};
    // A missing key and unparsable text both yield an empty list, so a damaged store reads as no
    // results.
    return resultsOf(parseJson(held->second).value_or(Json::array()));
}

// Results are the learner's: every account with the same full name shares them.
void keepLearnerResults(TrainingScreen& screen, const TrainingContext& context, const std::vector<TrainingResult>& results) {
    // The map is rebuilt from scratch and keyed by module id. If several of the learner's rows
    // share a module, the last row wins.
    screen.results.clear();
    for (const TrainingResult& result : results)
        if (result.apprenantId == context.apprenant) screen.results[result.moduleId] = result;
}

ui::Effects readResults(TrainingScreen& screen, TrainingContext& context) {
    if (context.onDevice) {
        keepLearnerResults(screen, context, deviceResults(context));
        // On a device the counts are already in the context, so they are copied and marked loaded
        // with no effect to wait for.
        screen.practiceCounts = context.devicePracticeCounts;
        screen.countsLoaded = true;
        return {};
    }
    // Both commands go out together, and each answer is handled by its own message.
    return {ui::NativeCommand{commands::readTable, Json{{"table", "formation"}}, ui::resultAs<ResultsReadMsg>()},
            ui::NativeCommand{commands::countRecords, Json{{"formation", true}}, ui::resultAs<PracticeCountsReadMsg>()}};
}

void showMessage(TrainingScreen& screen, std::string message, bool isError) {
    screen.message = {std::move(message), isError};
}

ui::Effects storeResult(TrainingScreen& screen, TrainingContext& context, const TrainingResult& result) {
    // On the principal the screen's results are not touched here. They change only when
    // ResultStoredMsg triggers the re-read.
    if (!context.onDevice)
        return {ui::NativeCommand{commands::writeRow, Json{{"table", "formation"}, {"ligne", trainingResultToJson(result)}}, ui::resultAs<ResultStoredMsg>()}};
    std::vector<TrainingResult> stored = deviceResults(context);
    // Every earlier row for the same learner and module is removed first, so the device store
    // holds at most one row for that pair.
    std::erase_if(stored, [&](const TrainingResult& held) { return held.apprenantId == result.apprenantId && held.moduleId == result.moduleId; });
    stored.push_back(result);
    Json rows = Json::array();
    for (const TrainingResult& held : stored) rows.push_back(trainingResultToJson(held));
    std::string text = dumpJson(rows);
    // The in-memory store and the screen are updated at once. The StorageWrite effect then
    // persists the same text to the browser's local storage.
    context.localStore[deviceResultsKey] = text;
    screen.results[result.moduleId] = result;
    return {ui::StorageWrite{ui::StorageWrite::Area::Local, deviceResultsKey, std::move(text)}};
}

ui::Effects submitQuiz(TrainingScreen& screen, TrainingContext& context, const Moment& now) {
    // Without an open quiz or a known module, the submission is ignored and the quiz stays open.
    if (!screen.quiz) return {};
    const ModuleDefinition* module = findModuleById(screen.quiz->moduleId);
    if (!module) return {};
    auto previous = screen.results.find(module->id);
    // The previous result, if any, goes to evaluateQuiz along with the learner, the instant and
    // today's date text at the message's UTC offset.
    const EvaluationOutcome outcome =
        evaluateQuiz(*module, screen.quiz->answers, previous == screen.results.end() ? std::nullopt : std::optional(previous->second),
                     context.apprenant, now.epochMs, todayText(now.epochMs, now.utcOffsetMinutes));
    // No stored result means the evaluation was refused. The quiz stays open and the refusal shows
    // as an error beside the quiz buttons.
    if (!outcome.stored) {
        showMessage(screen, outcome.message, true);
        return {};
    }
    // A score below trainingPassMark is still stored, but its message uses the error style.
    showMessage(screen, outcome.message, outcome.score < trainingPassMark);
    screen.quiz.reset();
    // The message shows at the top of the screen, where the quiz began.
    ui::Effects effects = storeResult(screen, context, *outcome.stored);
    effects.push_back(ui::ScrollToTop{});
    return effects;
}

ui::Effects downloadTitle(TrainingScreen& screen) {
    // A download with no dialog, or while one is already running, does nothing.
    if (!screen.titleDialog || screen.titleDialog->saving) return {};
    screen.titleDialog->saving = true;
    const TitleDocument& title = screen.titleDialog->title;
    ui::Effects effects;
    // The PDF is rendered from the title's layout and passed to saveLocalFile under the title's
    // file name. The outcome comes back as TitleSavedMsg.
    effects.emplace_back(ui::PdfRender{titlePdfLayout(title), bridge::saveLocalFile(titleFileName(title), "application/pdf", "", false,
                                                                                     ui::resultAs<TitleSavedMsg>())});
    return effects;
}

void titleSaved(TrainingScreen& screen, const bridge::BridgeOutcome& outcome) {
    // A missing rendu flag counts as rendered. Only an explicit false reports a rendering failure,
    // with the bridge's error.
    if (!booleanOr(outcome.context, "rendu", true)) {
        showMessage(screen, "Titre PDF impossible : " + outcome.error, true);
    } else {
        const bridge::SaveFileResult saved = bridge::saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
        // An empty save message is replaced by a generic success text, and the error flag comes
        // from saved.ok.
        showMessage(screen, saved.message.empty() ? "Titre PDF généré." : saved.message, !saved.ok);
    }
    // The screen message is set even if there is no dialog. Otherwise the dialog clears saving and
    // copies the message so it shows inside.
    if (!screen.titleDialog) return;
    screen.titleDialog->saving = false;
    screen.titleDialog->saved = screen.message;
}

}  // namespace

ui::Effects openTrainingScreen(TrainingScreen& screen, TrainingContext& context) {
    screen.quiz.reset();
    screen.titleDialog.reset();
    return readResults(screen, context);
}

ui::Effects updateTraining(TrainingScreen& screen, TrainingContext& context, const TrainingMsg& message) {
    return std::visit(
        Overloaded{
            [&](const OpenQuizMsg& m) -> ui::Effects {
                const ModuleDefinition* module = findModuleById(m.moduleId);
                if (!module) return {};
                std::vector<QuizQuestion> questions = buildModuleQuiz(*module);
                const std::size_t count = questions.size();
                // Answers start as one empty slot per question. An old message is cleared so it
                // does not sit above the new quiz.
                screen.quiz = Quiz{module->id, std::move(questions), std::vector<std::optional<int>>(count)};
                screen.message.clear();
                return {ui::ScrollToTop{}};
            },
            [&](const ChooseAnswerMsg& m) -> ui::Effects {
                // Only question indices within the quiz and options 0 to 2 are accepted, and
                // anything else is ignored. A repeated choice overwrites the earlier one.
                if (!screen.quiz || m.question < 0 || static_cast<std::size_t>(m.question) >= screen.quiz->answers.size() || m.option < 0 ||
                    m.option > 2)
                    return {};
                screen.quiz->answers[static_cast<std::size_t>(m.question)] = m.option;
                return {};
            },
            [&](const CancelQuizMsg&) -> ui::Effects {
                screen.quiz.reset();
                return {};
            },
            [&](const SubmitQuizMsg& m) -> ui::Effects { return submitQuiz(screen, context, m.now); },
            [&](const CloseTrainingMessageMsg&) -> ui::Effects {
                screen.message.clear();
                return {};
            },
            [&](const OpenCertificateMsg& m) -> ui::Effects {
                const ModuleDefinition* module = findModuleById(m.moduleId);
                auto result = screen.results.find(m.moduleId);
                // A certificate opens only for a known module with a passing result.
                if (!module || result == screen.results.end() || !result->second.passed()) return {};
                screen.titleDialog = TitleDialog{certificateOf(result->second, *module)};
                return {};
            },
            [&](const OpenDiplomaMsg& m) -> ui::Effects {
                // The diploma needs every catalogue module passed. It is dated from the message's
                // instant at its UTC offset.
                if (screen.passedCount() < moduleCatalogue().size()) return {};
                screen.titleDialog =
                    TitleDialog{diplomaOf(context.apprenant, todayText(m.now.epochMs, m.now.utcOffsetMinutes), m.now.epochMs)};
                return {};
            },
            [&](const CloseTitleMsg&) -> ui::Effects {
                // Close is ignored while saving.
                if (screen.titleDialog && !screen.titleDialog->saving) screen.titleDialog.reset();
                return {};
            },
            [&](const DownloadTitleMsg&) -> ui::Effects { return downloadTitle(screen); },
            [&](const TitleSavedMsg& m) -> ui::Effects {
                titleSaved(screen, m.outcome);
                return {};
            },
            [&](const ResultsReadMsg& m) -> ui::Effects {
                // A failed read keeps the previous results and shows the error.
                if (!m.answer.ok) {
                    showMessage(screen, "Lecture des résultats de formation impossible : " + m.answer.erreur, true);
                    return {};
                }
                keepLearnerResults(screen, context, resultsOf(m.answer.resultat));
                return {};
            },
            [&](const PracticeCountsReadMsg& m) -> ui::Effects {
                // Counts are cleared first and non-integer entries are skipped. countsLoaded is
                // set even on a failed answer, so the cards show 0 rather than the ellipsis.
                screen.practiceCounts.clear();
                if (m.answer.ok && m.answer.resultat.is_object())
                    for (const auto& [moduleId, count] : m.answer.resultat.items())
                        if (count.is_number_integer()) screen.practiceCounts[moduleId] = count.get<std::int64_t>();
                screen.countsLoaded = true;
                return {};
            },
            [&](const ResultStoredMsg& m) -> ui::Effects {
                if (!m.answer.ok) {
                    showMessage(screen, "Enregistrement de l'évaluation impossible : " + m.answer.erreur, true);
                    return {};
                }
                // After a successful write on the principal, results and counts are both requested
                // again, which brings in the newly stored score.
                return readResults(screen, context);
            },
        },
        message);
}

}  // namespace kaldeo::training
