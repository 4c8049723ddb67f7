#pragma once
// Invitations that let a collaborator join the shop's team: a 6-digit code valid 15 minutes, the
// link into the local-network host, the check of a typed code and the message sent to the
// collaborator. Invitations are JSON objects, stored as a list under the meta key below and read
// by the local-network host as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo::team {

inline constexpr std::string_view invitationsKey = "invitations_equipe";
inline constexpr std::int64_t invitationLifetimeMs = 15 * 60 * 1000;
inline constexpr std::size_t maxStoredInvitations = 30;

// A random 32-bit value modulo 1,000,000, written with six digits: 4217 → "004217".
std::string invitationCode(std::uint32_t randomValue);

// "{base}/rejoindre-equipe?invite={code}", the base without its trailing slashes.
std::string invitationLink(std::string_view baseAddress, std::string_view code);

struct Invitee {
    std::string id;
    std::string identifiant;
    std::string nomComplet;
    std::string telephoneWhatsapp;
};

// A new "active" invitation created at `nowMs`, expiring 15 minutes later. Not stored.
Json createInvitation(const Invitee& invitee, std::string_view baseAddress, std::int64_t nowMs, std::uint32_t randomValue);

// Why `typedCode` does not open this invitation at `nowMs`, or nullopt when it does. At the exact
// instant of expiry the invitation still opens.
std::optional<std::string> invitationRefusal(const Json& invitation, std::string_view typedCode, std::int64_t nowMs);

// The list with `invitation` at its head, cut to the 30 newest.
Json withInvitationFirst(const Json& list, Json invitation);

// The stored list with the statuses the team host gave its invitations, matched by code: a status
// is taken only when it is further along than the stored one (active, then reserved, then used,
// expired or cancelled), so that an invitation never goes back. Invitations the host does not know
// stay as they are, and those only the host knows are not added.
Json withHostStatuses(Json stored, const Json& fromHost);

// The message for the messaging application. `wifiName` empty names "le réseau Wi-Fi de
// l'équipe"; the expiry hour is shown in local time, `utcOffsetMinutes` east of UTC.
std::string invitationMessage(std::string_view appName, const Json& invitation, std::string_view wifiName,
                              std::string_view ownerName, int utcOffsetMinutes);

}  // namespace kaldeo::team
