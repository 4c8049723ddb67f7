#pragma once
// The local session of the principal device: the start-up decision between owner creation, unlock
// screen and open session; unlocking; manual, idle and background locking.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/access/unlock_screen.h"
#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/message_codec.h"

namespace kaldeo::access {

inline constexpr const char* sessionMarkerKey = "kaldeo-session-uid";
inline constexpr std::int64_t idleLimitMs = 15 * 60 * 1000;
inline constexpr int idleCheckMs = 15000;

// The accounts of the principal device and whether one of them holds the session.
struct Session {
    // Accounts as the host lists them (never with their digests).
    bool accountsLoaded = false;
    std::vector<Json> accounts;
    std::optional<Json> currentAccount;  // the signed-in account, kept while locked
    bool locked = false;
    std::string lockReason;
    std::int64_t lastActivity = 0;  // the person's last press, in ms
    std::optional<std::int64_t> hiddenSince;
    std::string sessionMarker;  // "kaldeo-session-uid" as the tab's session storage held it at start
    UnlockScreen unlock;
    bool unlockRehearsed = false;

    bool open() const { return currentAccount && !locked; }
};

// What an update did to the session, for the shell to follow: an opened session starts on the
// home dashboard with the account's rights and preferences; a locked one drops what was on screen.
enum class SessionChange { None, Opened, Locked };

struct SessionUpdate {
    ui::Effects effects;
    SessionChange change = SessionChange::None;
};

ui::NativeCommand readAccounts();

using AccountsReadMsg = bridge::AnswerMsg<"accountsRead">;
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

SessionUpdate updateSession(Session& session, const SessionMsg& message);

// The account that proved its PIN (or was just created) opens the session.
SessionUpdate unlockWith(Session& session, const Json& account);
SessionUpdate lock(Session& session, std::string reason);

// The first time a PIN goes to the host in this page, the answer of a right PIN for the account
// typed, rehearsed while the host computes the digest: the first home screen then draws at once.
std::optional<ui::Rehearsal> firstUnlockRehearsal(Session& session);

}  // namespace kaldeo::access
