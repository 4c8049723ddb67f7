/*
 * Bounds-checked readers that let every renderer index the table freely. Each returns a neutral
 * value (one column, empty text, left alignment, an empty CellAlignment) instead of reading past a
 * list that is missing or shorter than the table.
 */
#include "core/documents/document_table.h"

#include <algorithm>

namespace kaldeo {

// A document without headers still renders one column, whose header reads as empty text through
// cellText.
std::size_t columnCount(const A4Document& document) { return std::max<std::size_t>(1, document.entetes.size()); }

std::string_view cellText(const std::vector<std::string>& line, std::size_t column) {
    return column < line.size() ? std::string_view(line[column]) : std::string_view();
}

HorizontalAlignment columnAlignment(const A4Document& document, std::size_t column) {
    return column < document.alignements.size() ? document.alignements[column] : HorizontalAlignment::Left;
}

CellAlignment headerAlignment(const A4Document& document, std::size_t column) {
    return column < document.alignementsEntetes.size() ? document.alignementsEntetes[column] : CellAlignment{};
}

CellAlignment bodyAlignment(const A4Document& document, std::size_t row, std::size_t column) {
    if (row >= document.alignementsCellules.size()) return {};
    const std::vector<CellAlignment>& line = document.alignementsCellules[row];
    return column < line.size() ? line[column] : CellAlignment{};
}

}  // namespace kaldeo
