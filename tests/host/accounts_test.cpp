/*
 * Tests the record store's account handling: creating the owner, unlocking with a PIN, how the
 * command layer exposes accounts, and that computing a credential digest does not block other
 * store calls. Each test starts from a fresh StoreFixture and drives either RecordStore directly
 * or a CommandTable filled by registerStoreCommands. Results are checked against rows read back
 * from the store. Many tests also compare SqliteProbe snapshots taken before and after, to show
 * that a refused call wrote nothing. The helpers at the top build profiles and detect salts and
 * digests at any depth of a JSON value, so every answer handed out can be checked to carry none of
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/credential_seal.h"
#include "core/iso_time.h"
#include "host/commands/command_table.h"
#include "host/crypto/credentials.h"
#include "host/store/record_store.h"
#include "host/store/store_commands.h"
#include "tests/host/sqlite_probe.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

// Matches lowercase hex with version nibble 4 and a variant nibble of 8, 9, a or b; each stored
// account id must match it whole.
const std::regex uuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
// The credential-bearing keys. holdsSecretField looks for them at any depth, and
// accountWithoutSecrets output is expected to contain none of them.
const std::set<std::string> secretFields = {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"};

// The profile the first-run screen builds when step 2 is left untouched.
const Json untouchedProfile{{"nomOrganisme", "Mon Entreprise"}, {"niveaux", Json::array()}, {"paysCode", "CG"},
                            {"devise", "FCFA"}, {"villeSignature", "Brazzaville"}, {"signataireTitre", ""},
                            {"signataireNom", ""}, {"signataireFonction", "Le Responsable"}};

// Only the organisation and signatory names change, so every other field stays as the first-run
// screen leaves it.
Json withName(const std::string& organisation, const std::string& signatory) {
    Json profile = untouchedProfile;
    profile["nomOrganisme"] = organisation;
    profile["signataireNom"] = signatory;
    return profile;
}

// Collects only top-level keys, so the test can assert the exact set of stored columns without
// looking into nested values.
std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// Recursive search that returns true if any object, however deeply nested inside arrays or
// objects, has a key from secretFields; scalars return false. For example, {"a":[{"sel_hex":1}]}
// is true through the array branch and then the object branch.
bool holdsSecretField(const Json& value) {
    if (value.is_object())
        for (const auto& [key, member] : value.items())
            if (secretFields.count(key) || holdsSecretField(member)) return true;
    if (value.is_array())
        for (const Json& item : value)
            if (holdsSecretField(item)) return true;
    return false;
}

// On refusal it records a non-fatal failure carrying message and detail and returns null JSON, so
// callers test is_object() instead of calling value() on an error.
Json createOwner(StoreFixture& f, const std::string& identifiant, const std::string& pin, const Json& profile = untouchedProfile) {
    auto created = f.store->createOwnerAccount(identifiant, pin, profile);
    if (!created.ok()) {
        ADD_FAILURE() << created.error().message << " / " << created.error().detail;
        return nullptr;
    }
    return created.value();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Owner creation

TEST(OwnerAccount, IsStoredWithItsDigestTheProfileAndOneInitialisationEntry) {
    // typed is what the user enters; identifiant and nomComplet are the expected stored values;
    // details is the expected journal detail, which is the organisation name.
    struct Case { std::string typed; Json profile; std::string identifiant; std::string nomComplet; std::string details; };
    // The second case shows that the login and the signatory name are trimmed. It also shows
    // nom_complet is taken from signataireNom when that is set; in the first case it is empty, so
    // nom_complet falls back to the login.
    const Case cases[] = {
        {"proprietaire", untouchedProfile, "proprietaire", "proprietaire", "Mon Entreprise"},
        {" Admin ", withName("Librairie du Port", "  Jeanne Malonga "), "Admin", "Jeanne Malonga", "Librairie du Port"},
    };
    // Using the same PIN lets the salts and digests sets below prove that distinct digests come
    // only from distinct salts.
    const std::string pin = "482915";  // the same PIN for both owners
    std::set<std::string> salts, digests;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh fixture per case makes each creation the first on its device, so the
        // owner-exists refusal cannot interfere.
        StoreFixture f;
        const Json returned = createOwner(f, c.typed, pin, c.profile);
        ASSERT_TRUE(returned.is_object());
        // Reads the raw row, secrets included, so the returned value can be compared with it.
        const Json stored = f.row("comptes", textOr(returned, "id"));
        // Exactly these columns: any extra stored field fails here.
        EXPECT_EQ(keysOf(stored), (std::set<std::string>{"id", "identifiant", "nom_affiche", "nom_complet", "role", "sel_hex",
                                                         "pin_hash_hex", "actif", "cree_le", "empreintes_scellees"}));
        // The returned value is the stored row minus its secret fields, and nothing else.
        EXPECT_EQ(returned, accountWithoutSecrets(stored));
        EXPECT_FALSE(holdsSecretField(returned));

        EXPECT_TRUE(std::regex_match(textOr(stored, "id"), uuidV4));
        EXPECT_EQ(stored["identifiant"], c.identifiant);
        EXPECT_EQ(stored["nom_affiche"], c.identifiant);
        EXPECT_EQ(stored["nom_complet"], c.nomComplet);
        EXPECT_EQ(stored["role"], "proprietaire");
        EXPECT_EQ(stored["actif"], true);
        // The creation time is the ISO form of startMs.
        EXPECT_EQ(stored["cree_le"], isoTimestamp(startMs));
        const std::string salt = textOr(stored, "sel_hex");
        // 32 lowercase hex digits, that is 16 salt bytes.
        EXPECT_TRUE(std::regex_match(salt, std::regex("[0-9a-f]{32}"))) << salt;
        // The stored digest is hashCredential(pin, salt) sealed with the store's credential key.
        // value_or turns a missing digest into text that cannot match, instead of throwing.
        EXPECT_EQ(textOr(stored, "pin_hash_hex"), sealCredential(f.store->credentialKey(), hashCredential(pin, salt).value_or("<no digest>")));
        salts.insert(salt);
        digests.insert(textOr(stored, "pin_hash_hex"));

        // The profile is saved under parametres key "structure" exactly as passed.
        EXPECT_EQ(f.row("parametres", "structure"), (Json{{"cle", "structure"}, {"valeur", c.profile}}));
        const auto journal = f.store->recentJournal(10).value();
        // Creation writes exactly one journal entry.
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].utilisateur, c.identifiant);
        // Action, target and details are joined; details carries the profile's organisation name.
        EXPECT_EQ(journal[0].action + " " + journal[0].cible + " " + journal[0].details, "INITIALISATION appareil_maitre " + c.details);
        // The journal's own integrity check must still pass after the entry is appended.
        EXPECT_TRUE(f.store->verifyJournal().value().intact);
        // Listing gives back the same secret-free object as its only element.
        EXPECT_EQ(f.store->listAccounts().value(), Json::array({returned}));
    }
    // Each account draws its own salt, so one PIN never gives the same digest twice.
    EXPECT_EQ(salts.size(), 2u);
    // Two owners with one PIN give two digests, which only distinct salts can explain.
    EXPECT_EQ(digests.size(), 2u);
}

// Every refused creation must leave the database snapshot byte-for-byte as it was.
TEST(OwnerAccount, RefusalsLeaveTheStoreUntouched) {
    StoreFixture f;
    SqliteProbe probe(f.file());
    const std::string empty = probe.snapshot();
    const std::string identifiantRequired = "L'identifiant Propriétaire est obligatoire.";
    const std::string pinRequired = "Le code PIN doit comporter exactement 6 chiffres.";
    // The cases fix the order of checks: login first, then PIN, then profile. Each case names the
    // single message expected when several things are wrong.
    struct Case { std::string identifiant; std::string pin; Json profile; std::string message; };
    const Case fresh[] = {
        {"", "123456", untouchedProfile, identifiantRequired},
        {" \t\xC2\xA0", "123456", untouchedProfile, identifiantRequired},
        {"", "12", untouchedProfile, identifiantRequired},  // the login name is checked first
        {std::string(201, 'a'), "123456", untouchedProfile, "L'identifiant Propriétaire est trop long : 200 caractères au plus."},
        {"proprietaire", "12345", untouchedProfile, pinRequired},
        {"proprietaire", "12a456", untouchedProfile, pinRequired},
        {"proprietaire", "1234567", untouchedProfile, pinRequired},
        {"proprietaire", " 123456", untouchedProfile, pinRequired},
        {"proprietaire", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", untouchedProfile, pinRequired},  // full-width digits
        {"proprietaire", std::string(1 << 20, '1'), untouchedProfile, pinRequired},
        {"proprietaire", "123456", Json::array(), "Profil refusé : un objet JSON est attendu."},
    };
    for (const Case& c : fresh) {
        // substr keeps the trace readable for the one-mebibyte PIN.
        SCOPED_TRACE(c.identifiant.substr(0, 20) + " / " + c.pin.substr(0, 20));
        const auto created = f.store->createOwnerAccount(c.identifiant, c.pin, c.profile);
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().message, c.message);
        // A refusal writes nothing at all, not even a partial row.
        EXPECT_EQ(probe.snapshot(), empty);
    }

    // A 200-character login sits exactly at the limit and is accepted; from here an owner exists.
    createOwner(f, std::string(200, 'a'), "123456");
    const std::string withOwner = probe.snapshot();
    const std::string ownerExists = "Un propriétaire existe déjà sur cet appareil.";
    // Once an owner exists, that check comes before any argument validation.
    const Case second[] = {
        {"autre", "654321", withName("Autre structure", "Autre"), ownerExists},
        {"", "1", Json::array(), ownerExists},  // whatever else is wrong, the existing owner is what is said
    };
    for (const Case& c : second) {
        const auto created = f.store->createOwnerAccount(c.identifiant, c.pin, c.profile);
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().message, c.message);
    }
    // Neither refusal changed the store containing the owner.
    EXPECT_EQ(probe.snapshot(), withOwner);
}

// Two threads race to create the owner with different logins, so only the owner-exists rule can
// stop one of them.
TEST(OwnerAccount, TwoCreationsAtOnceLeaveOneOwner) {
    StoreFixture f;
    // Pre-filled with an error, so a slot no thread ever assigns counts as a failure.
    std::vector<Result<Json>> results(2, Result<Json>(makeError("not run")));
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] { results[i] = f.store->createOwnerAccount("proprietaire" + std::to_string(i), "123456", untouchedProfile); });
    for (std::thread& t : threads) t.join();

    // Each ok() bool adds as 0 or 1.
    const int created = results[0].ok() + results[1].ok();
    EXPECT_EQ(created, 1);
    for (const auto& result : results) {
        if (!result.ok()) {
            EXPECT_EQ(result.error().message, "Un propriétaire existe déjà sur cet appareil.");
        }
    }
    EXPECT_EQ(f.store->listAccounts().value().size(), 1u);
    // A single initialisation entry: the losing thread left nothing in the journal.
    EXPECT_EQ(f.journal(), (std::vector<std::string>{"INITIALISATION appareil_maitre Mon Entreprise"}));
}

// A trigger makes every journal insert abort. The account and profile must roll back with it,
// which shows the three writes are one transaction.
TEST(OwnerAccount, AFailingJournalAppendLeavesNeitherAccountNorProfile) {
    StoreFixture f;
    SqliteProbe probe(f.file());
    const std::string empty = probe.snapshot();
    probe.exec("CREATE TRIGGER panne BEFORE INSERT ON journal BEGIN SELECT RAISE(ABORT, 'panne'); END;");
    EXPECT_FALSE(f.store->createOwnerAccount("proprietaire", "123456", untouchedProfile).ok());
    EXPECT_EQ(probe.value("SELECT count(*) FROM comptes"), "0");
    EXPECT_EQ(probe.value("SELECT count(*) FROM parametres"), "0");
    // Dropping the trigger restores the schema, so the snapshot can equal the empty one again.
    probe.exec("DROP TRIGGER panne;");
    EXPECT_EQ(probe.snapshot(), empty);

    // Nothing is left half-open: the same creation now goes through.
    EXPECT_TRUE(createOwner(f, "proprietaire", "123456").is_object());
    // The earlier failed attempt left no lock or transaction behind.
    EXPECT_EQ(probe.value("SELECT count(*) FROM comptes"), "1");
}

// ---------------------------------------------------------------------------------------------
// Unlock

TEST(Unlock, FollowsTheAttemptStepsAndAnswersWithTheAccountWithoutSecrets) {
    StoreFixture f;
    // Typed with surrounding spaces, the owner is stored as "Admin".
    const Json owner = createOwner(f, " Admin ", "246810");
    // Collaborators as the team screen stores them: login lowercased, a password digest too.
    const std::string salt = "0123456789abcdef0123456789abcdef";
    // Inserted with putRow, bypassing owner creation. Its pin_hash_hex is the bare hashCredential
    // output rather than a sealed one, and the cases still expect it to unlock.
    Json elodie{{"id", "c-elodie"}, {"identifiant", "élodie"}, {"nom_affiche", "élodie"}, {"nom_complet", "Élodie Mavoungou"},
                {"role", "operateur"}, {"sel_hex", salt}, {"pin_hash_hex", hashCredential("135790", salt).value()},
                {"mot_de_passe_hash_hex", std::string(64, 'c')}, {"actif", true}, {"premier_acces", true},
                {"telephone_whatsapp", "+242 06 000 00 00"}, {"cree_le", isoTimestamp(startMs)}};
    // Same salt and PIN as the account above, so the revoked refusal cannot be blamed on the
    // credentials.
    Json caissier = elodie;  // same credentials as élodie, revoked below
    caissier["id"] = "c-caissier";
    caissier["identifiant"] = caissier["nom_affiche"] = "caissier";
    for (const Json& row : {elodie, caissier}) ASSERT_TRUE(f.store->putRow("comptes", row).ok());
    SqliteProbe probe(f.file());
    // Rows live as JSON in a donnees column keyed by cle; revocation is written there directly.
    probe.exec("UPDATE comptes SET donnees = json_set(donnees, '$.actif', json('false')) WHERE cle = 'c-caissier'");
    // Snapshot taken after setup, so any write by an unlock attempt shows up.
    const std::string before = probe.snapshot();

    const std::string wrongPin = "Code PIN incorrect. Veuillez réessayer.";
    const std::string pinShape = "Saisissez votre code PIN personnel à 6 chiffres.";
    const std::string noName = "Sélectionnez ou saisissez votre identifiant.";
    const std::string unknown = "Identifiant introuvable sur cet appareil.";
    const std::string revoked = "Ce compte a été révoqué par le Propriétaire.";
    struct Case { std::string identifiant; std::string pin; std::string accountId; std::string message; };
    const std::string ownerId = textOr(owner, "id");
    // Login matching ignores case, including accented letters, and ignores surrounding whitespace,
    // but not inner spaces ("Ad min" is unknown). The checks run in this order: name present, PIN
    // shape, lookup, revocation, PIN. Revocation is reported even with a wrong PIN, and the PIN
    // shape is reported even for an unknown name.
    const Case cases[] = {
        {"Admin", "246810", ownerId, ""},
        {"ADMIN", "246810", ownerId, ""},
        {" \tadmin\xC2\xA0", "246810", ownerId, ""},
        {"ÉLODIE", "135790", "c-elodie", ""},
        {"Admin", "246811", "", wrongPin},
        {"élodie", "246810", "", wrongPin},  // another account's PIN
        {"Admin", "24681", "", pinShape},
        {"Admin", "24681a", "", pinShape},
        {"Admin", "2468100", "", pinShape},
        {"", "246810", "", noName},
        {"  ", "", "", noName},
        {"inconnu", "246810", "", unknown},
        {"Ad min", "246810", "", unknown},
        {std::string(5000, 'a'), "246810", "", unknown},
        {"inconnu", "", "", pinShape},  // the PIN is checked before the account is looked for
        {"caissier", "135790", "", revoked},
        {"CAISSIER", "000000", "", revoked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifiant.substr(0, 20) + " / " + c.pin);
        const auto unlocked = f.store->unlockWithPin(c.identifiant, c.pin);
        if (c.message.empty()) {
            ASSERT_TRUE(unlocked.ok()) << unlocked.error().message;
            // Compared with a fresh read of the row, stripped of secrets, so the answer reflects
            // what is stored.
            EXPECT_EQ(unlocked.value(), accountWithoutSecrets(f.row("comptes", c.accountId)));
            EXPECT_FALSE(holdsSecretField(unlocked.value()));
        } else {
            ASSERT_FALSE(unlocked.ok());
            EXPECT_EQ(unlocked.error().message, c.message);
        }
    }
    EXPECT_EQ(probe.snapshot(), before);  // attempts are not journalled
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST(AccountCommands, TheInterfaceNeverReceivesSaltsOrDigests) {
    // Exercises the same store through the command names the interface calls.
    StoreFixture f;
    CommandTable commands;
    registerStoreCommands(commands, *f.store);
    // The profile travels under "profil"; invoke returns the Result itself, not its serialized
    // form.
    const auto created = commands.invoke("creer_proprietaire", Json{{"identifiant", "Admin"}, {"pin", "246810"}, {"profil", untouchedProfile}});
    ASSERT_TRUE(created.ok()) << created.error().message;
    const std::string ownerId = textOr(created.value(), "id");
    // The placeholder salt and digests are distinct strings, so the raw-text search below can spot
    // them in any answer.
    const Json collaborator{{"id", "c-1"}, {"identifiant", "caissier"}, {"role", "lecteur"}, {"sel_hex", std::string(32, 'a')},
                            {"pin_hash_hex", std::string(64, 'b')}, {"mot_de_passe_hash_hex", std::string(64, 'c')},
                            {"actif", true}, {"premier_acces", true}, {"telephone_whatsapp", ""}};
    ASSERT_TRUE(f.store->putRow("comptes", collaborator).ok());
    const Json owner = f.row("comptes", ownerId);
    // Listing order is owner first, then the collaborator.
    const Json expectedList = Json::array({accountWithoutSecrets(owner), accountWithoutSecrets(collaborator)});

    struct Call { std::string name; Json args; Json expected; };
    // Every read path returns accounts stripped of secrets: list, whole-table read, single-row
    // read and unlock. A missing key gives null.
    const Call calls[] = {
        {"lire_comptes", Json::object(), expectedList},
        {"lire_table", Json{{"table", "comptes"}}, expectedList},
        {"lire_ligne", Json{{"table", "comptes"}, {"cle", ownerId}}, accountWithoutSecrets(owner)},
        {"lire_ligne", Json{{"table", "comptes"}, {"cle", "c-1"}}, accountWithoutSecrets(collaborator)},
        {"lire_ligne", Json{{"table", "comptes"}, {"cle", "absent"}}, nullptr},
        {"deverrouiller", Json{{"identifiant", "admin"}, {"pin", "246810"}}, accountWithoutSecrets(owner)},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name + " " + dumpJson(c.args));
        // answer yields the serialized envelope, with fields ok and resultat. Searching that raw
        // text catches a secret anywhere in it, not only in resultat.
        const std::string answer = commands.answer(c.name, c.args);
        const auto parsed = parseJson(answer);
        ASSERT_TRUE(parsed.has_value()) << answer;
        EXPECT_EQ((*parsed)["ok"], true) << answer;
        EXPECT_EQ((*parsed)["resultat"], c.expected);
        // Covers the owner's real salt and digest and the collaborator's placeholder PIN digest.
        for (const std::string& secret : {textOr(owner, "sel_hex"), textOr(owner, "pin_hash_hex"), std::string(64, 'b')})
            EXPECT_EQ(answer.find(secret), std::string::npos);
    }
    // Creation's own answer is already the stripped form.
    EXPECT_EQ(created.value(), accountWithoutSecrets(owner));

    // Accounts change only through their own commands.
    SqliteProbe probe(f.file());
    const std::string before = probe.snapshot();
    struct Refused { std::string name; Json args; std::string message; };
    // The generic row write refuses the accounts table. A second owner is refused. A numeric PIN
    // is refused with an argument-type message rather than being converted.
    const Refused refused[] = {
        {"ecrire_ligne", Json{{"table", "comptes"}, {"ligne", accountWithoutSecrets(owner)}}, "Les comptes ne s'écrivent pas directement."},
        {"creer_proprietaire", Json{{"identifiant", "autre"}, {"pin", "654321"}, {"profil", untouchedProfile}},
         "Un propriétaire existe déjà sur cet appareil."},
        {"creer_proprietaire", Json{{"identifiant", "autre"}, {"pin", 654321}, {"profil", untouchedProfile}},
         "Argument invalide pour creer_proprietaire : pin doit être un texte."},
        {"deverrouiller", Json{{"identifiant", "admin"}, {"pin", 246810}}, "Argument invalide pour deverrouiller : pin doit être un texte."},
    };
    for (const Refused& r : refused) {
        const auto answer = commands.invoke(r.name, r.args);
        ASSERT_FALSE(answer.ok()) << r.name;
        EXPECT_EQ(answer.error().message, r.message);
    }
    // None of the refused commands touched the store.
    EXPECT_EQ(probe.snapshot(), before);
}

// ---------------------------------------------------------------------------------------------
// Concurrency

// The digest runs outside the store's lock: while it is computed, other calls are answered at once
// instead of waiting for it.
TEST(Accounts, TheStoreAnswersOtherCallsWhileADigestIsComputed) {
    StoreFixture f;
    struct Case { std::string name; std::function<bool(RecordStore&)> run; };
    // The cases share one fixture, so unlock finds the owner the creation case made; their order
    // matters.
    const Case cases[] = {
        {"owner creation", [](RecordStore& s) { return s.createOwnerAccount("proprietaire", "123456", untouchedProfile).ok(); }},
        {"unlock", [](RecordStore& s) { return s.unlockWithPin("proprietaire", "123456").ok(); }},
    };
    using Clock = std::chrono::steady_clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // done is atomic because the main thread polls it while the worker sets it. succeeded is
        // read only after join, so a plain bool is enough.
        std::atomic<bool> done = false;
        bool succeeded = false;
        const Clock::time_point start = Clock::now();
        std::thread worker([&] {
            succeeded = c.run(*f.store);
            done = true;
        });
        Clock::duration longestRead{};
        int reads = 0;
        bool readsAnswered = true;
        // Spins on listAccounts, timing each call, until the worker finishes.
        while (!done) {
            const Clock::time_point before = Clock::now();
            // The call comes before &&, so it runs even after an earlier read has failed.
            readsAnswered = f.store->listAccounts().ok() && readsAnswered;
            longestRead = std::max(longestRead, Clock::now() - before);
            ++reads;
        }
        worker.join();
        const Clock::duration operation = Clock::now() - start;
        EXPECT_TRUE(succeeded);
        EXPECT_TRUE(readsAnswered);
        // More than one read proves the main thread kept getting answers during the operation.
        EXPECT_GT(reads, 1);
        // Holding the lock through the digest would hold one of these reads for most of it.
        EXPECT_LT(longestRead, operation / 2) << "reads: " << reads;
    }
}
