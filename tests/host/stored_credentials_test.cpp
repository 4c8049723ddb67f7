/*
 * Checks that the account values held in the database cannot be replayed to sign in over the Wi-Fi
 * login, and that only digests of the PIN and password made with the stored salt succeed. It also
 * checks that the data folder and its files end up owner-only. A second test shows that accounts
 * written before sealing are sealed once at open, and that a missing key makes open fail. The
 * openStore and filePermissions helpers open a store and gather each file's permission bits.
 */
#include <gtest/gtest.h>

#include "core/credential_seal.h"
#include "host/crypto/credential_key.h"
#include "host/crypto/credentials.h"
#include "host/lan/sync_loop.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "tests/host/lan_fixture.h"
#include "tests/host/sqlite_probe.h"

using namespace kaldeo;
using namespace kaldeo::host;
namespace fs = std::filesystem;

namespace {

// On failure, records a test failure with the error detail and returns null, so callers assert on
// the pointer.
std::unique_ptr<store::RecordStore> openStore(const fs::path& folder) {
    auto opened = store::RecordStore::open(folder);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().detail);
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// Masking with perms::all drops the set-id and sticky bits, so comparisons see only read, write
// and execute bits.
fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

// Every file of the folder, with its permissions.
std::map<std::string, fs::perms> filePermissions(const fs::path& folder) {
    std::map<std::string, fs::perms> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = permissionsOf(entry.path());
    return files;
}

}  // namespace

// What the database holds signs no one in: neither the owner nor a collaborator gets in by sending
// the stored values, only by sending the digests of their PIN and password. The data folder and
// its files are the owner's alone.
TEST(StoredCredentials, TheStoredValuesAreNoCredentials) {
    TemporaryFolder folder;
    // The folder is first opened to group and others, so the later owner_all check shows that the
    // store tightened it.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    auto records = openStore(folder.path());
    ASSERT_TRUE(records);
    ASSERT_TRUE(records->createOwnerAccount("proprietaire", "135790", Json{{"nomOrganisme", "Librairie du Fleuve"}}).ok());
    const auto created = records->createCollaborator({"Nina Okemba", "nina", "secret1", "246810", "gestionnaire", ""}, "http://h", "proprietaire");
    ASSERT_TRUE(created.ok());
    // These are the values a reader of the database would hold: salts and stored digests.
    const Json accounts = records->listAccountsWithSecrets().value();

    LanHost host(std::string(), unusedPort(), std::string());
    lan::attachStore(host.wifi, *records);
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", ""}});
    const auto signIn = [&](const std::string& name, const std::string& pin, const std::string& password) {
        return host.post("/api/wifi/login", Json{{"identifiant", name}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", password},
                                                 {"nouveau_sel_hex", "00"}, {"nouveau_pin_hash_hex", "p"}, {"nouveau_mdp_hash_hex", "m"}});
    };
    for (const Json& account : accounts) {
        const std::string name = textOr(account, "identifiant");
        // Sending the stored digests as they are must fail with the PIN error for every account.
        const RawResponse replayed = signIn(name, textOr(account, "pin_hash_hex"), textOr(account, "mot_de_passe_hash_hex"));
        EXPECT_EQ(replayed.status, 401) << name;
        EXPECT_EQ(bodyOf(replayed)["erreur"], "Code PIN incorrect.") << name;
    }
    // The test takes the first listed account as the owner and the second as nina.
    const std::string salt = textOr(accounts[1], "sel_hex");
    EXPECT_EQ(signIn("nina", *hashCredential("246810", salt), *hashCredential("secret1", salt)).status, 200);
    // The owner signs in with the PIN digest alone, with an empty password digest.
    EXPECT_EQ(signIn("proprietaire", *hashCredential("135790", textOr(accounts[0], "sel_hex")), "").status, 200);
    // The identifier "Proprietaire" unlocks the account created as "proprietaire", so the match
    // ignores that difference in case.
    EXPECT_TRUE(records->unlockWithPin("Proprietaire", "135790").ok());
    EXPECT_FALSE(records->unlockWithPin("Proprietaire", "135791").ok());

    EXPECT_EQ(permissionsOf(folder.path()), fs::perms::owner_all);
    const auto owners = fs::perms::owner_read | fs::perms::owner_write;
    const auto files = filePermissions(folder.path());
    EXPECT_TRUE(files.contains(store::databaseFileName) && files.contains(credentialKeyFileName));
    // Every file in the folder, the database and the key among them, must be read-write for the
    // owner only.
    for (const auto& [name, permissions] : files) EXPECT_EQ(permissions, owners) << name;
}

// Accounts stored before sealing existed are sealed at the next start, once: their PIN still
// unlocks after any number of starts. Without the key, sealed accounts cannot be checked, and the
// store says so rather than drawing a new key.
TEST(StoredCredentials, EarlierAccountsAreSealedOnceAtStart) {
    TemporaryFolder folder;
    ASSERT_TRUE(openStore(folder.path()));
    const std::string salt = "00112233445566778899aabbccddeeff";
    const std::string pinDigest = *hashCredential("246810", salt);
    const Json earlier{{"id", "c1"},     {"identifiant", "awa"},  {"role", "operateur"},       {"actif", true},
                       {"sel_hex", salt}, {"pin_hash_hex", pinDigest}, {"mot_de_passe_hash_hex", *hashCredential("secret1", salt)}};
    {
        SqliteProbe probe(folder.path() / store::databaseFileName);
        // The account is written straight through SqliteProbe, bypassing the store, with plain
        // digests and no sealing mark, as an account stored before sealing.
        probe.exec("INSERT INTO comptes (cle, donnees) VALUES ('c1', '" + dumpJson(earlier) + "')");
    }
    // Widening the database file's permissions lets each start check that the store narrows them
    // again.
    fs::permissions(folder.path() / store::databaseFileName, fs::perms::others_read, fs::perm_options::add);

    // Two starts: the first seals the account, and the second must leave it as it is. Sealing
    // twice would change the stored digest, and the comparison with a single seal of the digest
    // would fail.
    for (int start = 0; start < 2; ++start) {
        auto records = openStore(folder.path());
        ASSERT_TRUE(records);
        const Json stored = records->readRow("comptes", "c1").value();
        EXPECT_EQ(stored["pin_hash_hex"], sealCredential(records->credentialKey(), pinDigest)) << start;
        EXPECT_EQ(stored["empreintes_scellees"], true);
        EXPECT_TRUE(records->unlockWithPin("awa", "246810").ok()) << start;
        EXPECT_EQ(permissionsOf(folder.path() / store::databaseFileName), fs::perms::owner_read | fs::perms::owner_write);
    }

    // With the key file gone, open must fail with the message below and must not write a new key
    // in its place.
    fs::remove(folder.path() / credentialKeyFileName);
    const auto withoutKey = store::RecordStore::open(folder.path());
    ASSERT_FALSE(withoutKey.ok());
    EXPECT_EQ(withoutKey.error().message,
              "Clé de vérification des comptes introuvable : les comptes de cet appareil ne peuvent plus être vérifiés.");
    EXPECT_FALSE(fs::exists(folder.path() / credentialKeyFileName));
}
