#pragma once
// A quick test, on a record's stored JSON text, that it cannot match a search, so that a search
// over a whole table parses only the records that may match. The list's search looks for the
// folded text in the record's values joined by spaces, numbers written as JavaScript writes them
// (SearchIndex in core/record_list.h); the stored text holds the same values, escaped and with other
// number forms. So only parts of the search that a value's text and its stored form always share
// are looked for: runs between spaces made of lower-case letters, digits and non-ASCII characters,
// with at least one that is not a digit (a number's digits may be written otherwise in JSON). A
// stored text with a \u escape or a nested object is always a candidate.
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo {

// The parts of a folded search text (foldForSearch) that a stored text must hold, folded; none
// when no part can be relied on, and then every record is a candidate.
std::vector<std::string> storedTextPieces(std::string_view foldedNeedle);

// False only when the record whose stored JSON text this is surely does not match.
bool storedTextMayMatch(std::string_view storedText, const std::vector<std::string>& pieces);

}  // namespace kaldeo
