#pragma once
// A long native command (a restore, a package or records import, a backup) in progress: while it
// runs, the host is asked every half second how far it has got, and the screen shows it.
#include <string>
#include <string_view>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"

namespace kaldeo::shell {

struct LongOperation {
    std::string label;       // "Restauration de la sauvegarde"…
    std::string answerType;  // the message that brings the command's answer, which ends it
    Json progress = Json::object();  // the host's last progress, {"enCours", "etape", "fait", "total"}
    // Shown from the first progress read, half a second in: a command over by then never flashes
    // a box on the screen.
    bool shown = false;
};

struct OperationProgressTickMsg { static constexpr std::string_view wire = "operationProgressTick"; };
using OperationProgressReadMsg = bridge::AnswerMsg<"operationProgressRead">;

inline constexpr int progressPollMs = 500;

struct ShellModel;

// After each message: the operation ends when `messageType` brings its answer, and starts when
// `effects` send a long command; the progress timer follows.
void followLongOperation(ShellModel& model, std::string_view messageType, ui::Effects& effects);
ui::Effects updateOperationProgress(ShellModel& model, const OperationProgressReadMsg& message);
ui::Effects askOperationProgress(const ShellModel& model);

// The status box over every screen and dialog while a long operation runs, once it is shown.
void viewLongOperation(ui::Html& html, const LongOperation& operation);

}  // namespace kaldeo::shell
