#pragma once
// How one table cell of an A4 document is laid out once every level has had its say: the cell's
// own CellAlignment, then the column, then the document.
#include <cstddef>

#include "core/documents/a4_document.h"

namespace kaldeo {

struct CellLayout {
    HorizontalAlignment h = HorizontalAlignment::Left;
    VerticalAlignment v = VerticalAlignment::Middle;
    Density pad = Density::Normal;
    bool operator==(const CellLayout&) const = default;
};

// A header cell: its entry of `alignementsEntetes`, else the column's entry of `alignements`, else
// left; middle; the document's density.
CellLayout headerCellLayout(const A4Document& document, std::size_t column);

// A body cell, `row` counted in the whole document: its entry of `alignementsCellules`, then as a
// header cell.
CellLayout bodyCellLayout(const A4Document& document, std::size_t row, std::size_t column);

// Inner spacing of an HTML table cell, in pixels.
struct CellSpacing {
    int vertical;
    int horizontal;
    bool operator==(const CellSpacing&) const = default;
};
CellSpacing cellSpacingPx(Density density);

}  // namespace kaldeo
