#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "core/change_request.h"
#include "host/lan/publication.h"
#include "host/lan/sync_loop.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "tests/host/lan_fixture.h"
#include "tests/host/sqlite_probe.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

constexpr const char* sales = "ventes_librairie";

// The principal's record store with a manager and an owner, and one sale written by the owner.
struct Shop {
    TemporaryFolder folder;
    std::unique_ptr<store::RecordStore> records;

    Shop() {
        auto opened = store::RecordStore::open(folder.path());
        EXPECT_TRUE(opened.ok());
        records = std::move(opened).value();
        EXPECT_TRUE(records->putRow("comptes", account("c0", "proprietaire", "proprietaire")).ok());
        EXPECT_TRUE(records->putRow("comptes", account("c1", "alice", "gestionnaire")).ok());
        EXPECT_TRUE(records->upsert(sales, Json{{"id", "s1"}, {"nom_client", "Famille Mbemba"}}, "proprietaire", false).ok());
    }
    Json row(const std::string& id) { return records->readRow(sales, id).value(); }
    // The journal, oldest first, as "user ACTION cible details".
    std::vector<std::string> journal() {
        std::vector<std::string> lines;
        const auto entries = records->recentJournal(1000);
        for (const JournalEntry& entry : entries.value())
            lines.insert(lines.begin(), entry.utilisateur + " " + entry.action + " " + entry.cible + " " + entry.details);
        return lines;
    }
};

// Sharing started from the team screen: the host publishes the store and its loop runs.
struct Sharing : Shop {
    LanHost host{std::string(), unusedPort(), std::string()};
    std::string alice;

    Sharing() {
        lan::attachStore(host.wifi, *records);
        host.start("", host.port);
        alice = host.signIn("alice");
    }
    RawResponse mutate(const Json& change) { return host.post("/api/wifi/mutate", change, bearer(alice)); }
    std::size_t pending() {
        std::lock_guard lock(host.wifi.mutex);
        return host.wifi.state.mutations.size();
    }
};

Json upsert(const char* op, Json record) {
    return Json{{"type", "upsert"}, {"table", sales}, {"op_uuid", op}, {"record", std::move(record)}};
}

Json removal(const char* op, const char* id) { return Json{{"type", "delete"}, {"table", sales}, {"op_uuid", op}, {"id", id}}; }

std::string gunzip(const std::string& compressed) {
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u);  // one member, nothing after it
    return out;
}

std::string headerOf(const RawResponse& response, const std::string& name) {
    const auto start = response.head.find("\r\n" + name + ": ");
    if (start == std::string::npos) return "";
    const auto value = start + name.size() + 4;
    return response.head.substr(value, response.head.find("\r\n", value) - value);
}

}  // namespace

TEST(SyncLoop, DeviceChangesReachTheStoreOnceInTheCollaboratorsName) {
    Sharing shop;
    const auto before = shop.journal().size();
    const std::int64_t readBefore = integerAt(shop.host.command("etat_serveur_wifi"), "donnees_version").value_or(0);
    ASSERT_EQ(shop.mutate(upsert("op-n1", Json{{"id", "n1"}, {"nom_client", "Lycée Massamba"}})).status, 200);
    EXPECT_EQ(bodyOf(shop.mutate(upsert("op-n1", Json{{"id", "n1"}, {"nom_client", "autre"}})))["idempotent"], true);
    ASSERT_EQ(shop.mutate(removal("op-d1", "s1")).status, 200);

    lan::syncWithHost(shop.host.wifi);
    EXPECT_EQ(shop.pending(), 0u);
    const Json stored = shop.row("n1");
    EXPECT_EQ(stored["nom_client"], "Lycée Massamba");
    EXPECT_EQ(stored["op_uuid"], "op-n1");
    EXPECT_EQ(stored["version_enregistrement"], 1);
    EXPECT_TRUE(shop.row("s1").is_null());
    const auto markers = shop.records->readTombstones().value();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].id, "s1");
    EXPECT_EQ(markers[0].deletedBy, "alice");
    const auto journal = shop.journal();
    EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end()),
              (std::vector<std::string>{"alice CREATION ventes_librairie:n1 version=1", "alice SUPPRESSION_GROUPEE ventes_librairie nb=1"}));
    EXPECT_GT(integerAt(shop.host.command("etat_serveur_wifi"), "donnees_version").value_or(0), readBefore);

    // Handed over again under a new number, as after a lost state file: the record already
    // carries that op_uuid, so nothing is written a second time.
    ASSERT_TRUE(shop.records->applyTeamChange(1000, readChangeRequest(upsert("op-n1", stored)).value(), "alice").value());
    EXPECT_EQ(shop.row("n1"), stored);
    EXPECT_EQ(shop.journal().size(), journal.size());
    EXPECT_TRUE(shop.records->verifyJournal().value().intact);

    // The devices see the principal's version of what they sent.
    const Json seen = bodyOf(shop.host.get("/api/wifi/snapshot", bearer(shop.alice)));
    EXPECT_EQ(seen["tables"][sales], Json::array({stored}));
}

