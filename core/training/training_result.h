#pragma once
// A learner's result for one module (a row of the "formation" table) and the scoring of an
// evaluation: 4 points per correct answer out of 5, a pass mark of 14/20, the best score kept, the
// certificate reference fixed at the first evaluation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/training/module_quiz.h"

namespace kaldeo {

inline constexpr int trainingPassMark = 14;
inline constexpr int trainingQuestionCount = 5;

struct TrainingResult {
    std::string apprenantId;  // the nom_complet of the signed-in account
    std::string moduleId;
    int note = 0;             // best score, 0 to 20 in steps of 4
    std::optional<std::string> dateReussite;    // DD/MM/YYYY of the first pass
    std::optional<std::string> dateDelivrance;  // equal to dateReussite
    std::string reference;    // "CERT-LBR-MODULE1-3262"

    bool passed() const { return note >= trainingPassMark; }
    friend bool operator==(const TrainingResult&, const TrainingResult&) = default;
};

// "{apprenant}::{moduleId}".
std::string trainingResultId(std::string_view apprenant, std::string_view moduleId);

// The stored row: id, apprenant_id, module_id, etat ("reussi" / "en_cours"), note, the two dates
// when present, reference.
Json trainingResultToJson(const TrainingResult& result);
// A stored row read back; nullopt when it lacks apprenant_id or module_id. A note out of 0..20 or
// not a number reads as 0.
std::optional<TrainingResult> trainingResultFromJson(const Json& row);

// "CERT-LBR-{MODULEID}-{last4}" and "DIPL-LBR-{last4}", {last4} the last four digits of the
// millisecond clock.
std::string certificateReference(std::string_view moduleId, std::int64_t nowMs);
std::string diplomaReference(std::int64_t nowMs);

struct EvaluationOutcome {
    // The row to store; absent when the evaluation was refused (an unanswered question).
    std::optional<TrainingResult> stored;
    std::string message;
    int score = 0;    // this attempt's
    int correct = 0;  // this attempt's
};

// `answers` holds the chosen option index of each question in order, nullopt for no answer.
// `today` is the local date as DD/MM/YYYY.
EvaluationOutcome evaluateQuiz(const ModuleDefinition& module, const std::vector<std::optional<int>>& answers,
                               const std::optional<TrainingResult>& previous, std::string_view apprenant, std::int64_t nowMs,
                               std::string_view today);

}  // namespace kaldeo
