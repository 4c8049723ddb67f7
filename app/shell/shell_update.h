#pragma once
#include <map>

#include "app/shell/shell_model.h"
#include "app/shell/shell_msg.h"
#include "app/ui/effect.h"

namespace kaldeo::shell {

struct ShellEnvironment {
    bool hasNativeHost = false;
    std::string pageOrigin;
    Viewport viewport;
    std::int64_t instant = 0;                // when the page started
    std::string sessionMarker;               // session storage "kaldeo-session-uid"
    std::optional<std::string> ownerDraft;   // local storage "kaldeo-assistant-draft-v1"
    std::map<std::string, std::string> localStore;  // every "kaldeo-" key of local storage
    team::PageAddress address;
    team::ClientStart client;
};

// Start-up: the first state and what must be asked of the host before the shell is ready.
ui::Effects initShell(ShellModel& model, const ShellEnvironment& environment);

ui::Effects updateShell(ShellModel& model, const ShellMsg& message);

// The shell follows what happened to the session: the signed-in account's rights and
// preferences once it opens, every screen, drawer and form dropped once it locks.
ui::Effects followSession(ShellModel& model, access::SessionUpdate update);

// Display messages; switching the theme closes the drawers it was chosen from.
ui::Effects updateDisplay(ShellModel& model, const settings::DisplayMsg& message);
settings::DisplayContext displayContext(ShellModel& model);

// What the module screen's updates work with.
modules::ModuleContext moduleContext(ShellModel& model);

// What the training screen's updates work with.
training::TrainingContext trainingContext(ShellModel& model);
counter::CounterContext counterContext(ShellModel& model);
closure::ClosureContext closureContext(const ShellModel& model);

// Starts or stops the 2-second status timer as the principal's sharing starts or stops.
ui::Effects followLanSharing(ShellModel& model);

// One of the start-up reads has answered; the shell is ready once all have.
void startupReadDone(ShellModel& model);

// A secondary device: the shell follows what its team client did (detection, sign-in, sign-out,
// new snapshot tables, conflicts) and hands back the messages the client raised for other parts.
std::vector<team::InAppMessage> followClient(ShellModel& model, team::ClientOutcome& outcome, ui::Effects& effects);

}  // namespace kaldeo::shell
