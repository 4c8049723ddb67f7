#include <gtest/gtest.h>

#include "host/store/record_store.h"
#include "tests/host/lan_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;

// The interface publishes accounts without salts and digests; the host takes those from the record
// store, and stores there the credentials a collaborator chose at first access, so that the next
// publication does not bring the old ones back.
TEST(TeamHostAccounts, CredentialsComeFromTheStoreAndFirstAccessCredentialsGoBackToIt) {
    TemporaryFolder storeFolder;
    auto opened = store::RecordStore::open(storeFolder.path());
    ASSERT_TRUE(opened.ok());
    store::RecordStore& records = *opened.value();
    ASSERT_TRUE(records.putRow("comptes", account("c5", "nina", "operateur", true, true)).ok());

    LanHost host;
    host.wifi.accounts = LanAccountStore{[&] { return records.listAccountsWithSecrets(); },
                                         [&](const Json& accounts) { return records.storeAccountCredentials(accounts); }};
    Json published = teamSnapshot();
    published["comptes"] = records.listAccounts().value();  // as the interface sees them
    ASSERT_EQ(member(published["comptes"][0], "pin_hash_hex"), nullptr);
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(published)}});

    const Json firstAccess{{"identifiant", "nina"},       {"pin_hash_hex", "pin-nina"},    {"mot_de_passe_hash_hex", "mdp-nina"},
                           {"nouveau_sel_hex", "cd34"},   {"nouveau_pin_hash_hex", "pin2"}, {"nouveau_mdp_hash_hex", "mdp2"}};
    ASSERT_EQ(host.post("/api/wifi/login", firstAccess).status, 200);
    const Json pulled = host.command("tirer_mutations_wifi");
    EXPECT_EQ(member(pulled["comptes_maj"][0], "pin_hash_hex"), nullptr);
    const Json stored = records.readRow("comptes", "c5").value();
    EXPECT_EQ(stored["pin_hash_hex"], "pin2");
    EXPECT_EQ(stored["sel_hex"], "cd34");
    EXPECT_EQ(stored["premier_acces"], false);

    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(published)}});
    const Json again{{"identifiant", "nina"}, {"pin_hash_hex", "pin2"}, {"mot_de_passe_hash_hex", "mdp2"}};
    EXPECT_EQ(host.post("/api/wifi/login", again).status, 200);
}
