/*
 * Builds what the LAN tests share: account and invitation records, a snapshot mixing usable and
 * unusable cases, and LanHost, which wires a WifiRuntime to a command table and starts the host in
 * its constructor. Tests then drive the host in two ways, through named commands on the table and
 * through HTTP requests to the port that start reported. They sign in with the digests the
 * snapshot's accounts carry.
 */
#pragma once
// A team host on a real socket, started through its command with a small published snapshot and a
// clock the test moves.
#include <gtest/gtest.h>

#include <atomic>

#include "core/credential_seal.h"
#include "host/commands/command_table.h"
#include "host/lan/lan_commands.h"
#include "host/lan/state_file.h"
#include "tests/host/http_client.h"
#include "tests/host/temporary_folder.h"

namespace kaldeo::host {

// The test clock starts here, in milliseconds, and invitation expiries are set against it. So
// startMs + 900'000 lies 15 minutes ahead, and startMs - 1 has already passed.
inline constexpr std::int64_t startMs = 1'780'000'000'000;

// A port nothing listens on now, so that the host's first choice is normally free.
inline std::uint16_t unusedPort() {
    const TestSocket fd = openTestSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    TestAddressLength length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    closeTestSocket(fd);
    return ntohs(address.sin_port);
}

// The digests are the plain strings "pin-<name>" and "mdp-<name>", the same ones signIn sends, so
// a test can sign in by name alone.
inline Json account(const char* id, const char* name, const char* role, bool active = true, bool firstAccess = false) {
    return Json{{"id", id},         {"identifiant", name},           {"nom_complet", std::string("Nom ") + name},
                {"role", role},     {"actif", active},               {"premier_acces", firstAccess},
                {"sel_hex", "ab12"}, {"pin_hash_hex", std::string("pin-") + name}, {"mot_de_passe_hash_hex", std::string("mdp-") + name}};
}

// The host's credential key in these tests, and an account as the store would publish it: its
// digests sealed under that key.
inline const std::string testCredentialKey(credentialKeyBytes, 'k');
inline Json sealedAccount(Json raw) { return withSealedCredentials(std::move(raw), testCredentialKey); }

inline Json invitation(const char* code, const char* accountId, const char* name, const char* status, std::int64_t expiry) {
    return Json{{"code", code}, {"collaborateur_id", accountId}, {"identifiant", name}, {"statut", status}, {"expire_le_ms", expiry}};
}

inline Json teamSnapshot() {
    // The accounts cover every role, plus an inactive one (rita) and one on first access (nina).
    // The invitations pair one active, in-date code for nina with consumed, cancelled, expired,
    // unknown-account and inactive-account cases.
    return Json{{"app_nom", "KALDEO Librairie Papeterie Pro"},
                {"app_version", "1.0.1"},
                {"structure", {{"nomOrganisme", "Librairie du Fleuve"}}},
                {"comptes", Json::array({sealedAccount(account("c0", "proprietaire", "proprietaire")),
                                         sealedAccount(account("c1", "alice", "gestionnaire")), sealedAccount(account("c2", "omar", "operateur")),
                                         sealedAccount(account("c3", "lea", "lecteur")), sealedAccount(account("c4", "rita", "operateur", false)),
                                         sealedAccount(account("c5", "nina", "operateur", true, true))})},
                {"invitations", Json::array({invitation("123456", "c5", "nina", "active", startMs + 900'000),
                                             invitation("222222", "c1", "alice", "consommee", startMs + 900'000),
                                             invitation("333333", "c1", "alice", "annulee", startMs + 900'000),
                                             invitation("444444", "c2", "omar", "active", startMs - 1),
                                             invitation("555555", "c9", "personne", "active", startMs + 900'000),
                                             invitation("666666", "c4", "rita", "active", startMs + 900'000)})},
                {"tables", {{"ventes_librairie", Json::array({Json{{"id", "v1"}, {"version_enregistrement", 3}, {"cree_le", "2026-01-01T00:00:00.000Z"}}})}}},
                {"tombstones", Json::array()}};
}

// data is declared before wifi and table, so the folder exists when the state file path is taken
// from it, and it is removed only after they are destroyed.
struct LanHost {
    TemporaryFolder data;
    // Tests move time by storing into clockMs, and being atomic it can be read from another thread
    // while a test changes it.
    std::atomic<std::int64_t> clockMs{startMs};
    WifiRuntime wifi;
    CommandTable table;
    // Set from each successful start's result, and 0 when that result carries no port.
    std::uint16_t port = 0;

    // `stateText`, when given, is the state file found at start.
    explicit LanHost(const Json& snapshot = teamSnapshot(), std::uint16_t requestedPort = unusedPort(), const std::string& stateText = {})
        : LanHost(dumpJson(snapshot), requestedPort, stateText) {}
    // The clock, key and state file are set before the commands are registered and the host is
    // started. A given state file is written first, so the host finds it at start.
    LanHost(const std::string& snapshotText, std::uint16_t requestedPort, const std::string& stateText) {
        wifi.clock = [this] { return clockMs.load(); };
        wifi.credentialKey = testCredentialKey;
        wifi.stateFile = data.path() / lan::stateFileName;
        if (!stateText.empty()) std::ofstream(wifi.stateFile) << stateText;
        lan::registerLanCommands(table, wifi);
        start(snapshotText, requestedPort);
    }

    Json start(const std::string& snapshotText, std::uint16_t requestedPort) {
        // The host may listen on a port other than the one requested, for example the next free
        // one, so the port is read back from the result.
        const CommandResult started = table.invoke("demarrer_serveur_wifi", Json{{"port", requestedPort}, {"snapshotJson", snapshotText}});
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().message);
        // On failure the caller gets null Json, and port keeps its earlier value.
        if (!started.ok()) return Json();
        port = static_cast<std::uint16_t>(integerAt(started.value(), "port").value_or(0));
        return started.value();
    }

    Json command(const std::string& name, const Json& args = Json::object()) {
        const CommandResult result = table.invoke(name, args);
        // A failed command is reported with its name and yields null Json, so the test goes on.
        EXPECT_TRUE(result.ok()) << name;
        return result.ok() ? result.value() : Json();
    }

    // request adds Connection: close, so each call opens a fresh connection. Each extra header
    // must end in CRLF, as bearer's does.
    RawResponse get(const std::string& path, const std::string& headers = {}) { return request(port, "GET", path, headers); }
    RawResponse post(const std::string& path, const Json& body, const std::string& headers = {}) {
        return request(port, "POST", path, headers, dumpJson(body));
    }

    // Signs `name` in with the fixture's digests; the bearer token, or "" when refused.
    std::string signIn(const std::string& name, const std::string& label = "Téléphone") {
        const RawResponse answer = post("/api/wifi/login", Json{{"identifiant", name}, {"pin_hash_hex", "pin-" + name},
                                                                {"mot_de_passe_hash_hex", "mdp-" + name}, {"device_label", label}});
        return textOr(parseJson(answer.body).value_or(Json()), "token");
    }
};

inline std::string bearer(const std::string& token) { return "Authorization: Bearer " + token + "\r\n"; }

inline Json bodyOf(const RawResponse& response) { return parseJson(response.body).value_or(Json()); }

}  // namespace kaldeo::host
