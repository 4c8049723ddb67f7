#pragma once
// The local session of the principal device: the start-up decision between owner creation, unlock
// screen and open session; unlocking; manual, idle and background locking.
#include <optional>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/shell/shell_model.h"
#include "app/ui/effect.h"
#include "app/ui/message_codec.h"

namespace kaldeo::access {

inline constexpr const char* sessionMarkerKey = "kaldeo-session-uid";
inline constexpr std::int64_t idleLimitMs = 15 * 60 * 1000;
inline constexpr int idleCheckMs = 15000;

ui::NativeCommand readAccounts();

struct AccountsReadMsg {
    static constexpr std::string_view wire = "accountsRead";
    bridge::CommandAnswer answer;
    static constexpr auto fields() { return std::tuple{ui::field("reponse", &AccountsReadMsg::answer)}; }
};
struct LockSessionMsg { static constexpr std::string_view wire = "lockSession"; };
// Timer ticks and visibility changes carry the time as "maintenant": they are not presses of the
// person, whose messages carry "instant" and count as activity.
struct TickMsg {
    static constexpr std::string_view wire = "tick";
    std::int64_t instant = 0;
    std::optional<std::int64_t> lastPress;
    static constexpr auto fields() {
        return std::tuple{ui::field("maintenant", &TickMsg::instant), ui::field("derniereActivite", &TickMsg::lastPress)};
    }
};
struct VisibilityMsg {
    static constexpr std::string_view wire = "visibility";
    bool visible = true;
    std::int64_t instant = 0;
    static constexpr auto fields() {
        return std::tuple{ui::field("visible", &VisibilityMsg::visible), ui::field("maintenant", &VisibilityMsg::instant)};
    }
};
using SessionMsg = std::variant<AccountsReadMsg, LockSessionMsg, TickMsg, VisibilityMsg>;

ui::Effects updateSession(shell::ShellModel& model, const SessionMsg& message);

// The account that proved its PIN (or was just created) opens the session on the home dashboard.
ui::Effects unlockWith(shell::ShellModel& model, const Json& account);
ui::Effects lock(shell::ShellModel& model, std::string reason);

}  // namespace kaldeo::access
