#include <gtest/gtest.h>

#include "host/lan/table_rows.h"

using namespace kaldeo;
using namespace kaldeo::host::lan;

namespace {

Json sale(const char* id, int total) { return Json{{"id", id}, {"total", total}, {"client", "Élise \"É\""}}; }

Json written(const TableRows& rows) {
    std::string text;
    rows.writeArray(text);
    EXPECT_EQ(text.size(), rows.arrayBytes());
    return *parseJson(text);
}

}  // namespace

TEST(TableRows, KeepsListOrderThroughReplacementsAndRemovals) {
    TableRows rows = TableRows::fromArray(Json::array({sale("a", 1), sale("b", 2), sale("c", 3), Json{{"sans", "id"}}}));
    rows.put(sale("b", 20));  // replaced where it stands
    rows.put(sale("d", 4));   // appended
    rows.erase("a");
    rows.put(sale("c", 30));  // positions after a removal still point at the right record
    rows.erase("absent");
    EXPECT_EQ(written(rows), Json::array({sale("b", 20), sale("c", 30), Json{{"sans", "id"}}, sale("d", 4)}));
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.find("c"), sale("c", 30));
    EXPECT_EQ(rows.find("a"), std::nullopt);

    EXPECT_EQ(written(TableRows::fromArray(Json::object())), Json::array());
    EXPECT_EQ(written(TableRows::fromArray(Json::array({sale("x", 1), sale("x", 2)}))), Json::array({sale("x", 2)}));
}

// Removals leave holes that are closed once they are half the list; the records left keep their
// order and are still found by id.
TEST(TableRows, ManyRemovalsKeepOrderAndIndex) {
    Json all = Json::array();
    for (int i = 0; i < 1000; ++i) all.push_back(sale(("r" + std::to_string(i)).c_str(), i));
    TableRows rows = TableRows::fromArray(all);
    Json kept = Json::array();
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 3) kept.push_back(sale(("r" + std::to_string(i)).c_str(), i));
        else rows.erase("r" + std::to_string(i));
    }
    rows.put(sale("r3", -3));
    kept[0] = sale("r3", -3);
    rows.put(sale("nouveau", 1));
    kept.push_back(sale("nouveau", 1));
    EXPECT_EQ(written(rows), kept);
    EXPECT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows.find("r993"), sale("r993", 993));
    EXPECT_EQ(rows.find("r994"), std::nullopt);
}
