#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sync_merge.h"

namespace kaldeo {
namespace {

const std::string ventes = "ventes_librairie";

Json vente(std::int64_t version, std::string client, std::string modifie = "2026-11-30T10:00:00.000Z", std::string op = "op-a") {
    return Json{{"id", "v1"}, {"version_enregistrement", version}, {"nom_client", std::move(client)},
                {"modifie_le", std::move(modifie)}, {"op_uuid", std::move(op)}, {"cree_le", "2026-11-01T08:00:00.000Z"}};
}

Json without(Json record, const char* key) {
    record.erase(key);
    return record;
}

Json with(Json record, const char* key, Json value) {
    record[key] = std::move(value);
    return record;
}

enum class Outcome { Ajoute, Remplace, Conflit, Rien };

Outcome outcomeOf(const MergeResult& result) {
    const std::size_t total = result.ajoutes.size() + result.remplaces.size() + result.conflits.size();
    EXPECT_LE(total, 1u);
    if (!result.ajoutes.empty()) return Outcome::Ajoute;
    if (!result.remplaces.empty()) return Outcome::Remplace;
    if (!result.conflits.empty()) return Outcome::Conflit;
    return Outcome::Rien;
}

TEST(SyncMerge, EachIncomingRecordIsSortedByItsVersionAndItsFields) {
    struct Case {
        const char* name;
        std::vector<Json> local;
        Json incoming;
        Outcome expected;
    };
    const Case cases[] = {
        {"unknown id", {}, vente(1, "A"), Outcome::Ajoute},
        {"unknown id beside other records", {with(vente(3, "A"), "id", "v2")}, vente(1, "A"), Outcome::Ajoute},
        {"higher version", {vente(1, "A")}, vente(2, "B"), Outcome::Remplace},
        {"higher version, same fields", {vente(1, "A")}, vente(2, "A"), Outcome::Remplace},
        {"version absent here counts as 1", {without(vente(1, "A"), "version_enregistrement")}, vente(2, "A"), Outcome::Remplace},
        {"same version, same fields", {vente(2, "A")}, vente(2, "A"), Outcome::Rien},
        {"same version, other modification time and write", {vente(2, "A")}, vente(2, "A", "2026-12-24T18:00:00.000Z", "op-b"), Outcome::Rien},
        {"same version, write stamps absent on one side", {without(without(vente(2, "A"), "modifie_le"), "op_uuid")}, vente(2, "A"),
         Outcome::Rien},
        {"same version, one field differs", {vente(2, "A")}, vente(2, "B"), Outcome::Conflit},
        {"same version, creation time differs", {vente(2, "A")}, with(vente(2, "A"), "cree_le", "2026-11-02T08:00:00.000Z"),
         Outcome::Conflit},
        {"same version, a field only here", {with(vente(2, "A"), "remise", 5)}, vente(2, "A"), Outcome::Conflit},
        {"same version, a field only there", {vente(2, "A")}, with(vente(2, "A"), "remise", nullptr), Outcome::Conflit},
        {"both versions absent, fields differ", {without(vente(1, "A"), "version_enregistrement")},
         without(vente(1, "B"), "version_enregistrement"), Outcome::Conflit},
        {"absent version against version 1, fields differ", {without(vente(1, "A"), "version_enregistrement")}, vente(1, "B"),
         Outcome::Conflit},
        {"lower version, other fields", {vente(3, "A")}, vente(2, "B"), Outcome::Rien},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(mergeIncomingRecords(c.local, {c.incoming}, ventes)), c.expected);
    }
}

TEST(SyncMerge, ListsKeepThePackageOrderAndConflictsCarryBothSides) {
    const std::vector<Json> local = {vente(2, "Ici"), with(vente(1, "X"), "id", "v2"), with(vente(5, "X"), "id", "v3")};
    const std::vector<Json> incoming = {with(vente(1, "N"), "id", "n2"), with(vente(2, "Y"), "id", "v2"), vente(2, "Là-bas"),
                                        with(vente(1, "N"), "id", "n1"), with(vente(4, "Z"), "id", "v3")};
    const MergeResult result = mergeIncomingRecords(local, incoming, ventes);
    EXPECT_EQ(result.ajoutes, (std::vector<Json>{incoming[0], incoming[3]}));
    EXPECT_EQ(result.remplaces, std::vector<Json>{incoming[1]});
    ASSERT_EQ(result.conflits.size(), 1u);
    EXPECT_EQ(syncConflictToJson(result.conflits[0]),
              (Json{{"table", ventes}, {"id", "v1"}, {"local", local[0]}, {"distant", incoming[2]}, {"source", "paquet"}}));
}

TEST(SyncMerge, AResolutionCopiesTheChosenSideAboveBothVersions) {
    struct Case {
        Json local, distant;
        SyncChoice choice;
        std::int64_t version;
    };
    const Case cases[] = {
        {vente(3, "Ici"), vente(3, "Là-bas"), SyncChoice::Local, 4},
        {vente(3, "Ici"), vente(3, "Là-bas"), SyncChoice::Distant, 4},
        {vente(2, "Ici"), vente(7, "Là-bas"), SyncChoice::Local, 8},
        {without(vente(1, "Ici"), "version_enregistrement"), without(vente(1, "Là-bas"), "version_enregistrement"), SyncChoice::Distant, 2},
    };
    for (const Case& c : cases) {
        const ResolvedRecord resolved = resolveConflictRecord(c.local, c.distant, c.choice, "op-neuf", "2026-12-02T09:00:00.000Z");
        Json expected = c.choice == SyncChoice::Local ? c.local : c.distant;
        expected["version_enregistrement"] = c.version;
        expected["op_uuid"] = "op-neuf";
        expected["modifie_le"] = "2026-12-02T09:00:00.000Z";
        EXPECT_EQ(resolved.version, c.version);
        EXPECT_EQ(resolved.record, expected);
    }
}

}  // namespace
}  // namespace kaldeo
