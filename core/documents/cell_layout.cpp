#include "core/documents/cell_layout.h"

namespace kaldeo {

namespace {

CellLayout resolve(const A4Document& document, const CellAlignment* own, std::size_t column) {
    CellLayout layout;
    layout.pad = document.densiteTableau;
    if (column < document.alignements.size()) layout.h = document.alignements[column];
    if (!own) return layout;
    if (own->h) layout.h = *own->h;
    if (own->v) layout.v = *own->v;
    if (own->pad) layout.pad = *own->pad;
    return layout;
}

}  // namespace

CellLayout headerCellLayout(const A4Document& document, std::size_t column) {
    const auto& own = document.alignementsEntetes;
    return resolve(document, column < own.size() ? &own[column] : nullptr, column);
}

CellLayout bodyCellLayout(const A4Document& document, std::size_t row, std::size_t column) {
    const auto& rows = document.alignementsCellules;
    const CellAlignment* own = row < rows.size() && column < rows[row].size() ? &rows[row][column] : nullptr;
    return resolve(document, own, column);
}

CellSpacing cellSpacingPx(Density density) {
    switch (density) {
        case Density::Compact: return {6, 9};
        case Density::Confort: return {14, 16};
        case Density::Normal: break;
    }
    return {10, 12};
}

}  // namespace kaldeo
