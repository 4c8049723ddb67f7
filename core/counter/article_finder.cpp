/*
 * Builds look-up indexes over a catalogue table once, then answers each scanner entry from them.
 * build walks every row: it fills a map from folded article code to row and a map from compact
 * barcode to row, and keeps each row's folded designation and French collation key in row order.
 * find tries an exact folded code first, then a barcode in either ISBN form, then a substring
 * search over designations sorted by collation key. Every index stores row numbers, so each one
 * refers to the table as it was when build ran.
 */
#include "core/counter/article_finder.h"

#include <algorithm>

#include "core/counter/barcode.h"
#include "core/french_collation.h"
#include "core/record_list.h"

namespace kaldeo {
namespace {

bool isBarcode(const ScannedCode& code) {
    return code.kind == ScannedCode::Kind::Ean13 || code.kind == ScannedCode::Kind::Isbn10;
}

// The other ISBN form of a valid code, empty when it has none.
std::string otherIsbnForm(const ScannedCode& code) {
    // An Ean13 is turned into its ISBN-10 and an Isbn10 into its ISBN-13. A 979 or non-book EAN-13
    // gives nullopt and so the empty string, which matches no barcodes_ key, since every key there
    // is ten or thirteen characters long.
    const auto other = code.kind == ScannedCode::Kind::Ean13 ? isbn13ToIsbn10(code.compact) : isbn10ToIsbn13(code.compact);
    return other.value_or("");
}

// A one-row Found match with no code and no message.
ArticleMatch found(std::size_t row) { return {ArticleMatch::Kind::Found, {row}, {}, {}}; }

}  // namespace

ArticleFinder ArticleFinder::build(const RecordTable& catalogue) {
    ArticleFinder finder;
    // designations_ and collationKeys_ get one entry for every row, empty designations included,
    // so both can be indexed directly by row.
    finder.designations_.reserve(catalogue.size());
    finder.collationKeys_.reserve(catalogue.size());
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        const std::string_view code = catalogue.textOf(row, "code_article");
        if (!code.empty()) {
            // The first article stored under a code wins, as the list shows it first.
            finder.codes_.try_emplace(foldForSearch(code), row);
            // A stored code that reads as a valid EAN-13 or ISBN-10 is also indexed by its compact
            // form. A scan typed with hyphens or spaces still reaches the row that way.
            const ScannedCode scanned = readScannedCode(code);
            if (isBarcode(scanned)) finder.barcodes_.try_emplace(scanned.compact, row);
        }
        const std::string_view designation = catalogue.textOf(row, "designation");
        finder.designations_.push_back(foldForSearch(designation));
        finder.collationKeys_.push_back(frenchCollationKey(designation));
    }
    return finder;
}

ArticleMatch ArticleFinder::find(std::string_view typed, std::size_t maxChoices) const {
    const std::string needle = foldForSearch(typed);
    // Input that folds to nothing gives the default match, Kind::Empty.
    if (needle.empty()) return {};
    // The exact code is tried before any barcode reading. A stored digit code is therefore found
    // even when its check digit would be judged wrong.
    if (auto it = codes_.find(needle); it != codes_.end()) return found(it->second);

    const ScannedCode scanned = readScannedCode(typed);
    // A barcode shape with a bad check digit stops here and never reaches the designation search.
    if (scanned.kind == ScannedCode::Kind::WrongCheckDigit)
        return {ArticleMatch::Kind::WrongCheckDigit, {}, scanned.compact,
                std::string("Code-barres invalide : le chiffre de contrôle devrait être ") + scanned.expected +
                    ". Scannez à nouveau ou saisissez le code."};
    if (isBarcode(scanned)) {
        if (auto it = barcodes_.find(scanned.compact); it != barcodes_.end()) return found(it->second);
        // A book stored under one ISBN form is found from the other.
        if (auto it = barcodes_.find(otherIsbnForm(scanned)); it != barcodes_.end()) return found(it->second);
        // A valid barcode that names no row is Unknown at once, without a designation search.
        return {ArticleMatch::Kind::Unknown, {}, scanned.compact, "Aucun article n'a le code " + scanned.compact + "."};
    }

    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < designations_.size(); ++row)
        if (designations_[row].find(needle) != std::string::npos) rows.push_back(row);
    // For Other, compact is the trimmed typed text, not the folded needle.
    if (rows.empty())
        return {ArticleMatch::Kind::Unknown, {}, scanned.compact,
                "Aucun article ne correspond à « " + scanned.compact + " »."};
    if (rows.size() == 1) return found(rows.front());
    // stable_sort keeps catalogue order among rows with equal collation keys.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return collationKeys_[a] < collationKeys_[b]; });
    // The list is cut after sorting, so the first maxChoices in French order are kept. A
    // maxChoices of 0 gives an empty Several.
    if (rows.size() > maxChoices) rows.resize(maxChoices);
    return {ArticleMatch::Kind::Several, std::move(rows), {}, {}};
}

}  // namespace kaldeo
