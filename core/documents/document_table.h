#pragma once
// Reading the table of an A4Document the way every rendering does: the optional lists may be
// absent or shorter than the table, and a row may hold more or fewer texts than there are headers.
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/documents/a4_document.h"

namespace kaldeo {

// The number of headers, at least 1: every rendering draws one column at least.
std::size_t columnCount(const A4Document& document);

// The text of `line` in `column`; empty beyond its end.
std::string_view cellText(const std::vector<std::string>& line, std::size_t column);

// The column's entry of `alignements`, left when there is none.
HorizontalAlignment columnAlignment(const A4Document& document, std::size_t column);

// The alignment given to a header cell or a body cell; every member empty when none is given.
CellAlignment headerAlignment(const A4Document& document, std::size_t column);
CellAlignment bodyAlignment(const A4Document& document, std::size_t row, std::size_t column);

}  // namespace kaldeo
