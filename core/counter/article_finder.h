#pragma once
// Finding the catalogue article the counter's scanner field names: by its `code_article` (case,
// accents and surrounding spaces ignored), by the other form of its ISBN (a book stored under its
// ISBN-13 is found by its ISBN-10 and back, hyphens ignored on both sides), else by the words of
// its designation folded as the module list's search folds them, matches in French order.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/record_table.h"

namespace kaldeo {

struct ArticleMatch {
    enum class Kind {
        Empty,            // nothing typed
        Found,            // one article: rows[0]
        Several,          // the designation search found more than one: rows, in French order
        WrongCheckDigit,  // a barcode whose check digit is wrong: message says which digit was due
        Unknown,          // nothing found: code is what the quick creation of an article starts with
    };
    Kind kind = Kind::Empty;
    std::vector<std::size_t> rows;
    std::string code;
    std::string message;  // French, shown under the scanner field
};

// Built once per catalogue table, so that a scan is a hash look-up however large the catalogue.
class ArticleFinder {
public:
    static ArticleFinder build(const RecordTable& catalogue);

    // At most `maxChoices` rows come back for a designation search.
    ArticleMatch find(std::string_view typed, std::size_t maxChoices = 20) const;

private:
    std::unordered_map<std::string, std::size_t> codes_;     // folded code_article → row
    std::unordered_map<std::string, std::size_t> barcodes_;  // compact EAN-13 / ISBN-10 → row
    std::vector<std::string> designations_;                  // folded, by row
    std::vector<std::string> collationKeys_;                 // French order of designations, by row
};

}  // namespace kaldeo
