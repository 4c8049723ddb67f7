/*
 * Turns a learner's module result into a stored row and back, builds the certificate and diploma
 * references from the millisecond clock, and scores an evaluation. evaluateQuiz rebuilds the
 * module's quiz, refuses an attempt with any unanswered question, and counts the answers that
 * match. It then merges the attempt into the previous result: the best note is kept, the dates are
 * set at the first pass, and the reference is fixed at the first evaluation.
 */
#include "core/training/training_result.h"

#include <algorithm>

#include "core/app_info.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr int pointsPerAnswer = 4;
// 4 × 5 = 20, the top of the scale that trainingResultFromJson accepts.
constexpr int maxNote = pointsPerAnswer * trainingQuestionCount;

// The last four digits of the millisecond clock, "0042" for …0042.
std::string lastFourDigits(std::int64_t nowMs) {
    // The second modulo keeps negative clocks in 0..9999: −42 % 10000 is −42, plus 10000 gives
    // 9958, and % 10000 leaves 9958.
    const std::int64_t last = (nowMs % 10000 + 10000) % 10000;
    std::string digits = std::to_string(last);
    // Left-pads with zeros: 42 becomes "42" and then "0042".
    return std::string(4 - digits.size(), '0') + digits;
}

// A stored date: absent when missing, not text, or empty.
std::optional<std::string> storedDate(const Json& row, std::string_view key) {
    std::optional<std::string> date = textAt(row, key);
    // An empty stored date reads as absent, so evaluateQuiz fills it in at the next pass instead
    // of keeping an empty string.
    if (date && date->empty()) return std::nullopt;
    return date;
}

}  // namespace

std::string trainingResultId(std::string_view apprenant, std::string_view moduleId) {
    return std::string(apprenant) + "::" + std::string(moduleId);
}

// The etat is derived from the note rather than stored separately. An absent date is left out of
// the row instead of written as empty.
Json trainingResultToJson(const TrainingResult& result) {
    Json row{{"id", trainingResultId(result.apprenantId, result.moduleId)},
             {"apprenant_id", result.apprenantId},
             {"module_id", result.moduleId},
             {"etat", result.passed() ? "reussi" : "en_cours"},
             {"note", result.note}};
    if (result.dateReussite) row["date_reussite"] = *result.dateReussite;
    if (result.dateDelivrance) row["date_delivrance"] = *result.dateDelivrance;
    row["reference"] = result.reference;
    return row;
}

std::optional<TrainingResult> trainingResultFromJson(const Json& row) {
    std::optional<std::string> apprenant = textAt(row, "apprenant_id");
    std::optional<std::string> moduleId = textAt(row, "module_id");
    if (!apprenant || !moduleId) return std::nullopt;
    const std::optional<double> note = numberAt(row, "note");
    TrainingResult result;
    result.apprenantId = std::move(*apprenant);
    result.moduleId = std::move(*moduleId);
    // A value that is not a number, is out of 0..20 or is NaN (which fails both comparisons) reads
    // as 0. A fraction is cut toward zero, so 12.9 reads as 12.
    result.note = note && *note >= 0 && *note <= maxNote ? static_cast<int>(*note) : 0;
    result.dateReussite = storedDate(row, "date_reussite");
    result.dateDelivrance = storedDate(row, "date_delivrance");
    result.reference = textOr(row, "reference");
    return result;
}

// For module "module1" and a clock ending in 3262, this gives "CERT-{codeProduit}-MODULE1-3262".
std::string certificateReference(std::string_view moduleId, std::int64_t nowMs) {
    return "CERT-" + std::string(app_info::codeProduit) + "-" + toUpperCase(moduleId) + "-" + lastFourDigits(nowMs);
}

std::string diplomaReference(std::int64_t nowMs) {
    return "DIPL-" + std::string(app_info::codeProduit) + "-" + lastFourDigits(nowMs);
}

EvaluationOutcome evaluateQuiz(const ModuleDefinition& module, const std::vector<std::optional<int>>& answers,
                               const std::optional<TrainingResult>& previous, std::string_view apprenant, std::int64_t nowMs,
                               std::string_view today) {
    EvaluationOutcome outcome;
    const std::vector<QuizQuestion> quiz = buildModuleQuiz(module);
    // There must be at least as many answers as questions, and each of the first quiz.size() must
    // be set; any answers beyond them are ignored. On refusal, stored stays absent.
    const bool complete = answers.size() >= quiz.size() &&
                          std::all_of(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(quiz.size()),
                                      [](const std::optional<int>& answer) { return answer.has_value(); });
    if (!complete) {
        outcome.message = "Répondez à l'ensemble des " + std::to_string(trainingQuestionCount) +
                          " questions avant de valider votre évaluation.";
        return outcome;
    }

    // An index outside the three options matches no correct one and counts as a wrong answer.
    for (std::size_t i = 0; i < quiz.size(); ++i)
        if (*answers[i] == quiz[i].correcte) ++outcome.correct;
    // For example, 4 correct answers score 16.
    outcome.score = pointsPerAnswer * outcome.correct;

    // The note only ever rises: with a previous 16 and an attempt scoring 8, the stored note stays
    // 16 while outcome.score and the message report 8. The dates are set only at the first pass.
    TrainingResult result = previous.value_or(TrainingResult{});
    result.apprenantId = std::string(apprenant);
    result.moduleId = module.id;
    result.note = std::max(result.note, outcome.score);
    if (result.passed()) {
        if (!result.dateReussite) result.dateReussite = std::string(today);
        if (!result.dateDelivrance) result.dateDelivrance = std::string(today);
    }
    // The reference is created at the first evaluation even when it fails, so a later pass's
    // certificate keeps it.
    if (result.reference.empty()) result.reference = certificateReference(module.id, nowMs);
    outcome.stored = std::move(result);

    const std::string score = std::to_string(outcome.score) + "/20";
    const std::string correct = std::to_string(outcome.correct) + "/5";
    // The message judges this attempt's score, not the kept best note.
    if (outcome.score >= trainingPassMark)
        outcome.message = "Évaluation réussie pour « " + module.nom + " » : " + score + " (" + correct +
                          " bonnes réponses). Certificat officiel débloqué !";
    else
        outcome.message = "Note obtenue : " + score + " (" + correct + "). Le seuil requis est de " +
                          std::to_string(trainingPassMark) + "/20 — relisez le guide et réessayez.";
    return outcome;
}

}  // namespace kaldeo