TEST(SyncLoop, AWriteThatFailsIsKeptAndWrittenByALaterCycleInOrder) {
    Sharing shop;
    SqliteProbe probe(shop.folder.path() / store::databaseFileName);
    probe.exec("CREATE TRIGGER panne BEFORE INSERT ON ventes_librairie BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
    ASSERT_EQ(shop.mutate(upsert("op-a", Json{{"id", "a"}, {"nom_client", "A"}})).status, 200);
    ASSERT_EQ(shop.mutate(upsert("op-b", Json{{"id", "b"}, {"nom_client", "B"}})).status, 200);

    lan::syncWithHost(shop.host.wifi);
    EXPECT_TRUE(shop.row("a").is_null());
    EXPECT_EQ(shop.pending(), 2u);
    // Meanwhile the devices still see both changes.
    EXPECT_EQ(bodyOf(shop.host.get("/api/wifi/snapshot", bearer(shop.alice)))["tables"][sales].size(), 3u);

    probe.exec("DROP TRIGGER panne;");
    lan::syncWithHost(shop.host.wifi);
    EXPECT_EQ(shop.pending(), 0u);
    EXPECT_EQ(shop.row("a")["op_uuid"], "op-a");
    EXPECT_EQ(shop.row("b")["op_uuid"], "op-b");
    const auto journal = shop.journal();
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"alice CREATION ventes_librairie:a version=1", "alice CREATION ventes_librairie:b version=1"}));
}

