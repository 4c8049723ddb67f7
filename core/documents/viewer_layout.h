#pragma once
// The on-screen A4 viewer's arithmetic: how the body rows are cut into screen pages, the zoom steps,
// and how the sheet is fitted to the stage that shows it. Sizes are CSS pixels, A4 at 96 per inch.
#include <cstddef>
#include <optional>
#include <string>

#include "core/documents/a4_document.h"

namespace kaldeo {

// The sheet at its natural size: 794 × at least 1123 in portrait, 1123 × at least 794 in landscape.
int sheetWidthPx(Orientation orientation);
int sheetMinHeightPx(Orientation orientation);

// Screen pages of the HTML sheet: 16 body rows in portrait, 10 in landscape, at least one page.
// They are a reading convenience and need not match the pages of the PDF.
std::size_t rowsPerViewerPage(Orientation orientation);
std::size_t viewerPageCount(std::size_t rows, Orientation orientation);

struct RowRange {
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const RowRange&) const = default;
};
// The rows of page `page` (from 0); none past the last page.
RowRange viewerPageRows(std::size_t rows, Orientation orientation, std::size_t page);

inline constexpr double minViewerZoom = 0.2;
inline constexpr double maxViewerZoom = 2;

// "−" and "+": 0.12 less or more, rounded to three decimals, kept within 0.2 and 2.
double zoomedOut(double zoom);
double zoomedIn(double zoom);

// "88 %": the zoom in percent, rounded to a whole number.
std::string zoomPercentText(double zoom);

// A cell of the totals row: the column's entry of `alignements`, else left for the first cell and
// right for the others, where the sums stand.
HorizontalAlignment viewerTotalsAlignment(const A4Document& document, std::size_t column);

enum class FitMode { Width, Page, Manual };

struct ViewerFitInput {
    int stageWidth = 0;   // inner size of the stage that scrolls the sheet
    int stageHeight = 0;
    Orientation orientation = Orientation::Portrait;
    int drawnHeight = 0;  // natural height of the HTML sheet as drawn
    FitMode mode = FitMode::Width;
    double zoom = 1;
};

struct ViewerFit {
    double zoom = 1;
    int frameWidth = 794;   // the scaled sheet's box, whole pixels rounded up
    int frameHeight = 1123;
    bool operator==(const ViewerFit&) const = default;
};

// The layout pass. Width mode fits the sheet's width to the stage, page mode the whole sheet,
// neither ever above 100 %; manual mode keeps the zoom. Outside manual mode the zoom moves only
// when the fit differs from it by more than 0.004, so that a stage a scroll bar wide narrower or
// wider does not make it hesitate.
ViewerFit fitViewer(const ViewerFitInput& input);

}  // namespace kaldeo
