#pragma once
// Alphabetical order of UTF-8 text as a French reader expects it in a list. Three levels, each
// consulted only when the previous one ties:
//  1. base characters, accents and case ignored: white space, then punctuation and symbols, then
//     digits (one by one: "10" comes before "2"), then letters, then other scripts;
//  2. accents, compared from the left ("cote" < "coté" < "côte" < "côté");
//  3. case, lower case first ("a" < "A" < "b").
#include <string>
#include <string_view>

namespace kaldeo {

// A sort key for `text`: two texts compare with memcmp (shorter first on a common prefix) as they
// compare in French. Texts equal at all three levels get equal keys.
std::string frenchCollationKey(std::string_view text);
// The same key appended to `out`.
void appendFrenchCollationKey(std::string& out, std::string_view text);

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareFrench(std::string_view a, std::string_view b);

}  // namespace kaldeo
