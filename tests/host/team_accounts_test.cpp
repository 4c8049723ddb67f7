#include <gtest/gtest.h>

#include "core/credential_seal.h"
#include "host/crypto/credentials.h"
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
    lan::attachStore(host.wifi, records);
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
    EXPECT_EQ(stored["pin_hash_hex"], sealCredential(records.credentialKey(), "pin2"));  // sealed by the host
    EXPECT_EQ(stored["sel_hex"], "cd34");
    EXPECT_EQ(stored["premier_acces"], false);

    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(published)}});
    const Json again{{"identifiant", "nina"}, {"pin_hash_hex", "pin2"}, {"mot_de_passe_hash_hex", "mdp2"}};
    EXPECT_EQ(host.post("/api/wifi/login", again).status, 200);
}

// Started from the team screen, which sends no snapshot, the host publishes the record store: a
// collaborator created there signs in with its own PIN and password and sees the shop's records
// without the training ones.
TEST(TeamHostAccounts, WithoutASnapshotTheHostPublishesTheRecordStore) {
    TemporaryFolder storeFolder;
    auto opened = store::RecordStore::open(storeFolder.path());
    ASSERT_TRUE(opened.ok());
    store::RecordStore& records = *opened.value();
    ASSERT_TRUE(records.createOwnerAccount("proprietaire", "135790", Json{{"nomOrganisme", "Librairie du Fleuve"}}).ok());
    const auto created = records.createCollaborator({"Nina Okemba", "nina", "secret1", "246810", "operateur", ""}, "http://h", "proprietaire");
    ASSERT_TRUE(created.ok());
    ASSERT_TRUE(records.loadExamples("proprietaire").ok());
    const Json sales = parseJson(records.readTable("ventes_librairie").value()).value();
    Json practice = sales[0];
    practice.erase("id");
    ASSERT_TRUE(records.upsert("ventes_librairie", practice, "proprietaire", true).ok());

    LanHost host;
    lan::attachStore(host.wifi, records);
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", ""}});

    const Json nina = records.readRow("comptes", textOr(created.value().account, "id")).value();
    const RawResponse signedIn = host.post("/api/wifi/login", Json{{"identifiant", "nina"},
                                                                   {"pin_hash_hex", *hashCredential("246810", textOr(nina, "sel_hex"))},
                                                                   {"mot_de_passe_hash_hex", *hashCredential("secret1", textOr(nina, "sel_hex"))},
                                                                   {"nouveau_sel_hex", "00112233445566778899aabbccddeeff"},
                                                                   {"nouveau_pin_hash_hex", "nouveau-pin"},
                                                                   {"nouveau_mdp_hash_hex", "nouveau-mdp"}});
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    const Json snapshot = bodyOf(host.get("/api/wifi/snapshot", bearer(textOr(bodyOf(signedIn), "token"))));
    EXPECT_EQ(snapshot["tables"]["ventes_librairie"].size(), sales.size());  // the practice sale stays on the principal
    EXPECT_EQ(snapshot["structure"]["nomOrganisme"], "Librairie du Fleuve");
}
