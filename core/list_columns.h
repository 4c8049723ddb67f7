#pragma once
// How the module list's columns share the table's width. Numbers, amounts, dates, codes and
// statuses are read whole or not at all: their column is as wide as its widest value and is never
// cut. Texts (names, titles, categories, picked records) share the room left by the weight of
// their width class, and a text longer than its cell ends with an ellipsis, its whole value in the
// cell's tooltip.
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct ListColumnWidth {
    bool entier = false;  // shown whole: never cut
    int pourcentage = 0;  // for a text column, its share of the room the text columns get
};

// Whether the field's values are shown whole in a list.
bool shownWholeInList(const FieldDefinition& field);

// One entry per column, in order; the shares of the text columns add up to 100.
std::vector<ListColumnWidth> listColumnWidths(const std::vector<const FieldDefinition*>& columns);

// A text column whose values are all short, as codes are (a sale's article picked by its code),
// is shown whole like a code column: its values fit in `shortTextEm` (estimateWidthEm). The list
// decides on its first `shortTextSample` rows in their shown order, so that drawing a long list
// costs the same as a short one and the columns keep their widths while it scrolls; a longer
// value further down is cut like any text, with its tooltip.
inline constexpr double shortTextEm = 8.5;
inline constexpr std::size_t shortTextSample = 200;
bool isShortText(std::string_view text);

// Whether each of the `count` texts `textAt(i)` is at most `shortTextEm` wide. Stops at the first
// long one: a column of names or titles is decided on its first rows.
template <class TextAt>
bool holdsOnlyShortTexts(std::size_t count, TextAt textAt) {
    for (std::size_t i = 0; i < count; ++i)
        if (!isShortText(textAt(i))) return false;
    return true;
}

}  // namespace kaldeo
