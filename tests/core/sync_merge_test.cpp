/*
 * Checks how an incoming synchronised record is compared with the stored copy of the same id, and
 * how one side of a conflict is rewritten. The first test feeds mergeOutcome pairs of stored and
 * incoming records; a null stored pointer means the id is unknown. The second test calls
 * resolveConflictRecord and rebuilds the expected record from the chosen side, with a new version
 * and fresh write stamps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/sync_merge.h"

namespace kaldeo {
namespace {

// Builds a sale with id "v1" in which only the version and client usually vary. The modification
// time and write id have defaults so that some cases can change them on their own.
Json vente(std::int64_t version, std::string client, std::string modifie = "2026-11-30T10:00:00.000Z", std::string op = "op-a") {
    return Json{{"id", "v1"}, {"version_enregistrement", version}, {"nom_client", std::move(client)},
                {"modifie_le", std::move(modifie)}, {"op_uuid", std::move(op)}, {"cree_le", "2026-11-01T08:00:00.000Z"}};
}

// Takes the record by value, so the caller's copy stays as it is and calls can nest, as in
// without(without(...)).
Json without(Json record, const char* key) {
    record.erase(key);
    return record;
}

// Takes the record by value and sets or overwrites one key; a null value still adds the key.
Json with(Json record, const char* key, Json value) {
    record[key] = std::move(value);
    return record;
}

TEST(SyncMerge, EachIncomingRecordIsSortedByItsVersionAndItsFields) {
    struct Case {
        const char* name;
        std::optional<Json> stored;
        Json incoming;
        MergeOutcome expected;
    };
    // The cases show the rules. An unknown id is Added, and a higher incoming version is Replaced
    // even with equal fields. An absent version counts as 1. At equal versions, modifie_le and
    // op_uuid are ignored, but any other difference is a Conflict, including a field present on
    // one side only, even as null. A lower incoming version leaves the store Unchanged.
    const Case cases[] = {
        {"unknown id", std::nullopt, vente(1, "A"), MergeOutcome::Added},
        {"higher version", {vente(1, "A")}, vente(2, "B"), MergeOutcome::Replaced},
        {"higher version, same fields", {vente(1, "A")}, vente(2, "A"), MergeOutcome::Replaced},
        {"version absent here counts as 1", {without(vente(1, "A"), "version_enregistrement")}, vente(2, "A"), MergeOutcome::Replaced},
        {"same version, same fields", {vente(2, "A")}, vente(2, "A"), MergeOutcome::Unchanged},
        {"same version, other modification time and write", {vente(2, "A")}, vente(2, "A", "2026-12-24T18:00:00.000Z", "op-b"), MergeOutcome::Unchanged},
        {"same version, write stamps absent on one side", {without(without(vente(2, "A"), "modifie_le"), "op_uuid")}, vente(2, "A"),
         MergeOutcome::Unchanged},
        {"same version, one field differs", {vente(2, "A")}, vente(2, "B"), MergeOutcome::Conflict},
        {"same version, creation time differs", {vente(2, "A")}, with(vente(2, "A"), "cree_le", "2026-11-02T08:00:00.000Z"),
         MergeOutcome::Conflict},
        {"same version, a field only here", {with(vente(2, "A"), "remise", 5)}, vente(2, "A"), MergeOutcome::Conflict},
        {"same version, a field only there", {vente(2, "A")}, with(vente(2, "A"), "remise", nullptr), MergeOutcome::Conflict},
        {"both versions absent, fields differ", {without(vente(1, "A"), "version_enregistrement")},
         without(vente(1, "B"), "version_enregistrement"), MergeOutcome::Conflict},
        {"absent version against version 1, fields differ", {without(vente(1, "A"), "version_enregistrement")}, vente(1, "B"),
         MergeOutcome::Conflict},
        {"lower version, other fields", {vente(3, "A")}, vente(2, "B"), MergeOutcome::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // &*c.stored passes the address of the optional's value; an empty optional becomes
        // nullptr, the input for an id not yet stored.
        EXPECT_EQ(mergeOutcome(c.stored ? &*c.stored : nullptr, c.incoming), c.expected);
    }
}

TEST(SyncMerge, AResolutionCopiesTheChosenSideAboveBothVersions) {
    struct Case {
        Json local, distant;
        SyncChoice choice;
        std::int64_t version;
    };
    // Each expected version is one above the higher of the two: 3 and 3 give 4, 2 and 7 give 8,
    // and two absent versions, each counted as 1, give 2.
    const Case cases[] = {
        {vente(3, "Ici"), vente(3, "Là-bas"), SyncChoice::Local, 4},
        {vente(3, "Ici"), vente(3, "Là-bas"), SyncChoice::Distant, 4},
        {vente(2, "Ici"), vente(7, "Là-bas"), SyncChoice::Local, 8},
        {without(vente(1, "Ici"), "version_enregistrement"), without(vente(1, "Là-bas"), "version_enregistrement"), SyncChoice::Distant, 2},
    };
    for (const Case& c : cases) {
        const ResolvedRecord resolved = resolveConflictRecord(c.local, c.distant, c.choice, "op-neuf", "2026-12-02T09:00:00.000Z");
        // The expected record is the chosen side whole, with only the version, op_uuid and
        // modifie_le replaced by the values passed in.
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
