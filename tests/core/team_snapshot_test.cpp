/*
 * Checks splitSnapshot, which returns the snapshot's tables as raw array text and the other keys
 * parsed as JSON, and countRealRecords, which counts the records not marked as training.
 */
#include <gtest/gtest.h>

#include "core/team_snapshot.h"

namespace kaldeo {
namespace {

TEST(TeamSnapshot, SplitsTheTablesAsTextAndReadsTheOtherKeys) {
    const auto parts = splitSnapshot(
        R"({"compte":{"identifiant":"awa"},"ok":true,"revision":12,"tables":{"ventes_librairie":[{"id":"a","nom_client":"}\"]"}],"caisse":[]},"tombstones":[]})");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->head["revision"], 12);
    EXPECT_EQ(parts->head["compte"]["identifiant"], "awa");
    EXPECT_FALSE(parts->head.contains("tables"));
    EXPECT_EQ(parts->tables.at("ventes_librairie"), R"([{"id":"a","nom_client":"}\"]"}])");
    EXPECT_EQ(parts->tables.at("caisse"), "[]");

    // Empty text, a non-object, a table that is not an array, unclosed or invalid JSON, and text
    // after the object each give no parts.
    for (const char* broken : {"", "[]", R"({"tables":{"ventes":{}}})", R"({"ok":true,"tables":{"ventes":[]})", R"({"ok":tru})", R"({"ok":true} x)"})
        EXPECT_FALSE(splitSnapshot(broken)) << broken;
}

TEST(TeamSnapshot, CountsTheRecordsThatAreNotTraining) {
    struct Case { const char* table; std::size_t count; } cases[] = {
        {"[]", 0},
        {R"([{"id":"a"},{"id":"b","est_formation":false}])", 2},
        {R"([{"id":"a","est_formation":true},{"id":"b","note":"\"est_formation\":true"}])", 1},
        {"pas un tableau", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(countRealRecords(c.table), c.count) << c.table;
}

}  // namespace
}  // namespace kaldeo
