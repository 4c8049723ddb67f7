#pragma once
// A record table built from JSON written in a test; a text that does not parse fails the test.
#include <gtest/gtest.h>

#include <string_view>

#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo::testing {

inline RecordTable tableOf(std::string_view json) {
    auto table = RecordTable::parse(json);
    EXPECT_TRUE(table.has_value()) << json;
    return table ? std::move(*table) : RecordTable();
}

inline RecordTable tableOfRecords(const Json& records) { return tableOf(records.dump()); }

}  // namespace kaldeo::testing
