#pragma once
// Sign-in sessions of the devices: creation at sign-in and the check of every signed request.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "host/lan/host_state.h"

namespace kaldeo::host::lan {

// A refused API request: its HTTP status and the French message devices show.
struct ApiRefusal {
    int status;
    std::string message;
    bool revokedSession = false;  // the check revoked the session: the state file is to be written
};

struct SignedIn {
    std::size_t session;  // position in HostState::sessions
    Json account;         // a copy of the session's account
};

// Appends a session for `account` whose bearer token has the given digest.
const LanSession& createSession(HostState& state, const Json& account, std::string deviceLabel, std::string tokenDigest,
                                std::int64_t nowMs);

// Checks a bearer token: unknown, revoked, expired (24 hours), idle (5 minutes) or whose account is
// gone or revoked gives a 401 and, for the last three, revokes the session; an accepted session's
// activity time becomes now.
std::variant<SignedIn, ApiRefusal> authenticateSession(HostState& state, std::string_view bearerToken, std::int64_t nowMs);

}  // namespace kaldeo::host::lan
