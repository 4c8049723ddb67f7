/*
 * Arithmetic for the on-screen A4 viewer. It covers the sheet sizes for each orientation, the
 * cutting of body rows into fixed-size screen pages, and zoom steps kept within the allowed range.
 * fitViewer picks the zoom for the stage and the whole-pixel frame that holds the scaled sheet.
 */
#include "core/documents/viewer_layout.h"

#include <algorithm>
#include <cmath>

namespace kaldeo {

namespace {

// Rounding to 1/scale keeps repeated ±0.12 steps from gathering binary noise, so the percent text
// and later comparisons stay stable.
double roundTo(double value, double scale) { return std::round(value * scale) / scale; }

// Whole pixels rounded up; a product that is a whole number but for the last bits stays as it is.
int pixelsUp(double value) { return static_cast<int>(std::ceil(value - 1e-9)); }

}  // namespace

int sheetWidthPx(Orientation orientation) { return orientation == Orientation::Landscape ? 1123 : 794; }
int sheetMinHeightPx(Orientation orientation) { return orientation == Orientation::Landscape ? 794 : 1123; }

std::size_t rowsPerViewerPage(Orientation orientation) { return orientation == Orientation::Landscape ? 10 : 16; }

std::size_t viewerPageCount(std::size_t rows, Orientation orientation) {
    const std::size_t perPage = rowsPerViewerPage(orientation);
    // Ceiling division with at least one page: 33 portrait rows give (33 + 15) / 16 = 3 pages, and
    // 0 rows still give 1.
    return std::max<std::size_t>(1, (rows + perPage - 1) / perPage);
}

RowRange viewerPageRows(std::size_t rows, Orientation orientation, std::size_t page) {
    const std::size_t perPage = rowsPerViewerPage(orientation);
    // A page past the last one returns first = rows and count 0. With zero rows, page 0 gives {0,
    // 0}.
    if (page >= viewerPageCount(rows, orientation)) return {rows, 0};
    const std::size_t first = page * perPage;
    // The last page holds the remainder: 33 portrait rows on page 2 give first 32 and count 1.
    return {first, std::min(perPage, rows - first)};
}

HorizontalAlignment viewerTotalsAlignment(const A4Document& document, std::size_t column) {
    if (column < document.alignements.size()) return document.alignements[column];
    return column == 0 ? HorizontalAlignment::Left : HorizontalAlignment::Right;
}

double zoomedOut(double zoom) { return std::max(minViewerZoom, roundTo(zoom - 0.12, 1000)); }
double zoomedIn(double zoom) { return std::min(maxViewerZoom, roundTo(zoom + 0.12, 1000)); }

std::string zoomPercentText(double zoom) { return std::to_string(static_cast<long>(std::lround(zoom * 100))) + " %"; }

ViewerFit fitViewer(const ViewerFitInput& input) {
    // The stage loses a 20-pixel margin and never counts below 240, so a tiny or zero-sized stage
    // still gives a usable zoom.
    const double available = std::max(240, input.stageWidth - 20);
    const double availableHeight = std::max(240, input.stageHeight - 20);
    const double width = sheetWidthPx(input.orientation);
    const double height = std::max(sheetMinHeightPx(input.orientation), input.drawnHeight);
    double z = input.zoom;
    if (input.mode == FitMode::Width) z = std::min(1.0, roundTo(available / width, 10000));
    if (input.mode == FitMode::Page) z = std::min(1.0, roundTo(std::min(available / width, availableHeight / height), 10000));
    z = std::clamp(z, minViewerZoom, maxViewerZoom);
    ViewerFit fit;
    // Example: a stage 800 wide in width mode gives 780 / 794, rounded to 0.9824. A current zoom
    // of 0.98 differs from it by 0.0024 and is kept.
    fit.zoom = input.mode != FitMode::Manual && std::abs(z - input.zoom) > 0.004 ? z : input.zoom;
    fit.frameWidth = pixelsUp(width * z);
    fit.frameHeight = pixelsUp(height * z);
    return fit;
}

}  // namespace kaldeo
