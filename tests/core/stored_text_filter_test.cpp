// The quick test on stored texts never drops a record the list's search would find, and drops the
// plain misses it is there for.
#include <gtest/gtest.h>

#include "core/json_access.h"
#include "core/record_list.h"
#include "core/record_table.h"
#include "core/stored_text_filter.h"

namespace kaldeo {
namespace {

// Stored texts as the store writes them, and two written elsewhere (an escape, a nested object).
const std::vector<std::string> storedTexts = {
    dumpJson(Json{{"nom_client", "Élodie Massamba"}, {"designation", "Cahier \"Grand\" 200 p."}, {"quantite", 3}, {"prix_unitaire", 18000.0}}),
    dumpJson(Json{{"nom_client", "Dupont"}, {"code_article", "CAH-200"}, {"taux", 1e-7}, {"grand", 1e16}, {"paye", true}, {"note", nullptr}}),
    dumpJson(Json{{"tags", Json::array({"rentrée", 12, "cm2"})}, {"montant", 2500.5}}),
    R"({"nom_client":"\u00c9lodie","ville":"Brazzaville"})",
    R"({"nom_client":"Ngoma","detail":{"classe":"CE1"}})",
};

TEST(StoredTextFilter, KeepsEveryRecordTheSearchFindsAndDropsPlainMisses) {
    std::string array = "[";
    for (const std::string& text : storedTexts) array += (array.size() > 1 ? "," : "") + text;
    const RecordTable table = *RecordTable::parse(array + "]");
    const SearchIndex index = SearchIndex::build(table);

    const char* needles[] = {"élodie", "ELODIE MASSAMBA", "\"grand\"", "grand\" 200", "18000", "1e-7", "1e", "10000000000000000", "true",
                             "dupont cah", "cah-200", "rentree,12", "12,cm2", "2500.5", "object", "[object object]", "brazzaville",
                             "massamba 3", "introuvable", "zz 18000"};
    for (const char* typed : needles) {
        const std::string needle = foldForSearch(typed);
        const std::vector<std::string> pieces = storedTextPieces(needle);
        for (std::size_t row = 0; row < storedTexts.size(); ++row)
            if (index.matches(row, needle)) EXPECT_TRUE(storedTextMayMatch(storedTexts[row], pieces)) << typed << " in row " << row;
    }

    struct Miss {
        const char* typed;
        std::size_t row;
    };
    for (const Miss miss : {Miss{"introuvable", 0}, Miss{"zz 18000", 0}, Miss{"massamba", 1}, Miss{"dupont", 2}}) {
        const std::string needle = foldForSearch(miss.typed);
        EXPECT_FALSE(index.matches(miss.row, needle));
        EXPECT_FALSE(storedTextMayMatch(storedTexts[miss.row], storedTextPieces(needle))) << miss.typed;
    }
    // Digits alone or punctuation leave nothing to rely on: every record is a candidate.
    for (const char* typed : {"18000", "1e-7", "cah-200", "2500.5", "\"grand\""}) EXPECT_TRUE(storedTextPieces(foldForSearch(typed)).empty()) << typed;
}

}  // namespace
}  // namespace kaldeo
