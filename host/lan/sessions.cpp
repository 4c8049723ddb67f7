/*
 * Creates device sessions and checks bearer tokens against them. A session keeps only its token's
 * SHA-256 digest, and each check finds the session by comparing digests. It then refuses one that
 * is revoked, expired, idle or without an active account; otherwise it sets the session's activity
 * time to now.
 */
#include "host/lan/sessions.h"

#include "host/crypto/sha256.h"
#include "host/crypto/credentials.h"

namespace kaldeo::host::lan {

const LanSession& createSession(HostState& state, const Json& account, std::string deviceLabel, std::string tokenDigest,
                                std::int64_t nowMs) {
    LanSession session;
    session.tokenDigest = std::move(tokenDigest);
    session.compteId = textOr(account, "id");
    session.identifiant = textOr(account, "identifiant");
    session.nomComplet = textOr(account, "nom_complet");
    // An account without a role gets "operateur".
    session.role = textOr(account, "role", "operateur");
    session.deviceLabel = std::move(deviceLabel);
    session.creeLeMs = nowMs;
    session.derniereActiviteMs = nowMs;
    session.expireLeMs = nowMs + sessionLifetimeMs;
    state.sessions.push_back(std::move(session));
    return state.sessions.back();
}

std::variant<SignedIn, ApiRefusal> authenticateSession(HostState& state, std::string_view bearerToken, std::int64_t nowMs) {
    if (bearerToken.empty()) return ApiRefusal{401, "Jeton de session manquant."};
    const std::string digest = sha256Hex(bearerToken);
    std::size_t index = 0;
    while (index < state.sessions.size() && !digestsEqual(state.sessions[index].tokenDigest, digest)) ++index;
    if (index == state.sessions.size()) return ApiRefusal{401, "Session inconnue ou expirée."};
    LanSession& session = state.sessions[index];
    if (session.revoquee) return ApiRefusal{401, "Session révoquée par le Propriétaire."};
    // Expiry is checked before idleness, so a session both expired and idle gets the 24-hour
    // message. The session is marked revoked in place: later requests with that token get the
    // revocation message. The true flag tells the caller to save the state.
    if (session.expireLeMs < nowMs) {
        session.revoquee = true;
        return ApiRefusal{401, "Session expirée (durée maximale de 24 heures atteinte).", true};
    }
    if (idleMs(session, nowMs) > sessionIdleLimitMs) {
        session.revoquee = true;
        return ApiRefusal{401, "Session expirée après 5 minutes d'inactivité.", true};
    }
    const Json* account = nullptr;
    for (const Json& candidate : state.comptes)
        if (textOr(candidate, "id") == session.compteId) {
            account = &candidate;
            break;
        }
    // A missing account refuses without revoking the session. The same token is accepted again if
    // an active account with that id is present at a later check and the session has not expired
    // or gone idle by then.
    if (!account) return ApiRefusal{401, "Compte collaborateur introuvable."};
    if (!booleanOr(*account, "actif", false)) {
        session.revoquee = true;
        return ApiRefusal{401, "Ce compte a été révoqué par le Propriétaire.", true};
    }
    // Only accepted requests restart the idle time.
    session.derniereActiviteMs = nowMs;
    return SignedIn{index, *account};
}

}  // namespace kaldeo::host::lan
