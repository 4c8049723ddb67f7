#pragma once
// The local session of the principal device: the start-up decision between owner creation, unlock
// screen and open session; unlocking; manual, idle and background locking.
#include <optional>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/shell/shell_model.h"
#include "app/ui/effect.h"

namespace kaldeo::access {

inline constexpr const char* sessionMarkerKey = "kaldeo-session-uid";
inline constexpr std::int64_t idleLimitMs = 15 * 60 * 1000;
inline constexpr int idleCheckMs = 15000;

ui::NativeCommand readAccounts();

struct AccountsReadMsg { bridge::CommandAnswer answer; };            // "accountsRead"
struct LockSessionMsg {};                                            // "lockSession"
// Timer ticks and visibility changes carry the time as "maintenant": they are not presses of the
// person, whose messages carry "instant" and count as activity.
struct TickMsg { std::int64_t instant; std::int64_t lastPress; };    // "tick" {maintenant, derniereActivite}
struct VisibilityMsg { bool visible; std::int64_t instant; };        // "visibility" {visible, maintenant}
using SessionMsg = std::variant<AccountsReadMsg, LockSessionMsg, TickMsg, VisibilityMsg>;

std::optional<SessionMsg> decodeSessionMsg(const Json& message);
ui::Effects updateSession(shell::ShellModel& model, const SessionMsg& message);

// The account that proved its PIN (or was just created) opens the session on the home dashboard.
ui::Effects unlockWith(shell::ShellModel& model, const Json& account);
ui::Effects lock(shell::ShellModel& model, std::string reason);

}  // namespace kaldeo::access
