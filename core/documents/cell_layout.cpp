/*
 * Resolves a table cell's layout by filling each unset member of the cell's own CellAlignment. The
 * horizontal alignment comes from the column's alignment, the vertical alignment defaults to
 * middle, and the padding comes from the document's density. Header and body cells differ only in
 * which own alignment is looked up.
 */
#include "core/documents/cell_layout.h"

#include "core/documents/document_table.h"

namespace kaldeo {

namespace {

CellLayout resolve(const A4Document& document, const CellAlignment& own, std::size_t column) {
    return {own.h.value_or(columnAlignment(document, column)), own.v.value_or(VerticalAlignment::Middle),
            own.pad.value_or(document.densiteTableau)};
}

}  // namespace

CellLayout headerCellLayout(const A4Document& document, std::size_t column) {
    return resolve(document, headerAlignment(document, column), column);
}

CellLayout bodyCellLayout(const A4Document& document, std::size_t row, std::size_t column) {
    return resolve(document, bodyAlignment(document, row, column), column);
}

// Normal is the fallback after the switch, so any value outside the three cases also gets 10 by
// 12.
CellSpacing cellSpacingPx(Density density) {
    switch (density) {
        case Density::Compact: return {6, 9};
        case Density::Confort: return {14, 16};
        case Density::Normal: break;
    }
    return {10, 12};
}

}  // namespace kaldeo
