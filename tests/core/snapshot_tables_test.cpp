/*
 * Checks that addAbsentRecords appends to a stored table text only records whose id the table does
 * not already hold.
 */
#include <gtest/gtest.h>

#include "core/snapshot_tables.h"

namespace kaldeo {
namespace {

TEST(AddAbsentRecords, AddsOnlyWhatTheTableDoesNotHoldAfterItsOwnRecords) {
    struct Case { const char* table; std::string text; std::vector<Json> records; std::string expected; };
    // The cases, in order: a present id keeps its stored values; a second incoming record with the
    // same id is ignored; a record without an id is not added; a call for another table leaves
    // "ventes" as it was; a text that is not an array is left untouched.
    const Case cases[] = {
        {"ventes", R"([{"id":"a","v":2}])", {Json{{"id", "a"}, {"v", 1}}, Json{{"id", "b"}}}, R"([{"id":"a","v":2},{"id":"b"}])"},
        {"ventes", "[]", {Json{{"id", "b"}}, Json{{"id", "b"}, {"v", 3}}}, R"([{"id":"b"}])"},
        {"ventes", R"([{"id":"a"}])", {Json{{"v", 1}}}, R"([{"id":"a"}])"},
        {"achats", R"([{"id":"a"}])", {Json{{"id", "b"}}}, R"([{"id":"a"}])"},
        {"ventes", "pas un tableau", {Json{{"id", "b"}}}, "pas un tableau"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SnapshotTables tables{{"ventes", c.text}};
        addAbsentRecords(tables, c.table, c.records);
        EXPECT_EQ(tables.at("ventes"), c.expected);
    }
}

}  // namespace
}  // namespace kaldeo
