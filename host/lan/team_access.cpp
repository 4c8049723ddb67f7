// The routes a device uses before and around its session: public information, an account's salt,
// joining with an invitation code, sign-in and sign-out.
#include "host/lan/team_access.h"

#include <algorithm>

#include "core/credential_seal.h"
#include "core/lan_request.h"
#include "core/team/code_guesses.h"
#include "core/text_cut.h"
#include "core/text_fold.h"
#include "host/crypto/credentials.h"
#include "host/crypto/random.h"
#include "host/crypto/sha256.h"
#include "host/lan/state_file.h"
#include "host/lan/team_answers.h"

namespace kaldeo::host::lan {

namespace {

// Names are trimmed and lowercased on both sides of every comparison, so "  Alice " finds the
// account whose identifiant is "alice".
std::string loginName(std::string_view text) { return toLowerCase(trimWhiteSpace(text)); }

// Linear scan; when two accounts fold to the same name, the first in state.comptes wins.
const Json* accountNamed(const HostState& state, const std::string& name) {
    for (const Json& account : state.comptes)
        if (toLowerCase(textOr(account, "identifiant")) == name) return &account;
    return nullptr;
}

// Reuses the const search; the const_cast is sound because the state passed in is itself
// non-const.
Json* accountNamed(HostState& state, const std::string& name) {
    return const_cast<Json*>(accountNamed(static_cast<const HostState&>(state), name));
}

bool hasPassword(const Json& account) { return !textOr(account, "mot_de_passe_hash_hex").empty(); }

// Drops the failure records that no longer delay anyone, so that the maps stay small.
void forgetOldFailures(std::map<std::string, SignInFailures>& failures, std::int64_t nowMs) {
    // Below 1025 entries nothing is scanned, so a quiet host never walks the maps on each failure.
    constexpr std::size_t pruneAbove = 1024;
    if (failures.size() <= pruneAbove) return;
    std::erase_if(failures, [nowMs](const auto& entry) { return signInFailuresForgotten(entry.second, nowMs); });
}

void recordFailure(HostState& state, const std::string* account, const std::string& address, std::int64_t nowMs) {
    // An account's failures are counted only when a known account name is given; operator[] first
    // creates an empty record for a new key, which afterSignInFailure then advances.
    if (account) state.failuresByAccount[*account] = afterSignInFailure(state.failuresByAccount[*account], nowMs);
    state.failuresByAddress[address] = afterSignInFailure(state.failuresByAddress[address], nowMs);
    forgetOldFailures(state.failuresByAccount, nowMs);
    forgetOldFailures(state.failuresByAddress, nowMs);
}

std::string deviceKey(const std::string& account, const std::string& address) { return account + '\n' + address; }

void rememberDevice(HostState& state, const std::string& account, const std::string& address, std::int64_t nowMs) {
    // Past 1024 devices the one seen longest ago is dropped, found by a linear scan on each
    // insertion over the cap.
    constexpr std::size_t keptDevices = 1024;
    state.knownDevices[deviceKey(account, address)] = nowMs;
    if (state.knownDevices.size() > keptDevices)
        state.knownDevices.erase(std::min_element(state.knownDevices.begin(), state.knownDevices.end(),
                                                  [](const auto& a, const auto& b) { return a.second < b.second; }));
}

// The wait before an attempt on `account` from `address` is heard: the address's own failures
// always count; the account's failures from every address count only for a device that never
// signed in to it, so that a stranger's guesses cannot lock out the devices already in use.
std::int64_t signInWait(const HostState& state, const std::string& account, const std::string& address, std::int64_t nowMs) {
    // The larger wait wins: an account delay of 30 s for an unknown device and an address delay of
    // 5 s give 30 s; for a known device only the 5 s counts.
    std::int64_t wait = 0;
    if (const auto found = state.failuresByAccount.find(account);
        found != state.failuresByAccount.end() && !state.knownDevices.contains(deviceKey(account, address)))
        wait = signInWaitMs(found->second, nowMs);
    if (const auto found = state.failuresByAddress.find(address); found != state.failuresByAddress.end())
        wait = std::max(wait, signInWaitMs(found->second, nowMs));
    return wait;
}

// What a code opens, under the lock; counts an unknown code against the address.
http::Response joinAnswer(HostState& state, const std::string& code, const std::string& address, std::int64_t now) {
    // The first invitation carrying the code is the one judged.
    Json* invitation = nullptr;
    for (Json& candidate : state.invitations)
        if (textAt(candidate, "code") == code) {
            invitation = &candidate;
            break;
        }
    // Only an unknown code is charged to the address; a known code in a wrong state is not.
    if (!invitation) {
        recordFailure(state, nullptr, address, now);
        return refusal(404, "Code d'invitation introuvable sur l'appareil maître.");
    }
    const std::string status = textOr(*invitation, "statut");
    if (status == "consommee") return refusal(400, "Cette invitation a déjà été utilisée.");
    if (status == "annulee") return refusal(400, "Cette invitation a été annulée.");
    // A missing or zero expiry means the invitation never expires.
    const std::uint64_t expiry = unsignedAt(*invitation, "expire_le_ms").value_or(0);
    // The expired status is stored and flagged as changed even though the request is refused.
    if (expiry != 0 && static_cast<std::int64_t>(expiry) < now) {
        (*invitation)["statut"] = "expiree";
        state.invitationsChanged = true;
        return refusal(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
    }
    const std::string accountId = textOr(*invitation, "collaborateur_id");
    const std::string invitedName = toLowerCase(textOr(*invitation, "identifiant"));
    const Json* account = nullptr;
    for (const Json& candidate : state.comptes)
        if (textOr(candidate, "id") == accountId || toLowerCase(textOr(candidate, "identifiant")) == invitedName) {
            account = &candidate;
            break;
        }
    if (!account) return refusal(404, "Compte collaborateur associé introuvable.");
    if (!booleanOr(*account, "actif", false)) return refusal(403, "Ce compte collaborateur a été révoqué.");
    (*invitation)["statut"] = "reservee";
    state.invitationsChanged = true;
    // The salt is returned so the device can derive the digests it will present at sign-in.
    return jsonAnswer(200, Json{{"ok", true},
                                {"identifiant", textOr(*account, "identifiant")},
                                {"nom_complet", textOr(*account, "nom_complet")},
                                {"role", textOr(*account, "role", "operateur")},
                                {"premier_acces", booleanOr(*account, "premier_acces", false)},
                                {"a_mot_de_passe", hasPassword(*account)},
                                {"sel_hex", textOr(*account, "sel_hex")}});
}

}  // namespace

// A host without a state file counts as saved.
bool saveState(const WifiRuntime& wifi) { return wifi.stateFile.empty() || saveStateFile(wifi.state, wifi.stateFile).ok(); }

http::Response teamInfo(WifiRuntime& wifi, const http::Request&) {
    std::lock_guard lock(wifi.mutex);
    const HostState& state = wifi.state;
    return jsonAnswer(200, Json{{"mode_principal", true},
                                {"app_nom", state.appNom},
                                {"app_version", state.appVersion},
                                {"structure_nom", textOr(state.structure, "nomOrganisme", "Mon Entreprise")},
                                {"revision", state.revision}});
}

http::Response teamSalt(WifiRuntime& wifi, const http::Request& request) {
    const auto raw = queryParameter(request.query, "identifiant");
    // A missing parameter becomes an empty name, which is looked up like any other.
    const std::string name = raw ? loginName(decodeUrlComponent(*raw)) : "";
    std::lock_guard lock(wifi.mutex);
    const Json* account = accountNamed(wifi.state, name);
    if (!account) return refusal(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
    if (!booleanOr(*account, "actif", false)) return refusal(403, "Ce compte a été révoqué par le Propriétaire.");
    return jsonAnswer(200, Json{{"ok", true},
                                {"sel_hex", textOr(*account, "sel_hex")},
                                {"a_mot_de_passe", hasPassword(*account)},
                                {"premier_acces", booleanOr(*account, "premier_acces", false)}});
}

http::Response teamJoin(WifiRuntime& wifi, const http::Request& request) {
    auto body = requestObject(request);
    if (auto* refused = std::get_if<ApiRefusal>(&body)) return refusal(*refused);
    const std::string code(trimWhiteSpace(textOr(std::get<Json>(body), "code")));
    std::lock_guard lock(wifi.mutex);
    HostState& state = wifi.state;
    const std::int64_t now = wifi.now();
    // An invitation code has six digits: unknown codes count as failed sign-ins of the address,
    // and every refused code against the budget all addresses share.
    if (const std::int64_t wait = signInWait(state, {}, request.remoteAddress, now); wait > 0)
        return refusal(429, signInWaitMessage(wait));
    // This budget is shared by all addresses, so many addresses each making a few guesses are
    // slowed together.
    if (const std::int64_t wait = team::wrongCodeWaitMs(state.wrongInvitationCodes, now); wait > 0)
        return refusal(429, team::wrongCodeWaitMessage(wait));
    http::Response answer = joinAnswer(state, code, request.remoteAddress, now);
    // Every refusal from joinAnswer counts, including used, cancelled or expired codes and revoked
    // accounts.
    if (answer.status != 200) team::noteWrongCode(state.wrongInvitationCodes, now);
    return answer;
}

http::Response teamLogin(WifiRuntime& wifi, const http::Request& request) {
    auto parsedBody = requestObject(request);
    if (auto* refused = std::get_if<ApiRefusal>(&parsedBody)) return refusal(*refused);
    const Json& body = std::get<Json>(parsedBody);
    const std::string name = loginName(textOr(body, "identifiant"));
    const std::string inviteCode(trimWhiteSpace(textOr(body, "code_invite")));
    const std::string newSalt = textOr(body, "nouveau_sel_hex");
    const std::string newPin = textOr(body, "nouveau_pin_hash_hex");
    const std::string newPassword = textOr(body, "nouveau_mdp_hash_hex");
    const auto label = textAt(body, "device_label");
    const std::string deviceLabel = label ? std::string(firstCharacters(*label, deviceLabelCharacters)) : defaultDeviceLabel;

    std::lock_guard lock(wifi.mutex);
    HostState& state = wifi.state;
    const std::int64_t now = wifi.now();
    // The wait is checked before the name is looked up, so guessing names is delayed the same way
    // as guessing PINs.
    if (const std::int64_t wait = signInWait(state, name, request.remoteAddress, now); wait > 0)
        return refusal(429, signInWaitMessage(wait));
    Json* account = accountNamed(state, name);
    if (!account) {
        recordFailure(state, nullptr, request.remoteAddress, now);
        return refusal(401, "Identifiant introuvable sur l'appareil maître.");
    }
    // A revoked account is refused without counting a failure.
    if (!booleanOr(*account, "actif", false)) return refusal(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
    // The stored values are sealed digests (core/credential_seal.h): what is sent is sealed to compare.
    const auto presents = [&](const char* field) { return credentialMatches(wifi.credentialKey, textOr(*account, field), textOr(body, field)); };
    // The PIN is checked first; the password is checked only when the account has one stored.
    if (!presents("pin_hash_hex")) {
        recordFailure(state, &name, request.remoteAddress, now);
        return refusal(401, "Code PIN incorrect.");
    }
    if (hasPassword(*account) && !presents("mot_de_passe_hash_hex")) {
        recordFailure(state, &name, request.remoteAddress, now);
        return refusal(401, "Mot de passe incorrect.");
    }
    // Success clears the account's failures but not the address's, and marks this address as a
    // known device for the account.
    state.failuresByAccount.erase(name);
    rememberDevice(state, name, request.remoteAddress, now);
    if (booleanOr(*account, "premier_acces", false)) {
        // This refusal comes after the failures were cleared and the device remembered, so a retry
        // with the new values is not delayed.
        if (newSalt.empty() || newPin.empty() || newPassword.empty())
            return refusal(400,
                           "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre "
                           "nouveau PIN à 6 chiffres.");
        (*account)["sel_hex"] = newSalt;
        (*account)["pin_hash_hex"] = sealCredential(wifi.credentialKey, newPin);
        (*account)["mot_de_passe_hash_hex"] = sealCredential(wifi.credentialKey, newPassword);
        (*account)["premier_acces"] = false;
        state.accountsChanged = true;
    }
    // Every invitation carrying the code is marked used, whichever account it names.
    if (!inviteCode.empty()) {
        for (Json& invitation : state.invitations)
            if (textAt(invitation, "code") == inviteCode) {
                invitation["statut"] = "consommee";
                state.invitationsChanged = true;
            }
    }
    // Only the SHA-256 of the token is kept in the session; the token itself leaves the host once,
    // in this answer.
    const auto token = randomHex(32);
    if (!token) return refusal(500, "Connexion impossible : la source aléatoire du système ne répond pas.");
    createSession(state, *account, deviceLabel, sha256Hex(*token), now);
    (void)saveState(wifi);  // the sessions stay in memory when the file cannot be written
    return jsonAnswer(200, Json{{"ok", true},
                                {"token", *token},
                                {"compte", publicAccount(*account)},
                                {"structure", state.structure},
                                {"revision", state.revision}});
}

http::Response teamLogout(WifiRuntime& wifi, const http::Request& request) {
    // Without a bearer token nothing is revoked, and the answer is still a success.
    const std::string token = bearerToken(request.header("authorization").value_or(""));
    std::lock_guard lock(wifi.mutex);
    if (!token.empty()) revokeSessions(wifi.state, sha256Hex(token));
    (void)saveState(wifi);  // the sessions stay in memory when the file cannot be written
    return jsonAnswer(200, Json{{"ok", true}});
}

}  // namespace kaldeo::host::lan
