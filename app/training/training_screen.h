#pragma once
// The training screen: the learner's progress, one card per module with its practice records and
// best score, the evaluation of a module, and the certificate and diploma shown in the title
// dialog and saved as PDF.
//
// On the principal, results live in the store's "formation" table and practice records are counted
// by the store. A secondary device keeps both in the browser: results under the local storage key
// below, practice records in its own training tables.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/bridge/host_bridge.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"
#include "app/ui/notice.h"
#include "core/training/title_document.h"
#include "core/training/training_result.h"

namespace kaldeo::training {

inline constexpr const char* deviceResultsKey = "kaldeo-formation-resultats";

struct Quiz {
    std::string moduleId;
    std::vector<QuizQuestion> questions;
    std::vector<std::optional<int>> answers;  // one per question
};

struct TitleDialog {
    TitleDocument title;
    bool saving = false;
    ui::Notice saved;  // the saving's message, shown in the dialog as in the status box
};

struct TrainingScreen {
    std::map<std::string, TrainingResult> results;  // module id → the learner's result
    std::map<std::string, std::int64_t> practiceCounts;  // module id → training records
    bool countsLoaded = false;
    std::optional<Quiz> quiz;
    std::optional<TitleDialog> titleDialog;
    ui::Notice message;

    std::size_t passedCount() const;
};

struct OpenQuizMsg {
    static constexpr std::string_view wire = "openQuiz";
    std::string moduleId;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenQuizMsg::moduleId)}; }
};
struct ChooseAnswerMsg {
    static constexpr std::string_view wire = "chooseAnswer";
    int question = 0;
    int option = 0;
    static constexpr auto fields() { return std::tuple{ui::field("question", &ChooseAnswerMsg::question), ui::field("option", &ChooseAnswerMsg::option)}; }
};
struct CancelQuizMsg { static constexpr std::string_view wire = "cancelQuiz"; };
struct SubmitQuizMsg {
    static constexpr std::string_view wire = "submitQuiz";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &SubmitQuizMsg::now)}; }
};
struct CloseTrainingMessageMsg { static constexpr std::string_view wire = "closeTrainingMessage"; };
struct OpenCertificateMsg {
    static constexpr std::string_view wire = "openCertificate";
    std::string moduleId;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenCertificateMsg::moduleId)}; }
};
struct OpenDiplomaMsg {
    static constexpr std::string_view wire = "openDiploma";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &OpenDiplomaMsg::now)}; }
};
struct CloseTitleMsg { static constexpr std::string_view wire = "closeTitle"; };
struct DownloadTitleMsg { static constexpr std::string_view wire = "downloadTitle"; };
using TitleSavedMsg = bridge::OutcomeMsg<"titleSaved">;
using ResultsReadMsg = bridge::AnswerMsg<"trainingResultsRead">;
using PracticeCountsReadMsg = bridge::AnswerMsg<"practiceCountsRead">;
using ResultStoredMsg = bridge::AnswerMsg<"trainingResultStored">;

using TrainingMsg = std::variant<OpenQuizMsg, ChooseAnswerMsg, CancelQuizMsg, SubmitQuizMsg, CloseTrainingMessageMsg, OpenCertificateMsg,
                                 OpenDiplomaMsg, CloseTitleMsg, DownloadTitleMsg, TitleSavedMsg, ResultsReadMsg, PracticeCountsReadMsg, ResultStoredMsg>;

struct TrainingContext {
    std::string_view apprenant;  // nom_complet of the signed-in account
    bool onDevice;               // a secondary device: everything stays in this browser
    std::map<std::string, std::string>& localStore;
    std::map<std::string, std::int64_t> devicePracticeCounts;  // on a secondary device
};

// Each time the screen is shown: the quiz and dialog closed, results and counts read again.
ui::Effects openTrainingScreen(TrainingScreen& screen, TrainingContext& context);
ui::Effects updateTraining(TrainingScreen& screen, TrainingContext& context, const TrainingMsg& message);

struct TrainingView {
    std::string_view apprenant;
    bool compactScreen;
};
void viewTrainingScreen(ui::Html& html, const TrainingScreen& screen, const TrainingView& view);

}  // namespace kaldeo::training