TEST(SyncLoop, EveryCycleCountsARevisionAndTheLoopRunsByItself) {
    Sharing shop;
    for (int cycle = 0; cycle < 3; ++cycle) {
        const auto before = integerAt(shop.host.command("etat_serveur_wifi"), "revision").value_or(0);
        lan::syncWithHost(shop.host.wifi);
        EXPECT_GT(integerAt(shop.host.command("etat_serveur_wifi"), "revision").value_or(0), before);
    }
    const auto before = integerAt(shop.host.command("etat_serveur_wifi"), "revision").value_or(0);
    const auto deadline = std::chrono::steady_clock::now() + 2 * lan::cyclePeriod;
    while (integerAt(shop.host.command("etat_serveur_wifi"), "revision").value_or(0) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(integerAt(shop.host.command("etat_serveur_wifi"), "revision").value_or(0), before);
}

// Revoking a collaborator on the principal cuts its devices off at the next cycle, which the
// revocation asks for at once.
TEST(SyncLoop, ACollaboratorRevokedOnThePrincipalLosesItsDevices) {
    Sharing shop;
    ASSERT_TRUE(shop.records->setCollaboratorActive("c1", false, "proprietaire").ok());
    lan::syncWithHost(shop.host.wifi);
    const RawResponse refused = shop.mutate(upsert("op-r", Json{{"id", "r"}}));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(bodyOf(refused)["erreur"], "Session révoquée par le Propriétaire.");
    EXPECT_TRUE(shop.row("r").is_null());
}

// The statuses the host gave invitations reach the stored list without losing an invitation the
// principal created meanwhile.
TEST(SyncLoop, InvitationStatusesFromTheHostJoinTheStoredList) {
    Sharing shop;
    const Json first = invitation("123456", "c1", "alice", "active", startMs + 900'000);
    const auto storeInvitations = [&](const Json& list) {
        ASSERT_TRUE(shop.records->putRow("meta", Json{{"cle", "invitations_equipe"}, {"valeur", list}}).ok());
    };
    storeInvitations(Json::array({first}));
    lan::syncWithHost(shop.host.wifi);
    ASSERT_EQ(shop.host.post("/api/wifi/rejoindre", Json{{"code", "123456"}}).status, 200);  // "reservee" at the host
    const Json second = invitation("654321", "c1", "alice", "active", startMs + 900'000);
    storeInvitations(Json::array({second, first}));

    const std::int64_t readBefore = integerAt(shop.host.command("etat_serveur_wifi"), "donnees_version").value_or(0);
    lan::syncWithHost(shop.host.wifi);
    Json reserved = first;
    reserved["statut"] = "reservee";
    EXPECT_EQ(shop.records->readInvitations().value(), Json::array({second, reserved}));
    EXPECT_GT(integerAt(shop.host.command("etat_serveur_wifi"), "donnees_version").value_or(0), readBefore);
    EXPECT_EQ(shop.host.post("/api/wifi/rejoindre", Json{{"code", "654321"}}).status, 200);  // the host has the new one too
}

// The host's copy, kept up to date record by record, is what a publication of the whole store gives.
TEST(SyncLoop, PublishingWhatChangedGivesTheSameSnapshotAsPublishingEverything) {
    Sharing shop;
    store::RecordStore& records = *shop.records;
    ASSERT_TRUE(records.upsert(sales, Json{{"id", "s2"}, {"nom_client", "Grâce Loubaki"}}, "proprietaire", false).ok());
    ASSERT_TRUE(records.upsert(sales, Json{{"id", "s1"}, {"nom_client", "Famille Mbemba (modifiée)"}}, "proprietaire", false).ok());
    ASSERT_TRUE(records.upsert(sales, Json{{"id", "t1"}, {"nom_client", "exercice"}}, "proprietaire", true).ok());
    ASSERT_TRUE(records.bulkDelete(sales, {"s2"}, "proprietaire").ok());
    ASSERT_TRUE(records.upsert("catalogue_librairie", Json{{"id", "c1"}, {"designation", "Cahier 96 pages"}}, "proprietaire", false).ok());
    ASSERT_TRUE(records.saveProfile(Json{{"nomOrganisme", "Librairie du Fleuve"}}, "proprietaire").ok());
    ASSERT_EQ(shop.mutate(upsert("op-n1", Json{{"id", "n1"}, {"nom_client", "Lycée Massamba"}})).status, 200);
    lan::syncWithHost(shop.host.wifi);

    const auto snapshot = [&] {
        Json seen = bodyOf(shop.host.get("/api/wifi/snapshot", bearer(shop.alice)));
        seen.erase("revision");
        return seen;
    };
    const Json incremental = snapshot();
    EXPECT_EQ(incremental["structure"]["nomOrganisme"], "Librairie du Fleuve");
    EXPECT_EQ(incremental["tables"][sales].size(), 2u);  // s1 and n1: s2 deleted, t1 a training record
    {
        std::lock_guard cycle(shop.host.wifi.loop.cycleMutex);
        ASSERT_TRUE(lan::publishStore(shop.host.wifi).ok());
    }
    EXPECT_EQ(snapshot(), incremental);
}

// A change a device saw accepted is written after the program was killed before its loop wrote
// it, once, however many times the program starts again.
TEST(SyncLoop, AcceptedChangesSurviveARestartAndAreWrittenOnce) {
    Shop shop;
    TemporaryFolder stateFolder;
    const auto stateFile = stateFolder.path() / lan::stateFileName;
    {
        LanHost host{std::string(), unusedPort(), std::string()};
        lan::attachStore(host.wifi, *shop.records);
        host.start("", host.port);
        lan::stopSyncLoop(host.wifi);
        const std::string alice = host.signIn("alice");
        ASSERT_EQ(host.post("/api/wifi/mutate", upsert("op-n1", Json{{"id", "n1"}, {"nom_client", "Lycée Massamba"}}), bearer(alice)).status, 200);
        ASSERT_EQ(host.post("/api/wifi/mutate", removal("op-d1", "s1"), bearer(alice)).status, 200);
        std::ofstream(stateFile) << readFile(host.wifi.stateFile);  // what the killed program left on the disk
    }
    EXPECT_TRUE(shop.row("n1").is_null());  // the loop never ran
    const auto journalBefore = shop.journal().size();

    for (int start = 0; start < 2; ++start) {
        WifiRuntime restarted;
        restarted.stateFile = stateFile;
        lan::attachStore(restarted, *shop.records);
        lan::writeChangesLeftBehind(restarted);
        EXPECT_EQ(shop.row("n1")["op_uuid"], "op-n1");
        EXPECT_TRUE(shop.row("s1").is_null());
        EXPECT_EQ(shop.journal().size(), journalBefore + 2) << "start " << start;
    }

    // A device that got no answer and sends its change again after the restart is told it is done.
    LanHost again{std::string(), unusedPort(), readFile(stateFile)};
    lan::attachStore(again.wifi, *shop.records);
    again.start("", again.port);
    const RawResponse resent = again.post("/api/wifi/mutate", removal("op-d1", "s1"), bearer(again.signIn("alice")));
    EXPECT_EQ(bodyOf(resent)["idempotent"], true);
    EXPECT_EQ(shop.journal().size(), journalBefore + 2);
}

TEST(SnapshotAnswer, EntityTagsAndGzipFollowTheDataNotTheRevision) {
    LanHost host;
    const std::string alice = bearer(host.signIn("alice"));
    const RawResponse plain = host.get("/api/wifi/snapshot", alice);
    ASSERT_EQ(plain.status, 200);
    const std::string tag = headerOf(plain, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(headerOf(plain, "Content-Encoding"), "");

    const RawResponse zipped = host.get("/api/wifi/snapshot", alice + "Accept-Encoding: br, gzip\r\n");
    EXPECT_EQ(headerOf(zipped, "Content-Encoding"), "gzip");
    EXPECT_EQ(headerOf(zipped, "ETag"), tag);
    EXPECT_EQ(gunzip(zipped.body), plain.body);
    EXPECT_EQ(headerOf(host.get("/api/wifi/snapshot", alice + "Accept-Encoding: gzip;q=0, identity\r\n"), "Content-Encoding"), "");

    // The same data published again: the revision grows, the tag stays and a refresh moves no body.
    host.command("maj_snapshot_wifi", Json{{"snapshotJson", dumpJson(teamSnapshot())}});
    const RawResponse unchanged = host.get("/api/wifi/snapshot", alice + "If-None-Match: " + tag + "\r\nAccept-Encoding: gzip\r\n");
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());
    EXPECT_EQ(unchanged.head.find("Content-Length"), std::string::npos);
    EXPECT_LT(unchanged.head.size(), 1024u);

    // Another account or changed data: another tag, and the whole answer.
    EXPECT_NE(headerOf(host.get("/api/wifi/snapshot", bearer(host.signIn("omar"))), "ETag"), tag);
    ASSERT_EQ(host.post("/api/wifi/mutate", upsert("op-z", Json{{"id", "z"}}), alice).status, 200);
    const RawResponse changed = host.get("/api/wifi/snapshot", alice + "If-None-Match: " + tag + "\r\nAccept-Encoding: gzip\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(headerOf(changed, "ETag"), tag);
    EXPECT_EQ(bodyOf(RawResponse{200, "", gunzip(changed.body)})["tables"][sales].size(), 2u);
}

// A device is told that its change was accepted only once the change is on the disk.
TEST(SyncLoop, AChangeTheStateFileCannotHoldIsRefusedAndLeavesNothing) {
    LanHost host;
    const std::string alice = bearer(host.signIn("alice"));
    std::ofstream(host.data.path() / "fichier") << "pas un dossier";
    host.wifi.stateFile = host.data.path() / "fichier" / lan::stateFileName;
    const RawResponse refused = host.post("/api/wifi/mutate", upsert("op-x", Json{{"id", "x"}}), alice);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(bodyOf(refused)["ok"], false);
    EXPECT_EQ(bodyOf(host.get("/api/wifi/snapshot", alice))["tables"][sales].size(), 1u);
    EXPECT_TRUE(host.command("tirer_mutations_wifi")["mutations"].empty());
    host.wifi.stateFile = host.data.path() / lan::stateFileName;
    // Sent again, it is accepted as a new change, not answered as one already done.
    EXPECT_EQ(bodyOf(host.post("/api/wifi/mutate", upsert("op-x", Json{{"id", "x"}}), alice))["record"]["op_uuid"], "op-x");
}
