/*
 * Follows one long native command from the moment it is sent until the message carrying its answer
 * arrives. `followLongOperation` starts or ends the tracked operation and starts or stops the
 * polling timer only when that state flips. Each timer tick calls `askOperationProgress`, which
 * sends a progress read, and `updateOperationProgress` stores the answer and marks the box shown.
 * `viewLongOperation` renders whatever progress was last stored.
 */
#include "app/shell/long_operation.h"

#include "app/shell/shell_model.h"
#include "core/host_commands.h"
#include "core/operation_progress.h"

namespace kaldeo::shell {

namespace {

constexpr const char* progressTimer = "progression-operation";

// Starting and stopping both use this one timer name; `followLongOperation` passes an interval of
// 0 when the operation ends.
ui::Timer pollProgress(int intervalMs) { return ui::Timer{progressTimer, intervalMs, std::string(OperationProgressTickMsg::wire)}; }

}  // namespace

void followLongOperation(ShellModel& model, std::string_view messageType, ui::Effects& effects) {
    const bool wasRunning = model.longOperation.has_value();
    // The reset comes before the effects are scanned, so a handler that receives one long
    // command's answer and sends another in the same step keeps an operation running, and no timer
    // effect is added.
    if (model.longOperation && model.longOperation->answerType == messageType) model.longOperation.reset();
    for (const ui::Effect& effect : effects) {
        const auto* command = std::get_if<ui::NativeCommand>(&effect);
        if (!command) continue;
        // Each matching command overwrites the previous one, so when a batch holds several long
        // commands only the last is followed.
        if (const auto label = longOperationLabel(command->commande)) model.longOperation = LongOperation{std::string(*label), command->onResult};
    }
    // Timer effects are added only on a transition: if an operation was running before and one is
    // still running after, no timer effect is added.
    if (model.longOperation && !wasRunning) effects.push_back(pollProgress(progressPollMs));
    if (!model.longOperation && wasRunning) effects.push_back(pollProgress(0));
}

ui::Effects askOperationProgress(const ShellModel& model) {
    if (!model.longOperation) return {};
    ui::NativeCommand query{commands::readOperationProgress, Json::object(), std::string(OperationProgressReadMsg::wire)};
    query.outOfTurn = true;
    return {std::move(query)};
}

ui::Effects updateOperationProgress(ShellModel& model, const OperationProgressReadMsg& message) {
    if (!model.longOperation) return {};
    // The box becomes shown even when the read failed; the progress then keeps its last good
    // value, or the empty object.
    model.longOperation->shown = true;
    if (message.answer.ok) model.longOperation->progress = message.answer.resultat;
    return {};
}

void viewLongOperation(ui::Html& html, const LongOperation& operation) {
    html.open("div", {{"class", "progression-operation"}, {"role", "status"}, {"aria-live", "polite"}, ui::testId("progression-operation")});
    html.element("p", {{"class", "progression-operation-titre"}}, operation.label + "…");
    const std::string line = progressLine(operation.progress);
    // An empty line from `progressLine` means no step paragraph is written.
    if (!line.empty()) html.element("p", {{"class", "progression-operation-etape"}, ui::testId("progression-operation-etape")}, line);
    // Without a count the bar moves on its own: the step is under way.
    if (const auto percent = progressPercent(operation.progress))
        html.element("progress", {{"class", "progression-operation-barre"}, {"max", "100"}, {"value", std::to_string(*percent)},
                                  {"aria-label", operation.label}},
                     "");
    else
        html.element("progress", {{"class", "progression-operation-barre"}, {"aria-label", operation.label}}, "");
    html.close("div");
}

}  // namespace kaldeo::shell
