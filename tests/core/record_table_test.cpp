/*
 * Checks how RecordTable reads a JSON array of records, hands rows back as JSON, reads numbers,
 * overwrites rows and refuses malformed text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/record_table.h"

using namespace kaldeo;

TEST(RecordTable, ReadsRecordsAndGivesThemBackAsTheyWere) {
    // The input mixes escapes, a surrogate pair that makes one emoji, a nested array whose string
    // holds "]", a bare number among the records and a second record whose keys come in another
    // order and include a new one.
    const std::string text = R"([
        {"id": "a", "quantite": 3, "prix": 6000.5, "note": "Cahier \"24×32\" \u00e9t\u00e9 \ud83d\udcda\n", "est_exemple": true,
         "vide": null, "liste": [1, {"x": "]"}], "petit": -1.25e-3},
        42,
        {"quantite": 7, "id": "b", "nouveau": "x"}
    ])";
    const auto table = RecordTable::parse(text);
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->size(), 2u);  // the entry that is not an object is skipped
    EXPECT_EQ(table->textOf(0, "note"), "Cahier \"24×32\" été 📚\n");
    EXPECT_EQ(table->textOf(1, "nouveau"), "x");
    EXPECT_EQ(table->textOf(0, "nouveau"), "");  // absent in the first record
    EXPECT_EQ(table->booleanOf(0, "est_exemple"), true);
    EXPECT_EQ(table->booleanOf(1, "est_exemple"), std::nullopt);

    // record() must give back each value as it was parsed, so the exponent form -1.25e-3 compares
    // equal to the number -0.00125.
    const Json first = table->record(0);
    EXPECT_EQ(first, (*parseJson(R"({"id": "a", "quantite": 3, "prix": 6000.5, "note": "Cahier \"24×32\" été 📚\n",
                                     "est_exemple": true, "vide": null, "liste": [1, {"x": "]"}], "petit": -0.00125})")));
    // A row gives back only its own keys: columns that other rows added, such as "note", do not
    // appear in it.
    EXPECT_EQ(table->record(1), (*parseJson(R"({"id": "b", "quantite": 7, "nouveau": "x"})")));
    EXPECT_FALSE(member(table->record(1), "note"));
}

TEST(RecordTable, NumbersAreReadExactlyWhereTheyCanBe) {
    struct Case { const char* text; double value; };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the nearest double 2^53 is
    // expected. The values around 2147483647 and -2147483648 cross the 32-bit integer limits, and
    // "-0" must keep its sign, which the signbit check below tests.
    const Case cases[] = {{"0", 0}, {"-0.5", -0.5}, {"123456789012345", 123456789012345.0}, {"0.1", 0.1}, {"1234.5678", 1234.5678},
                          {"1e3", 1000}, {"2.5E-2", 0.025}, {"9007199254740993", 9007199254740992.0}, {"1e300", 1e300},
                          {"2147483647", 2147483647.0}, {"2147483648", 2147483648.0}, {"-2147483648", -2147483648.0},
                          {"-2147483649", -2147483649.0}, {"-0", -0.0}, {"-7", -7}};
    for (const Case& c : cases) {
        // Each case is a one-record table with the single key "n", so value(0, 0) is that number.
        const auto table = RecordTable::parse(std::string("[{\"n\":") + c.text + "}]");
        ASSERT_TRUE(table.has_value()) << c.text;
        const double number = table->number(table->value(0, 0));
        EXPECT_EQ(number, c.value) << c.text;
        EXPECT_EQ(std::signbit(number), std::signbit(c.value)) << c.text;
    }
}

TEST(RecordTable, RowsWrittenOverKeepEveryTextAndNumber) {
    auto table = RecordTable::parse(R"([{"id": "a", "statut": "Payée", "montant": 1500},
                                        {"id": "b", "statut": "Payée", "montant": 2.5},
                                        {"id": "c", "statut": "Annulée", "montant": -3000000000}])");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->textOf(1, "statut"), "Payée");  // held once for rows 0 and 1
    EXPECT_EQ(table->textOf(2, "statut"), "Annulée");

    // putRow copies a row from another table. Index 1 replaces an existing row, and index 3, equal
    // to the current size, appends a row. The "remise" value 4294967296 is 2^32, which is one past
    // the 32-bit unsigned range.
    const auto single = RecordTable::parse(R"([{"id": "b", "statut": "Acompte versé", "montant": 0.75, "remise": 4294967296}])");
    ASSERT_TRUE(table->putRow(1, *single));
    ASSERT_TRUE(table->putRow(3, *single));  // a new last row
    table->setNumber(0, "montant", 1e-3);
    // Setting a column that row 2 lacks adds it to that row only: rows 0 and 1 below have no
    // "stock".
    table->setNumber(2, "stock", 12);

    EXPECT_EQ(table->record(0), (*parseJson(R"({"id": "a", "statut": "Payée", "montant": 0.001})")));
    EXPECT_EQ(table->record(1), (*parseJson(R"({"id": "b", "statut": "Acompte versé", "montant": 0.75, "remise": 4294967296})")));
    EXPECT_EQ(table->record(2), (*parseJson(R"({"id": "c", "statut": "Annulée", "montant": -3000000000, "stock": 12})")));
    EXPECT_EQ(table->record(3), table->record(1));
}

TEST(RecordTable, RefusesWhatIsNotAnArrayOfRecords) {
    // Each text is refused for one reason: empty text, an object at the top, an unclosed array,
    // object or string, a trailing comma, a bad escape, junk after a number, an exponent too large
    // for a double, a lone high surrogate, a missing comma, two top-level values, a misspelt
    // literal, or a raw tab inside a string.
    for (const char* text : {"", "{}", "[", "[{]", "[{\"a\":}]", "[{\"a\":1,}]", "[{\"a\":\"x}]", "[{\"a\":\"\\q\"}]",
                             "[{\"a\":01x}]", "[{\"a\":1e999}]", "[{\"a\":\"\\ud800\"}]", "[1 2]", "[] []", "[{\"a\":tru}]",
                             "[{\"a\":\"tab\there\"}]"})
        EXPECT_FALSE(RecordTable::parse(text).has_value()) << text;
    // Whitespace around an empty array is accepted and gives a table with no rows.
    EXPECT_EQ(RecordTable::parse(" [ ] ")->size(), 0u);
}
