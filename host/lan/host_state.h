#pragma once
// What the team host keeps between requests: the principal's data as last published (accounts,
// invitations, tables, deletion markers, organisation profile), the devices' sessions, the changes
// accepted from devices and not yet taken by the principal, the identifiers of the changes already
// applied, and a revision counter that grows with every published snapshot and accepted change.
//
// Sessions never hold a bearer token: a device receives its token once, at sign-in, and the host
// keeps only the token's SHA-256 digest, under the key "token", in memory and in the state file.
// That digest is also what the principal's screen sees and passes back to revoke a device.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/change_request.h"
#include "core/json_access.h"
#include "core/sign_in_attempts.h"
#include "core/team/code_guesses.h"
#include "host/lan/table_rows.h"

namespace kaldeo::host::lan {

inline constexpr std::int64_t sessionLifetimeMs = 86'400'000;  // 24 hours from sign-in
inline constexpr std::int64_t sessionIdleLimitMs = 300'000;     // 5 minutes without a request
inline constexpr std::size_t appliedOpUuidLimit = 1000;
inline constexpr std::size_t deviceLabelCharacters = 80;
inline constexpr const char* defaultDeviceLabel = "Appareil collaborateur";

struct LanSession {
    std::string tokenDigest;  // SHA-256 of the bearer token, lowercase hexadecimal
    std::string compteId;
    std::string identifiant;
    std::string nomComplet;
    std::string role;
    std::string deviceLabel;
    std::int64_t creeLeMs = 0;
    std::optional<std::int64_t> derniereActiviteMs;  // absent in a damaged state file
    std::int64_t expireLeMs = 0;
    bool revoquee = false;

    Json toJson() const;
    // nullopt when `value` is not an object with a text token.
    static std::optional<LanSession> fromJson(const Json& value);
};

// A change accepted from a device, numbered in the order the host accepted it. The numbers go on
// across restarts (state file), so that the record store can tell which changes it has written.
struct AcceptedChange {
    std::uint64_t sequence = 0;
    ChangeRequest change;
    std::string user;  // the identifiant of the account that sent it

    // As the state file and the principal read it: the change request with "utilisateur".
    Json toJson() const;
    // nullopt when `mutation` is not a change request.
    static std::optional<AcceptedChange> fromJson(std::uint64_t sequence, const Json& mutation);
};

struct SnapshotData;

struct HostState {
    std::string appNom = "KALDEO";
    std::string appVersion = "1.2.0";
    std::string identifiantPaquet = "com.kaldeo.app";
    Json comptes = Json::array();
    Json invitations = Json::array();
    Json tombstones = Json::array();
    std::vector<LanSession> sessions;
    // Accepted and not yet taken by the principal: with the record store attached, until the
    // synchronisation loop has written them; kept in the state file meanwhile.
    std::vector<AcceptedChange> mutations;
    std::uint64_t sequence = 0;  // the number of the last accepted change
    std::vector<std::string> appliedOpUuids;
    std::string ip = "127.0.0.1";
    Json structure = Json::object();
    // The tables devices receive; a table the store cut to its recent window holds only the
    // records core/recent_window.h keeps, plus those changed since.
    std::map<std::string, TableRows> tables;
    // The tables cut to their recent window, as the store named them: {table: {total, depuis}}.
    Json windows = Json::object();
    std::uint64_t revision = 1;
    std::uint16_t port = 47820;
    bool accountsChanged = false;
    bool invitationsChanged = false;
    // Grows whenever what the snapshot route shows of the data (profile, tables, deletion markers)
    // changes; the snapshot answer is derived once per value.
    std::uint64_t snapshotGeneration = 0;
    std::shared_ptr<const SnapshotData> snapshotData;  // the answer's data for one generation
    // Grows whenever the synchronisation loop wrote to the principal's store (records, accounts or
    // invitations), so that the principal's screen knows to read its data again.
    std::uint64_t donneesVersion = 0;
    // The copy holds the whole record store, so that it can be kept up to date record by record.
    bool publishedFromStore = false;
    // Failed sign-ins, by lower-cased login name and by network address.
    std::map<std::string, SignInFailures> failuresByAccount;
    std::map<std::string, SignInFailures> failuresByAddress;
    // The devices that signed in: lower-cased login name and network address (joined by a line
    // feed) → time of the last sign-in. The failures of an account from elsewhere do not lock them out.
    std::map<std::string, std::int64_t> knownDevices;
    // Refused invitation codes, from every address together.
    team::WrongCodes wrongInvitationCodes;
};

// Milliseconds since a session's last accepted request; `nowMs` itself when that time is unknown.
std::int64_t idleMs(const LanSession& session, std::int64_t nowMs);

// Not revoked, not past its 24 hours and used within the last 5 minutes.
bool isActive(const LanSession& session, std::int64_t nowMs);

// Copies of the active sessions, in list order.
Json activeSessions(const HostState& state, std::int64_t nowMs);

// The tables of a published snapshot, each record serialised once. Done before the host state is
// locked, since a large table takes a while.
using PublishedTables = std::optional<std::map<std::string, TableRows>>;
PublishedTables publishedTables(const Json& snapshot);

// Takes the keys of a published snapshot that have the expected kind (see the implementation for
// each), with its tables as publishedTables gave them; pending changes are laid over the new
// tables, so that devices keep seeing them. True when sessions were revoked because their account
// is gone or no longer active.
bool applySnapshot(HostState& state, const Json& snapshot, PublishedTables tables);

// Puts the principal's current version of one record in the copy (`record` nullopt: it has none),
// at the end of its table as the store keeps it, then lays the pending changes of that record
// over it.
void refreshRecord(HostState& state, const std::string& table, const std::string& id, const std::optional<Json>& record);

// Numbers an accepted change and adds it to the pending list.
void acceptChange(HostState& state, ChangeRequest change, std::string user);
// Adds a change accepted before a restart, laid over the tables.
void restoreChange(HostState& state, AcceptedChange change);
// Drops the pending changes numbered up to `sequence`: the principal has written them.
void forgetWrittenChanges(HostState& state, std::uint64_t sequence);

// Hands the principal the accepted changes (the list is then empty) and, once each, the accounts
// and invitations the host changed: {mutations, comptes_maj, invitations_maj, sessions, revision}.
Json pullChanges(HostState& state, std::int64_t nowMs);

// {actif, ip, port, url_base, sessions, revision, donnees_version}.
Json serverStatus(const HostState& state, bool running, std::int64_t nowMs);

// Revokes the sessions whose account is gone or no longer active; true when one was still active.
bool revokeSessionsOfInactiveAccounts(HostState& state);

// Revokes every session whose token digest is `tokenDigest`.
void revokeSessions(HostState& state, const std::string& tokenDigest);

// The account as devices may see it: without its salt and digests.
Json publicAccount(Json account);

// Keeps the newest appliedOpUuidLimit identifiers of accepted changes.
void trimAppliedOpUuids(HostState& state);
bool wasApplied(const HostState& state, const std::string& opUuid);

}  // namespace kaldeo::host::lan
