/*
 * Tests how offline changes are stored and replayed. readOfflineQueue and offlineQueueText turn an
 * OfflineQueue of ChangeRequest values to and from stored JSON text, and the refused-change pair
 * does the same for changes kept with a reason. changeRequestJson and readChangeRequest convert a
 * single request and refuse malformed ones with a message, and changeToSend adds a force flag.
 * layChange overlays one queued change on the SnapshotTables text from the host, and it is called
 * in queue order so each change acts on what the earlier ones left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/change_request.h"
#include "core/offline_queue.h"
#include "core/snapshot_tables.h"

using namespace kaldeo;

namespace {

// Both helpers use a fixed op_uuid, so no equality check below depends on unique ids. An upsert
// carries a record and a removal carries only an id.
ChangeRequest upsert(const char* table, Json record) {
    return ChangeRequest{.opUuid = "u", .type = ChangeType::Upsert, .table = table, .record = std::move(record)};
}
ChangeRequest removal(const char* table, const char* id) { return ChangeRequest{.opUuid = "d", .type = ChangeType::Delete, .table = table, .id = id}; }

// Lists each record of a table's text as id:nom in stored order. Text that does not parse gives an
// empty list.
std::vector<std::string> namesOf(const std::string& table) {
    std::vector<std::string> names;
    for (const Json& record : parseJson(table).value_or(Json::array())) names.push_back(textOr(record, "id") + ":" + textOr(record, "nom"));
    return names;
}

}  // namespace

TEST(OfflineQueue, StoredTextReadsAsItsChangeRequestsAndAnythingElseAsEmpty) {
    struct Case { const char* text; std::size_t entries; };
    // A bare object, null, non-JSON text and empty text all read as no entries. Inside the array
    // only the delete and the ticket read as complete requests; the number, strings, null, nested
    // array and the object with only op_uuid are dropped, hence 2.
    const Case cases[] = {
        {"", 0}, {"pas du JSON", 0}, {R"({"op_uuid":"a","type":"delete","table":"t","id":"x"})", 0}, {"null", 0}, {"[]", 0},
        {R"([{"op_uuid":"a","type":"delete","table":"t","id":"x"},3,"b",null,[],{"op_uuid":"c"},
            {"op_uuid":"e","type":"ticket","table":"ventes_librairie","lignes":[{"id":"l1"}]}])", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(readOfflineQueue(c.text).size(), c.entries) << c.text;

    const OfflineQueue queue = {upsert("ventes_librairie", {{"id", "v1"}, {"nom", "é"}}), removal("stocks_librairie", "s1")};
    // Writing then reading gives back an equal queue, including the non-ASCII é, and an empty
    // queue is written as [].
    EXPECT_EQ(readOfflineQueue(offlineQueueText(queue)), queue);
    EXPECT_EQ(offlineQueueText({}), "[]");

    // Refused changes keep both the change and its reason through the same write and read.
    const std::vector<RefusedChange> refused = {{removal("stocks_librairie", "s1"), "Rôle Lecteur"}};
    const std::vector<RefusedChange> readBack = readRefusedChanges(refusedChangesText(refused));
    ASSERT_EQ(readBack.size(), 1u);
    EXPECT_EQ(readBack[0].change, refused[0].change);
    EXPECT_EQ(readBack[0].raison, "Rôle Lecteur");
}

TEST(ChangeRequest, ReadsWhatItWritesAndRefusesWhatTheHostCouldNotApply) {
    const ChangeRequest edit{.opUuid = "op-1", .type = ChangeType::Upsert, .table = "ventes_librairie",
                             .record = Json{{"id", "v1"}}, .baseVersion = 3, .creeLe = "2026-03-01T08:00:00.000Z"};
    // Keys are written in snake case (op_uuid, base_version, cree_le), and the type as a lowercase
    // word.
    const Json editJson = changeRequestJson(edit);
    EXPECT_EQ(editJson, Json::parse(R"({"op_uuid":"op-1","type":"upsert","table":"ventes_librairie",
        "record":{"id":"v1"},"base_version":3,"cree_le":"2026-03-01T08:00:00.000Z"})"));
    // A ticket carries lines instead of a record. They are stored under lignes, the key that the
    // last refusal row checks.
    const ChangeRequest ticket{.opUuid = "op-3", .type = ChangeType::Ticket, .table = "ventes_librairie",
                               .lines = Json::parse(R"([{"id":"l1","numero_facture":"T-1"}])")};
    for (const ChangeRequest& change : {edit, removal("stocks_librairie", "s1"), ticket})
        EXPECT_EQ(readChangeRequest(changeRequestJson(change)).value(), change) << changeRequestJson(change);

    // Each default given to value() is the opposite of the expected flag, so a missing force key
    // fails the check. The size check shows that force is the only member added.
    EXPECT_EQ(changeToSend(edit, Force::No).value("force", true), false);
    EXPECT_EQ(changeToSend(edit, Force::Yes).value("force", false), true);
    EXPECT_EQ(changeToSend(edit, Force::Yes).size(), editJson.size() + 1);

    struct Case { const char* json; const char* message; };
    // Rows cover these refusals in turn: a non-object, a missing or non-string table or op_uuid,
    // an unknown type, a record that is not an object, a record without an id, a delete with an
    // empty id, and ticket lignes that are not an array.
    const Case refusals[] = {
        {R"("texte")", "Paramètres de mutation incomplets (table/op_uuid)."},
        {R"({"type":"upsert","op_uuid":"x"})", "Paramètres de mutation incomplets (table/op_uuid)."},
        {R"({"type":"upsert","table":"t","op_uuid":7})", "Paramètres de mutation incomplets (table/op_uuid)."},
        {R"({"type":"move","table":"t","op_uuid":"x"})", "Type de mutation inconnu."},
        {R"({"type":"upsert","table":"t","op_uuid":"x","record":[]})", "Enregistrement manquant."},
        {R"({"type":"upsert","table":"t","op_uuid":"x","record":{"montant":1}})", "Identifiant d'enregistrement manquant."},
        {R"({"type":"delete","table":"t","op_uuid":"x","id":""})", "Identifiant à supprimer manquant."},
        {R"({"type":"ticket","table":"t","op_uuid":"x","lignes":{}})", "Le ticket reçu est incomplet ; il n'a pas été enregistré."},
    };
    for (const Case& c : refusals) {
        const auto read = readChangeRequest(Json::parse(c.json));
        ASSERT_FALSE(read.ok()) << c.json;
        EXPECT_EQ(read.error().message, c.message) << c.json;
    }

    // A version beyond what a signed number holds is read as sent, for the host to refuse it; one
    // below 0 or not whole is left out.
    struct Version { const char* json; std::optional<std::uint64_t> read; };
    // The largest 64-bit value is kept exactly, while -1, 2.5 and the string "3" leave baseVersion
    // empty. Calling value() on each result shows that the request itself is still accepted.
    const Version versions[] = {{"18446744073709551615", 18446744073709551615ull}, {"-1", std::nullopt}, {"2.5", std::nullopt}, {"\"3\"", std::nullopt}};
    for (const Version& v : versions) {
        const Json json = Json::parse(std::string(R"({"type":"upsert","table":"t","op_uuid":"x","record":{"id":"a"},"base_version":)") + v.json + "}");
        EXPECT_EQ(readChangeRequest(json).value().baseVersion, v.read) << v.json;
    }
}

TEST(SnapshotTables, QueuedChangesAreLaidOverTheHostTablesInOrder) {
    // ventes_librairie starts with two records whose id is v1, a v1 nested inside v2's lignes,
    // keys in mixed order and one object that names id twice. Stocks and achats are empty arrays,
    // achats padded with spaces, and caisse mixes an object with a string.
    SnapshotTables tables{
        {"ventes_librairie", R"([ {"id":"v1","nom":"a"},
                                 {"nom":"b","id":"v2","lignes":[{"id":"v1"}]} ,{"id":"v1","nom":"doublon"},{"nom":"z","id":"v9"},
                                 {"id":"v5","nom":"deux ids","id":"v4"}])"},
        {"stocks_librairie", "[]"},
        {"achats_librairie", " [ ] "},
        {"caisse_librairie", R"([{"id":"c1"},"pas un objet"])"},
    };
    const OfflineQueue queue = {
        upsert("ventes_librairie", {{"id", "v2"}, {"nom", "b modifiée"}}),    // replaces v2 in place
        upsert("ventes_librairie", {{"id", "v3"}, {"nom", "nouvelle"}}),      // new: goes first
        removal("ventes_librairie", "v1"),                                   // removes both v1
        removal("ventes_librairie", "v4"),                                   // a repeated key counts by its last value
        upsert("ventes_librairie", {{"id", "v3"}, {"nom", "nouvelle bis"}}),  // a second edit replaces the first
        upsert("achats_librairie", {{"id", "p1"}, {"nom", "commande"}}),     // into a table the host sent empty
        upsert("autre_table", {{"id", "y"}}),                                // not a module table: ignored
        ChangeRequest{.opUuid = "t", .type = ChangeType::Ticket, .table = "ventes_librairie", .lines = Json::array({Json{{"id", "v9"}}})},  // shown once taken
        removal("achats_librairie", "inconnu"),
        removal("caisse_librairie", "c1"),                                   // a table that is not an array of objects stays
    };
    for (const ChangeRequest& change : queue) layChange(tables, change);
    // autre_table was never created, so the map still holds exactly its four starting tables.
    ASSERT_EQ(tables.size(), 4u);
    // In the result v3 comes ahead of the host records and v2 is replaced where it stood. Both v1
    // records and the v4 record are gone, and v9 is listed once.
    EXPECT_EQ(namesOf(tables.at("ventes_librairie")), (std::vector<std::string>{"v3:nouvelle bis", "v2:b modifiée", "v9:z"}));
    EXPECT_EQ(namesOf(tables.at("stocks_librairie")), std::vector<std::string>{});
    // The space-padded empty array accepts the upsert, and removing an unknown id changes nothing.
    EXPECT_EQ(namesOf(tables.at("achats_librairie")), std::vector<std::string>{"p1:commande"});
    // caisse_librairie stays byte for byte as sent, because one of its elements is not an object.
    EXPECT_EQ(tables.at("caisse_librairie"), R"([{"id":"c1"},"pas un objet"])");
    // Records no change touched keep their text, key order included.
    EXPECT_NE(tables.at("ventes_librairie").find(R"({"nom":"z","id":"v9"})"), std::string::npos);
}
