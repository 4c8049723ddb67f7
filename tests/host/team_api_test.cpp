/*
 * Drives the LAN host's team HTTP API end to end through the LanHost fixture: requests go over the
 * host's real port, some from chosen source addresses, and each answer's status, JSON body and
 * French error text are checked. The helpers at the top build mutation and sign-in bodies.
 * TeamApi.EdgeCases runs one ordered table of steps on a single host, so each step meets the
 * versions, deletions, invitations and failure counts left by the steps before it. The other tests
 * cover role codes, identifier and version limits, session clocks, revocation, the state file
 * across restarts and sign-in limits, moving the fixture's clockMs forward instead of waiting.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/record_input.h"
#include "core/team/code_guesses.h"
#include "host/crypto/sha256.h"
#include "tests/host/lan_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// base_version is written only when a base is given, so "no base" and "base 0" reach the host as
// different requests. force is written only when true.
Json upsert(const std::string& op, Json record, std::optional<int> base = {}, bool force = false) {
    Json body{{"type", "upsert"}, {"table", "ventes_librairie"}, {"op_uuid", op}, {"record", std::move(record)}};
    if (base) body["base_version"] = *base;
    if (force) body["force"] = true;
    return body;
}

// Every delete built here targets ventes_librairie.
Json removal(const char* op, const char* id) { return Json{{"type", "delete"}, {"table", "ventes_librairie"}, {"op_uuid", op}, {"id", id}}; }

// Each record sent carries est_formation true. The operator-upsert step expects the host to store
// it as false, so the value a device sends for this flag does not reach the stored record.
Json sale(const char* id, int amount = 100) { return Json{{"id", id}, {"montant", amount}, {"est_formation", true}}; }

// update merges extra over the three base keys, so a key in extra with the same name replaces the
// base value. The tests use extra to add first-access credentials, code_invite and device_label.
Json login(const std::string& name, const std::string& pin, const std::string& password, Json extra = Json::object()) {
    Json body{{"identifiant", name}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", password}};
    body.update(extra);
    return body;
}

// Counts the tombstones whose id matches. It shows that deleting the same id twice still leaves
// exactly one marker.
std::size_t markersFor(const Json& tombstones, const std::string& id) {
    return static_cast<std::size_t>(std::count_if(tombstones.begin(), tombstones.end(), [&](const Json& m) { return textOr(m, "id") == id; }));
}

}  // namespace

// The team API's edge cases, in the order a shop's devices would meet them on one host.
TEST(TeamApi, EdgeCases) {
    // All steps below share this host, so their order is part of the test. For example, the 409
    // step depends on the step before it having raised v1's version.
    LanHost host;
    // Each device gets its own token before the table runs. The check below requires 64 characters
    // for each one.
    std::map<std::string, std::string> tokens{{"alice", host.signIn("alice")}, {"omar", host.signIn("omar")}, {"lea", host.signIn("lea")}};
    for (const auto& [name, token] : tokens) ASSERT_EQ(token.size(), 64u) << name;

    // A step with an empty who sends no Authorization header. erreur is compared only when it is
    // non-empty. check runs last and receives the parsed body.
    struct Step {
        const char* what;
        std::string who;  // whose token is sent; "" for none
        const char* method;
        std::string path;
        Json body;
        int status;
        std::string erreur;  // "" when the answer is no refusal
        std::function<void(const Json&)> check;
        const char* from = "127.0.0.1";  // the device's address
    };
    // 100 characters are sent as device_label at first access. The pull at the end expects a
    // session label of exactly 80, so the host cuts labels to that length.
    const std::string longLabel(100, 'x');
    // Versions of v1 traced through the steps: A sends base 3 and gets 4. B also sends base 3,
    // meets stored 4 and gets 409. B forcing gets 5. Base 7 against stored 5 gives 8, one above
    // the larger of the two. No base gives 9, one above stored 8.
    const Step steps[] = {
        {"reader upsert", "lea", "POST", "/api/wifi/mutate", upsert("r1", sale("v9")), 403, "Rôle Lecteur : accès strictement en lecture seule."},
        {"reader delete", "lea", "POST", "/api/wifi/mutate", removal("r2", "v1"), 403, "Rôle Lecteur : accès strictement en lecture seule."},
        {"operator delete", "omar", "POST", "/api/wifi/mutate", removal("o1", "v1"), 403,
         "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
        {"operator upsert", "omar", "POST", "/api/wifi/mutate", upsert("op-1", sale("v2")), 200, "",
         [](const Json& a) {
             // The first upsert of a new id starts at version 1. The op_uuid is stamped into the
             // stored record.
             EXPECT_EQ(a["record"]["version_enregistrement"], 1);
             EXPECT_EQ(a["record"]["op_uuid"], "op-1");
             EXPECT_EQ(a["record"]["est_formation"], false);
             // 24 characters matches a timestamp with milliseconds and a trailing Z, in the same
             // shape as the cree_le checked in the A step.
             EXPECT_EQ(textOr(a["record"], "cree_le").size(), 24u);
         }},
        {"same op_uuid again", "omar", "POST", "/api/wifi/mutate", upsert("op-1", sale("v2", 999)), 200, "",
         [](const Json& a) { EXPECT_EQ(a["idempotent"], true); }},
        {"A edits version 3", "alice", "POST", "/api/wifi/mutate", upsert("op-A", sale("v1"), 3), 200, "",
         [](const Json& a) {
             // The stored version is base 3 plus one.
             EXPECT_EQ(a["record"]["version_enregistrement"], 4);
             // cree_le is the value v1 already had, not a new timestamp, so editing keeps the
             // creation time.
             EXPECT_EQ(a["record"]["cree_le"], "2026-01-01T00:00:00.000Z");
         }},
        {"B edits version 3", "omar", "POST", "/api/wifi/mutate", upsert("op-B", sale("v1", 5), 3), 409,
         "Conflit de version : cette fiche a été modifiée ailleurs.",
         [](const Json& a) {
             // A conflict answer carries the flag and the current stored record, so the device can
             // show what it collides with.
             EXPECT_EQ(a["conflit"], true);
             EXPECT_EQ(a["current"]["version_enregistrement"], 4);
         }},
        {"B forces", "omar", "POST", "/api/wifi/mutate", upsert("op-B2", sale("v1", 5), 3, true), 200, "",
         [](const Json& a) { EXPECT_EQ(a["record"]["version_enregistrement"], 5); }},
        {"base above the stored version", "alice", "POST", "/api/wifi/mutate", upsert("op-7", sale("v1"), 7), 200, "",
         [](const Json& a) { EXPECT_EQ(a["record"]["version_enregistrement"], 8); }},
        {"no base on an existing id", "alice", "POST", "/api/wifi/mutate", upsert("op-nb", sale("v1")), 200, "",
         [](const Json& a) { EXPECT_EQ(a["record"]["version_enregistrement"], 9); }},
        {"delete", "alice", "POST", "/api/wifi/mutate", removal("del-1", "v2"), 200, ""},
        {"delete again", "alice", "POST", "/api/wifi/mutate", removal("del-2", "v2"), 200, ""},
        {"no table", "alice", "POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"op_uuid", "x"}}, 400,
         "Paramètres de mutation incomplets (table/op_uuid)."},
        {"unknown type", "alice", "POST", "/api/wifi/mutate", Json{{"type", "move"}, {"table", "ventes_librairie"}, {"op_uuid", "m"}}, 400,
         "Type de mutation inconnu."},
        // What the principal's store would refuse is refused before it is accepted.
        {"unknown table", "alice", "POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", "ventes"}, {"op_uuid", "u"}, {"id", "v1"}}, 400,
         "Table inconnue : ventes"},
        {"record the store refuses", "alice", "POST", "/api/wifi/mutate", upsert("bad", Json{{"id", "v4"}, {"lignes", Json::array()}}), 400,
         "Enregistrement refusé : la valeur « lignes » doit être une valeur simple."},
        {"no record", "alice", "POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"table", "ventes_librairie"}, {"op_uuid", "n"}}, 400,
         "Enregistrement manquant."},
        {"record without id", "alice", "POST", "/api/wifi/mutate", upsert("n2", Json{{"montant", 1}}), 400,
         "Identifiant d'enregistrement manquant."},
        {"delete without id", "alice", "POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", "ventes_librairie"}, {"op_uuid", "n3"}}, 400,
         "Identifiant à supprimer manquant."},
        {"no token", "", "POST", "/api/wifi/mutate", upsert("t1", sale("v3")), 401, "Jeton de session manquant."},
        {"unknown token", "nobody", "GET", "/api/wifi/snapshot", Json(), 401, "Session inconnue ou expirée."},
        {"snapshot", "alice", "GET", "/api/wifi/snapshot", Json(), 200, "",
         [](const Json& a) {
             // Only v1 remains: v2 was deleted, and the v9 and v3 upserts were refused before
             // being stored.
             EXPECT_EQ(a["tables"]["ventes_librairie"].size(), 1u);  // v1 kept, v2 deleted
             // Two deletes of v2 leave one tombstone.
             EXPECT_EQ(markersFor(a["tombstones"], "v2"), 1u);
             // The newest tombstone is the last one and names the signer of the delete.
             EXPECT_EQ(a["tombstones"].back()["deleted_by"], "alice");
             // The account returned with a snapshot has its PIN digest removed.
             EXPECT_EQ(member(a["compte"], "pin_hash_hex"), nullptr);
             EXPECT_EQ(a["compte"]["identifiant"], "alice");
         }},
        {"salt, upper-case name", "", "GET", "/api/wifi/salt?identifiant=ALICE", Json(), 200, "",
         [](const Json& a) { EXPECT_EQ(a, (Json{{"ok", true}, {"sel_hex", "ab12"}, {"a_mot_de_passe", true}, {"premier_acces", false}})); }},
        {"salt, unknown", "", "GET", "/api/wifi/salt?identifiant=zoe", Json(), 404, "Identifiant collaborateur introuvable sur l'appareil maître."},
        {"salt, revoked", "", "GET", "/api/wifi/salt?identifiant=rita", Json(), 403, "Ce compte a été révoqué par le Propriétaire."},
        {"join", "", "POST", "/api/wifi/rejoindre", Json{{"code", " 123456 "}}, 200, "",
         [](const Json& a) {
             // The code was sent with spaces around it and still matched, so the host trims it
             // first.
             EXPECT_EQ(a["identifiant"], "nina");
             EXPECT_EQ(a["premier_acces"], true);
             EXPECT_EQ(a["role"], "operateur");
         }},
        {"join, used", "", "POST", "/api/wifi/rejoindre", Json{{"code", "222222"}}, 400, "Cette invitation a déjà été utilisée."},
        {"join, cancelled", "", "POST", "/api/wifi/rejoindre", Json{{"code", "333333"}}, 400, "Cette invitation a été annulée."},
        {"join, expired", "", "POST", "/api/wifi/rejoindre", Json{{"code", "444444"}}, 400,
         "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
        {"join, no account", "", "POST", "/api/wifi/rejoindre", Json{{"code", "555555"}}, 404, "Compte collaborateur associé introuvable."},
        {"join, revoked account", "", "POST", "/api/wifi/rejoindre", Json{{"code", "666666"}}, 403, "Ce compte collaborateur a été révoqué."},
        // Unknown codes count as failed sign-ins of the address: these two come from another device.
        {"join, unknown code", "", "POST", "/api/wifi/rejoindre", Json{{"code", "999999"}}, 404, "Code d'invitation introuvable sur l'appareil maître.",
         {}, "127.0.0.7"},
        {"join, not JSON", "", "POST", "/api/wifi/rejoindre", Json("pas un objet"), 404, "Code d'invitation introuvable sur l'appareil maître.",
         {}, "127.0.0.7"},
        {"sign-in, upper-case name", "", "POST", "/api/wifi/login", login("ALICE", "pin-alice", "mdp-alice"), 200, ""},
        {"sign-in, unknown", "", "POST", "/api/wifi/login", login("zoe", "x", "y"), 401, "Identifiant introuvable sur l'appareil maître."},
        {"sign-in, revoked", "", "POST", "/api/wifi/login", login("rita", "pin-rita", "mdp-rita"), 403,
         "Ce compte collaborateur a été révoqué par le Propriétaire."},
        {"sign-in, wrong PIN", "", "POST", "/api/wifi/login", login("alice", "pin-alicf", "mdp-alice"), 401, "Code PIN incorrect."},
        {"sign-in, wrong password", "", "POST", "/api/wifi/login", login("alice", "pin-alice", ""), 401, "Mot de passe incorrect."},
        {"first access without new credentials", "", "POST", "/api/wifi/login", login("nina", "pin-nina", "mdp-nina"), 400,
         "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau PIN à 6 chiffres."},
        {"first access", "", "POST", "/api/wifi/login",
         login("nina", "pin-nina", "mdp-nina",
               Json{{"nouveau_sel_hex", "cd34"}, {"nouveau_pin_hash_hex", "pin2"}, {"nouveau_mdp_hash_hex", "mdp2"},
                    {"code_invite", "123456"}, {"device_label", longLabel}}),
         200, "",
         [](const Json& a) {
             // After first access succeeds, the account no longer asks for new credentials, and
             // the salt is not sent back to the device.
             EXPECT_EQ(a["compte"]["premier_acces"], false);
             EXPECT_EQ(member(a["compte"], "sel_hex"), nullptr);
             EXPECT_EQ(a["structure"]["nomOrganisme"], "Librairie du Fleuve");
         }},
        {"first access done: the new credentials", "", "POST", "/api/wifi/login", login("nina", "pin2", "mdp2"), 200, ""},
        {"public information", "", "GET", "/api/wifi/info", Json(), 200, "",
         [](const Json& a) {
             // The info endpoint answers without a session and without the ok field that the other
             // answers carry.
             EXPECT_EQ(a["mode_principal"], true);
             EXPECT_EQ(a["structure_nom"], "Librairie du Fleuve");
             EXPECT_EQ(member(a, "ok"), nullptr);
         }},
    };
    // Each step sends one raw request and then checks it. A failed expectation is tagged with the
    // step's label so the table row can be found.
    for (const Step& step : steps) {
        std::string headers;
        // A who without a token, such as "nobody", sends 64 'f' characters: a token of the right
        // length that matches no session.
        if (!step.who.empty()) headers = bearer(tokens.count(step.who) ? tokens[step.who] : std::string(64, 'f'));
        // A null body is sent as an empty body. step.from sets the source address, which the
        // sign-in limits count against.
        const RawResponse response =
            request(host.port, step.method, step.path, headers, step.body.is_null() ? "" : dumpJson(step.body), step.from);
        const Json answer = bodyOf(response);
        EXPECT_EQ(response.status, step.status) << step.what << ": " << response.body;
        // Refusals as well as successes must be served as UTF-8 JSON.
        EXPECT_NE(response.head.find("Content-Type: application/json; charset=utf-8"), std::string::npos) << step.what;
        // Every refusal also carries ok false next to its message.
        if (!step.erreur.empty()) {
            EXPECT_EQ(textOr(answer, "erreur"), step.erreur) << step.what;
            EXPECT_EQ(answer["ok"], false) << step.what;
        }
        if (step.check) step.check(answer);
    }

    // The pull returns accepted mutations in the order they were accepted. The idempotent repeat
    // of op-1, the 409 op-B and every refused body are absent.
    const Json pulled = host.command("tirer_mutations_wifi");
    std::vector<std::string> ops;
    for (const Json& mutation : pulled["mutations"]) ops.push_back(textOr(mutation, "op_uuid"));
    EXPECT_EQ(ops, (std::vector<std::string>{"op-1", "op-A", "op-B2", "op-7", "op-nb", "del-1", "del-2"}));
    // Each mutation records which signed-in user made it.
    EXPECT_EQ(pulled["mutations"][0]["utilisateur"], "omar");
    const Json& accounts = pulled["comptes_maj"];
    ASSERT_TRUE(accounts.is_array());
    // After the first-access step, entry 5 of the changed accounts has premier_acces false and
    // carries no PIN digest.
    EXPECT_EQ(accounts[5]["premier_acces"], false);
    EXPECT_EQ(member(accounts[5], "pin_hash_hex"), nullptr);  // the principal's screen never sees digests
    const Json& invitations = pulled["invitations_maj"];
    ASSERT_TRUE(invitations.is_array());
    // The joined and signed-in invitation reads as consumed. The one refused as expired is also
    // reported with its new status.
    EXPECT_EQ(invitations[0]["statut"], "consommee");
    EXPECT_EQ(invitations[3]["statut"], "expiree");
    // At least one session must hold the 100-character label cut to 80.
    bool labelCut = false;
    for (const Json& session : pulled["sessions"]) labelCut = labelCut || textOr(session, "device_label") == std::string(80, 'x');
    EXPECT_TRUE(labelCut);

    // A second pull right away finds nothing new. The account and invitation lists come back null,
    // not empty, so the host's changed flags were cleared by the first pull.
    const Json again = host.command("tirer_mutations_wifi");
    EXPECT_TRUE(again["mutations"].empty());
    EXPECT_TRUE(again["comptes_maj"].is_null());
    EXPECT_TRUE(again["invitations_maj"].is_null());
}

// A role code the principal does not know gives a reader's rights on the network too.
TEST(TeamApi, UnknownRoleCodesOnlyRead) {
    // An unknown code, an empty code, a different case and a trailing space are all not matched as
    // known roles. This shows the host compares role codes exactly.
    const std::vector<std::string> roles{"stagiaire", "", "Gestionnaire", "proprietaire "};
    Json snapshot = teamSnapshot();
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const std::string name = "role" + std::to_string(i);
        // Each extra account is sealed before it goes into the published snapshot, like the
        // fixture's own accounts.
        snapshot["comptes"].push_back(sealedAccount(account(("r" + name).c_str(), name.c_str(), roles[i].c_str())));
    }
    LanHost host(snapshot);
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const std::string token = host.signIn("role" + std::to_string(i));
        ASSERT_EQ(token.size(), 64u) << roles[i];
        const std::string op = "op" + std::to_string(i);
        // Both an upsert and a delete get the reader's refusal. The operator's delete message
        // never appears, since none of these codes is treated as operator.
        for (const Json& change : {upsert(op + "u", sale("v7")), removal((op + "d").c_str(), "v1")}) {
            const RawResponse answer = host.post("/api/wifi/mutate", change, bearer(token));
            EXPECT_EQ(answer.status, 403) << "'" << roles[i] << "' " << change["type"];
            EXPECT_EQ(bodyOf(answer)["erreur"], "Rôle Lecteur : accès strictement en lecture seule.") << roles[i];
        }
    }
    // Nothing refused was queued for the principal.
    EXPECT_TRUE(host.command("tirer_mutations_wifi")["mutations"].empty());
}

// Every change meets the same identifier checks, deletes as well as upserts, and no version goes
// beyond what every reader holds exactly.
TEST(TeamApi, IdentifiersAndVersionsAreCheckedOnEveryChange) {
    LanHost host;
    const std::string alice = host.signIn("alice");
    // 2 << 20 is 2,097,152 bytes and 1 << 20 is 1,048,576 bytes. longId is exactly one byte over
    // maxIdentifierBytes, to hit the boundary.
    const std::string hugeOp(2 << 20, 'o'), hugeId(1 << 20, 'i'), longId(maxIdentifierBytes + 1, 'i');
    // Passing 0 makes upsert write base_version, and the next line replaces it. atMost asks for
    // version maxRecordVersion - 1 + 1 = maxRecordVersion, the highest allowed.
    Json atMost = upsert("v-max", sale("v1"), 0);
    atMost["base_version"] = maxRecordVersion - 1;
    Json above = upsert("v-above", sale("v1"), 0);
    // A base equal to the maximum would yield one more than maxRecordVersion, so it is refused.
    above["base_version"] = maxRecordVersion;
    Json wrapped = upsert("v-wrap", sale("v1"), 0);
    // ~0 as uint64 is 2^64-1. The check must refuse it rather than wrap it to 0 when adding one.
    wrapped["base_version"] = ~std::uint64_t{0};
    struct Case {
        const char* what;
        Json change;
        int status;
        std::string erreur;
    };
    const Case cases[] = {
        {"delete, 2 MB op_uuid", removal(hugeOp.c_str(), "v1"), 400, "Enregistrement refusé : l'identifiant d'opération est trop long."},
        {"delete, 1 MB id", removal("d1", hugeId.c_str()), 400, "Enregistrement refusé : l'identifiant est trop long."},
        {"delete, id one byte too long", removal("d2", longId.c_str()), 400, "Enregistrement refusé : l'identifiant est trop long."},
        {"upsert, 2 MB op_uuid", upsert(hugeOp, sale("v5")), 400, "Enregistrement refusé : l'identifiant d'opération est trop long."},
        {"base version 2^64-1", wrapped, 400, "Enregistrement refusé : la version est trop grande."},
        {"base version 2^53", above, 400, "Enregistrement refusé : la version est trop grande."},
        {"base version 2^53-1", atMost, 200, ""},
        {"no room above 2^53", upsert("v-next", sale("v1")), 400, "Enregistrement refusé : la version est trop grande."},
    };
    // Cases run in order: atMost stores v1 at the maximum, and the last case then finds no room
    // for a base-less edit above it.
    for (const Case& c : cases) {
        const RawResponse answer = host.post("/api/wifi/mutate", c.change, bearer(alice));
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.substr(0, 200);
        if (!c.erreur.empty()) {
            EXPECT_EQ(bodyOf(answer)["erreur"], c.erreur) << c.what;
        }
    }
    // Only the atMost upsert was accepted, and it was stored at exactly maxRecordVersion.
    const Json pulled = host.command("tirer_mutations_wifi");
    ASSERT_EQ(pulled["mutations"].size(), 1u);
    EXPECT_EQ(pulled["mutations"][0]["record"]["version_enregistrement"], maxRecordVersion);
    // 64 << 10 is 65,536 bytes. The refused multi-megabyte identifiers never reached the state
    // file.
    EXPECT_LT(std::filesystem::file_size(host.wifi.stateFile), 64u << 10);
}

// code_invite on a first-access sign-in consumes the invitation without a /rejoindre call first.
TEST(TeamApi, SigningInWithACodeConsumesItWithoutJoiningFirst) {
    LanHost host;
    // The new credential fields only need to be present here. Their values are not checked as
    // digests.
    const RawResponse signedIn = host.post("/api/wifi/login", login("nina", "pin-nina", "mdp-nina",
                                                                  Json{{"nouveau_sel_hex", "1"}, {"nouveau_pin_hash_hex", "2"},
                                                                       {"nouveau_mdp_hash_hex", "3"}, {"code_invite", "123456"}}));
    ASSERT_EQ(signedIn.status, 200);
    EXPECT_EQ(host.command("tirer_mutations_wifi")["invitations_maj"][0]["statut"], "consommee");
}

TEST(TeamApi, InfoAnswersBeforeAnySnapshot) {
    // With an empty snapshot and no saved state, info falls back to default names and revision 1.
    LanHost host(std::string(), unusedPort(), std::string());
    EXPECT_EQ(bodyOf(host.get("/api/wifi/info")),
              (Json{{"mode_principal", true}, {"app_nom", "KALDEO"}, {"app_version", "1.2.0"}, {"structure_nom", "Mon Entreprise"}, {"revision", 1}}));
}

// Session limits are measured with the fixture's clockMs, so the test moves time without sleeping.
TEST(Sessions, IdleAndLifetimeLimitsFollowTheClock) {
    LanHost host;
    const std::string token = host.signIn("alice");
    const auto snapshot = [&] { return host.get("/api/wifi/snapshot", bearer(token)); };
    // 300,000 ms is five minutes. The idle limit accepts a request exactly at it.
    host.clockMs += 300'000;
    EXPECT_EQ(snapshot().status, 200);  // exactly 5 minutes idle is still accepted
    // One millisecond past the limit, the session expires, and the next request reports it as
    // revoked, not expired again.
    host.clockMs += 300'001;
    EXPECT_EQ(bodyOf(snapshot())["erreur"], "Session expirée après 5 minutes d'inactivité.");
    EXPECT_EQ(bodyOf(snapshot())["erreur"], "Session révoquée par le Propriétaire.");  // and stays revoked

    const std::string second = host.signIn("alice");
    // 86,400,000 ms is 24 hours from the second sign-in.
    const std::int64_t expiry = host.clockMs + 86'400'000;
    // Steps of 299,000 ms stay just under the idle limit. About 288 requests keep the session
    // alive until the lifetime limit is the only one left.
    while (host.clockMs + 299'000 < expiry) {
        host.clockMs += 299'000;
        ASSERT_EQ(host.get("/api/wifi/snapshot", bearer(second)).status, 200);
    }
    // The lifetime check accepts a request at the expiry instant itself and refuses one a
    // millisecond later.
    host.clockMs = expiry;
    EXPECT_EQ(host.get("/api/wifi/snapshot", bearer(second)).status, 200);  // at the expiry instant: accepted
    host.clockMs = expiry + 1;
    EXPECT_EQ(bodyOf(host.get("/api/wifi/snapshot", bearer(second)))["erreur"], "Session expirée (durée maximale de 24 heures atteinte).");
}

TEST(Sessions, RevocationByTheOwnerBySnapshotAndBySignOut) {
    LanHost host;
    const std::string alice = host.signIn("alice"), omar = host.signIn("omar"), lea = host.signIn("lea");
    // The owner's screen sees the sessions by their token digests and revokes one with it.
    const Json status = host.command("etat_serveur_wifi");
    // Sessions are listed to the owner by the SHA-256 hex of their token, never by the token
    // itself.
    ASSERT_EQ(status["sessions"].size(), 3u);
    EXPECT_EQ(status["sessions"][0]["token"], sha256Hex(alice));
    // The state file is deleted before each revocation, so the file's existence afterward proves
    // the revocation wrote it.
    std::filesystem::remove(host.wifi.stateFile);
    host.command("revoquer_session_wifi", Json{{"token", textOr(status["sessions"][0], "token")}});
    EXPECT_EQ(bodyOf(host.get("/api/wifi/snapshot", bearer(alice)))["erreur"], "Session révoquée par le Propriétaire.");
    std::filesystem::remove(host.wifi.stateFile);
    host.command("revoquer_session_wifi", Json{{"token", "inconnu"}});
    EXPECT_TRUE(std::filesystem::exists(host.wifi.stateFile));  // written even when nothing matched

    Json snapshot = teamSnapshot();
    // Marking the account inactive in a new snapshot ends that account's open session.
    snapshot["comptes"][2]["actif"] = false;  // omar revoked on the principal
    EXPECT_EQ(host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(snapshot)}})["ok"], true);
    EXPECT_EQ(bodyOf(host.get("/api/wifi/snapshot", bearer(omar)))["erreur"], "Session révoquée par le Propriétaire.");

    // After sign-out, the token is refused with the same message as a revocation.
    EXPECT_EQ(host.post("/api/wifi/logout", Json::object(), bearer(lea)).status, 200);
    EXPECT_EQ(bodyOf(host.get("/api/wifi/snapshot", bearer(lea)))["erreur"], "Session révoquée par le Propriétaire.");
    // Signing out with no token still answers 200.
    EXPECT_EQ(host.post("/api/wifi/logout", Json::object()).status, 200);  // no token: the same answer
    // All three sessions are gone: revoked by the owner, by snapshot and by sign-out.
    EXPECT_TRUE(host.command("etat_serveur_wifi")["sessions"].empty());
}

TEST(HostState, SnapshotsPullsAndTheChangedFlags) {
    LanHost host;
    const Json first = host.command("etat_serveur_wifi");
    // Starting again: same address, and one more snapshot applied.
    const Json restarted = host.start(dumpJson(teamSnapshot()), unusedPort());
    EXPECT_EQ(restarted["port"], first["port"]);
    EXPECT_EQ(restarted["revision"], first["revision"].get<int>() + 1);

    const std::string omar = host.signIn("omar");
    ASSERT_EQ(host.post("/api/wifi/mutate", upsert("p1", sale("nouvelle")), bearer(omar)).status, 200);
    ASSERT_EQ(host.post("/api/wifi/login", login("nina", "pin-nina", "mdp-nina",
                                                 Json{{"nouveau_sel_hex", "1"}, {"nouveau_pin_hash_hex", "2"}, {"nouveau_mdp_hash_hex", "3"}}))
                  .status,
              200);
    // The principal has not taken the changes yet: its snapshot keeps the pending record and leaves
    // the host's accounts alone.
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(teamSnapshot())}});
    const Json seen = bodyOf(host.get("/api/wifi/snapshot", bearer(omar)));
    // Two sales: the published one plus the pending one.
    EXPECT_EQ(seen["tables"]["ventes_librairie"].size(), 2u);
    const Json pulled = host.command("tirer_mutations_wifi");
    EXPECT_EQ(pulled["mutations"].size(), 1u);
    // The account change made before the republish is still reported, and only once.
    EXPECT_EQ(pulled["comptes_maj"][5]["premier_acces"], false);
    EXPECT_TRUE(host.command("tirer_mutations_wifi")["comptes_maj"].is_null());

    // table.invoke returns the error result, whereas command is used where a success answer is
    // expected.
    const auto invalid = host.table.invoke("maj_snapshot_wifi", Json{{"snapshotJson", "{pas du json"}});
    ASSERT_FALSE(invalid.ok());
    EXPECT_EQ(invalid.error().message, "Snapshot JSON invalide : texte JSON illisible.");
    host.command("arreter_serveur_wifi");
    // Once stopped, the host reports itself inactive with an empty base URL.
    EXPECT_EQ(host.command("etat_serveur_wifi")["actif"], false);
    EXPECT_EQ(host.command("etat_serveur_wifi")["url_base"], "");
    // Status 0 means no HTTP answer came back at all.
    EXPECT_EQ(host.get("/api/wifi/info").status, 0);  // nothing listens any more
}

// The first host lives in its own scope, so it is destroyed before the second one reads the saved
// state.
TEST(StateFile, SessionsSurviveARestartAndOnlyTokenDigestsAreWritten) {
    std::string saved;
    std::string token;
    {
        LanHost host;
        token = host.signIn("alice");
        const std::string omar = host.signIn("omar");
        host.post("/api/wifi/logout", Json::object(), bearer(omar));
        saved = readFile(host.wifi.stateFile);
    }
    // The file holds the token's digest, never the token.
    EXPECT_EQ(saved.find(token), std::string::npos);
    EXPECT_NE(saved.find(sha256Hex(token)), std::string::npos);
    Json file = parseJson(saved).value_or(Json());
    // The file still lists the signed-out session, and the restarted host drops it on load.
    EXPECT_EQ(file["sessions"].size(), 2u);
    // An edited revision shows the restarted host takes its revision from the state file.
    file["revision"] = 500;

    LanHost restarted(teamSnapshot(), unusedPort(), dumpJson(file));
    EXPECT_EQ(restarted.get("/api/wifi/snapshot", bearer(token)).status, 200);
    EXPECT_EQ(restarted.command("etat_serveur_wifi")["sessions"].size(), 1u);  // the signed-out one is dropped
    EXPECT_EQ(restarted.command("etat_serveur_wifi")["revision"], 500);
    // No temporary file is left behind next to the state file after loading.
    EXPECT_FALSE(std::filesystem::exists(restarted.wifi.stateFile.string() + ".tmp"));
}

// A revoked session stays revoked when sharing is stopped and started again: the revocation is
// written at once, and a state file that missed it does not bring the session back.
TEST(StateFile, RevokedSessionsStayRevokedAcrossARestart) {
    LanHost host;
    const std::string alice = host.signIn("alice"), omar = host.signIn("omar");
    // Each restart publishes the plain team snapshot again, so the test's account revocation is
    // undone on the principal's side.
    const auto restart = [&] {
        host.command("arreter_serveur_wifi");
        host.start(dumpJson(teamSnapshot()), unusedPort());
    };
    const auto refusal = [&](const std::string& token) { return bodyOf(host.get("/api/wifi/snapshot", bearer(token)))["erreur"]; };

    // Omar's account revoked on the principal, then given back: his old session stays cut off.
    Json snapshot = teamSnapshot();
    snapshot["comptes"][2]["actif"] = false;
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(snapshot)}});
    restart();
    // The account is active again, but the session cut off before the restart stays refused.
    EXPECT_NE(host.get("/api/wifi/snapshot", bearer(omar)).status, 200);

    // The owner revokes Alice's device while the state file cannot be written.
    std::filesystem::create_directory(host.wifi.stateFile.string() + ".tmp");
    // The owner revokes by the token's digest, as listed by etat_serveur_wifi.
    host.command("revoquer_session_wifi", Json{{"token", sha256Hex(alice)}});
    EXPECT_EQ(refusal(alice), "Session révoquée par le Propriétaire.");
    std::filesystem::remove(host.wifi.stateFile.string() + ".tmp");
    restart();
    // Revocation holds even though the state file missed it.
    EXPECT_EQ(refusal(alice), "Session révoquée par le Propriétaire.");
    EXPECT_TRUE(host.command("etat_serveur_wifi")["sessions"].empty());
}

// Mend: failed sign-ins are limited per account and per address, with a growing wait.
TEST(SignInLimits, FiveFailuresThenAWaitThatTheClockEnds) {
    LanHost host;
    // Five wrong PINs for one account, each answered 401.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(host.post("/api/wifi/login", login("alice", "faux", "mdp-alice")).status, 401);
    const RawResponse blocked = host.post("/api/wifi/login", login("alice", "pin-alice", "mdp-alice"));
    // The sixth try is blocked even with correct credentials, with status 429 and a 30-second
    // wait.
    EXPECT_EQ(blocked.status, 429);
    EXPECT_EQ(bodyOf(blocked), (Json{{"ok", false}, {"erreur", "Trop de tentatives de connexion. Réessayez dans 30 secondes."}}));
    EXPECT_NE(blocked.head.find("HTTP/1.1 429 Too Many Requests"), std::string::npos);
    // After exactly 30,000 ms, the account may sign in again.
    host.clockMs += 30'000;
    EXPECT_EQ(host.post("/api/wifi/login", login("alice", "pin-alice", "mdp-alice")).status, 200);

    // The address is limited too, whichever accounts it tries.
    LanHost other;
    // Five failures from one address across different names, including an unknown one, also reach
    // the limit for that address.
    for (const char* name : {"omar", "lea", "nina", "omar", "zoe"}) other.post("/api/wifi/login", login(name, "faux", "faux"));
    EXPECT_EQ(other.post("/api/wifi/login", login("lea", "pin-lea", "mdp-lea")).status, 429);

    // Guessing six-digit invitation codes counts against the address as well.
    LanHost guessed;
    // Five wrong six-digit codes from one address are counted like failed sign-ins. The right code
    // then waits 30 seconds too.
    for (const char* code : {"000001", "000002", "000003", "000004", "000005"})
        EXPECT_EQ(guessed.post("/api/wifi/rejoindre", Json{{"code", code}}).status, 404);
    EXPECT_EQ(guessed.post("/api/wifi/rejoindre", Json{{"code", "123456"}}).status, 429);
    guessed.clockMs += 30'000;
    EXPECT_EQ(guessed.post("/api/wifi/rejoindre", Json{{"code", "123456"}}).status, 200);
}

// Mend: wrong PINs sent from many addresses do not lock out a device that signed in before; a
// device new to the account still waits.
TEST(SignInLimits, StrangersDoNotLockOutAKnownDevice) {
    LanHost host;
    // Each try sends alice's real password, so only the PIN decides success.
    const auto signInFrom = [&](const char* from, const char* pin) {
        return request(host.port, "POST", "/api/wifi/login", "", dumpJson(login("alice", pin, "mdp-alice")), from).status;
    };
    // This address becomes a device known to the account by signing in before the failures.
    ASSERT_EQ(signInFrom("127.0.0.2", "pin-alice"), 200);
    for (const char* stranger : {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"})
        EXPECT_NE(signInFrom(stranger, "faux"), 200) << stranger;
    // A device new to the account, even with the right PIN, still meets the account's limit.
    EXPECT_EQ(signInFrom("127.0.0.20", "pin-alice"), 429);
    // The device that signed in before is not locked out by the strangers.
    EXPECT_EQ(signInFrom("127.0.0.2", "pin-alice"), 200);
}

// Mend: guesses of invitation codes from ever new addresses meet one budget; once it is spent even
// the right code waits, from any address, until the window has passed.
TEST(SignInLimits, WrongInvitationCodesShareOneBudget) {
    LanHost host;
    const auto join = [&](const std::string& from, const char* code) {
        return request(host.port, "POST", "/api/wifi/rejoindre", "", dumpJson(Json{{"code", code}}), from.c_str());
    };
    // Four guesses per address, under the limit of each address.
    for (std::size_t i = 0; i < team::wrongCodeBudget; ++i)
        ASSERT_EQ(join("127.0.1." + std::to_string(1 + i / 4), "999999").status, 404) << i;
    // A fresh address with the valid code is refused once the shared budget is spent, with the
    // wait message for the full window.
    const RawResponse spent = join("127.0.2.1", "123456");
    EXPECT_EQ(spent.status, 429);
    EXPECT_EQ(bodyOf(spent)["erreur"], team::wrongCodeWaitMessage(team::wrongCodeWindowMs));
    // After one full window, the right code is accepted.
    host.clockMs += team::wrongCodeWindowMs;
    EXPECT_EQ(join("127.0.2.1", "123456").status, 200);
}
