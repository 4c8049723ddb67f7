/*
 * Tests the on-screen document viewer. It covers how body rows are cut into pages by orientation,
 * the zoom steps and their percent labels, and how the sheet is fitted to the available stage. It
 * also checks how each table cell resolves its alignment and padding from cell, column and
 * document settings. All the numbers come from pure functions of their inputs, so each case stands
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/cell_layout.h"
#include "core/documents/viewer_layout.h"

namespace kaldeo {
namespace {

constexpr auto P = Orientation::Portrait;
constexpr auto L = Orientation::Landscape;

TEST(ViewerLayout, BodyRowsAreCutIntoScreenPages) {
    struct Case {
        std::size_t rows;
        Orientation orientation;
        std::vector<std::size_t> pageSizes;
    };
    // A portrait page holds 16 rows and a landscape page 10. Zero rows still gives one empty page,
    // and 40 portrait rows split 16, 16, 8.
    const Case cases[] = {
        {0, P, {0}}, {16, P, {16}}, {17, P, {16, 1}}, {40, P, {16, 16, 8}},
        {0, L, {0}}, {10, L, {10}}, {25, L, {10, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.orientation == L ? " landscape" : " portrait"));
        ASSERT_EQ(viewerPageCount(c.rows, c.orientation), c.pageSizes.size());
        std::size_t first = 0;
        for (std::size_t page = 0; page < c.pageSizes.size(); ++page) {
            EXPECT_EQ(viewerPageRows(c.rows, c.orientation, page), (RowRange{first, c.pageSizes[page]}));
            first += c.pageSizes[page];
        }
        // Asking for the page after the last returns zero rows.
        EXPECT_EQ(viewerPageRows(c.rows, c.orientation, c.pageSizes.size()).count, 0u);
    }
}

TEST(ViewerLayout, ZoomStepsStopAtTheirBounds) {
    std::vector<std::string> in;
    double zoom = 1;
    // Each zoom-in adds 0.12. Eight steps reach 1.96, the ninth would give 2.08 and is clamped to
    // 2.
    for (int i = 0; i < 20; ++i) in.push_back(zoomPercentText(zoom = zoomedIn(zoom)));
    EXPECT_EQ(in[0], "112 %");
    EXPECT_EQ(in[7], "196 %");
    EXPECT_EQ(in[8], "200 %");
    EXPECT_EQ(in[19], "200 %");
    EXPECT_DOUBLE_EQ(zoom, 2);

    std::vector<std::string> out;
    zoom = 1;
    for (int i = 0; i < 10; ++i) out.push_back(zoomPercentText(zoom = zoomedOut(zoom)));
    // Zoom-out takes the same steps down to 0.28, then clamps at 0.2.
    EXPECT_EQ(out, (std::vector<std::string>{"88 %", "76 %", "64 %", "52 %", "40 %", "28 %", "20 %", "20 %", "20 %", "20 %"}));
    EXPECT_DOUBLE_EQ(zoom, 0.2);
    // From a fitted zoom the step is rounded to three decimals.
    EXPECT_DOUBLE_EQ(zoomedIn(0.4663), 0.586);
    EXPECT_EQ(zoomPercentText(0.4663), "47 %");
}

TEST(ViewerLayout, FitToTheStage) {
    struct Case {
        const char* what;
        ViewerFitInput input;
        ViewerFit expected;
    };
    // At 100 % an A4 sheet is 794 × 1123 px, swapped in landscape. The available size is the stage
    // minus 20, and the zoom is kept to four decimals. For example, (390 − 20) / 794 gives 0.466.
    // Frame sizes are rounded up: 794 × 0.466 = 370.004 becomes 371.
    const Case cases[] = {
        {"width fit on a wide stage never goes above 100 %", {.stageWidth = 1400, .stageHeight = 700, .orientation = P}, {1, 794, 1123}},
        {"width fit on a phone", {.stageWidth = 390, .stageHeight = 600, .orientation = P}, {0.466, 371, 524}},
        {"width fit follows a narrower stage", {.stageWidth = 620, .stageHeight = 600, .orientation = L}, {0.5343, 601, 425}},
        {"a taller drawn sheet gives a taller frame", {.stageWidth = 814, .stageHeight = 600, .orientation = P, .drawnHeight = 1500}, {1, 794, 1500}},
        {"page fit takes the height", {.stageWidth = 1180, .stageHeight = 700, .orientation = P, .mode = FitMode::Page}, {0.6055, 481, 680}},
        {"page fit on a huge stage never goes above 100 %",
         {.stageWidth = 3000, .stageHeight = 3000, .orientation = L, .mode = FitMode::Page},
         {1, 1123, 794}},
        {"the available size is at least 240",
         {.stageWidth = 100, .stageHeight = 100, .orientation = P, .mode = FitMode::Page},
         {0.2137, 170, 240}},
        {"no fit goes below 20 %",
         {.stageWidth = 100, .stageHeight = 100, .orientation = P, .drawnHeight = 2000, .mode = FitMode::Page},
         {0.2, 159, 400}},
        {"manual keeps the zoom", {.stageWidth = 390, .stageHeight = 600, .orientation = P, .mode = FitMode::Manual, .zoom = 1.48},
         {1.48, 1176, 1663}},
        {"a fit within 0.004 of the zoom keeps the zoom, the frame takes the fit",
         {.stageWidth = 797, .stageHeight = 600, .orientation = P, .zoom = 0.9755},
         {0.9755, 778, 1099}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ViewerFit fit = fitViewer(c.input);
        EXPECT_NEAR(fit.zoom, c.expected.zoom, 1e-9);
        EXPECT_EQ(fit.frameWidth, c.expected.frameWidth);
        EXPECT_EQ(fit.frameHeight, c.expected.frameHeight);
    }
}

TEST(ViewerLayout, CellsTakeTheirOwnAlignmentThenTheColumnsThenTheDocuments) {
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    A4Document document;
    document.entetes = {"Code", "Désignation", "Montant"};
    document.alignements = {H::Left, H::Center, H::Right};
    document.densiteTableau = Density::Compact;
    // The first header has an empty override, and the second overrides to Left with Confort
    // padding.
    document.alignementsEntetes = {{}, {.h = H::Left, .pad = Density::Confort}};
    // Row 0 has cell overrides, and row 1 has none. Row 2 has no entry at all, so it falls back on
    // the columns and the document.
    document.alignementsCellules = {{{.v = V::Top}, {}, {.h = H::Center, .v = V::Bottom, .pad = Density::Normal}}, {}};
    document.lignes = {{"a", "b", "1"}, {"c", "d", "2"}, {"e", "f", "3"}};

    // An empty header override leaves the column's alignment and the document density, with
    // vertical Middle by default.
    EXPECT_EQ(headerCellLayout(document, 0), (CellLayout{H::Left, V::Middle, Density::Compact}));
    EXPECT_EQ(headerCellLayout(document, 1), (CellLayout{H::Left, V::Middle, Density::Confort}));
    EXPECT_EQ(headerCellLayout(document, 2), (CellLayout{H::Right, V::Middle, Density::Compact}));
    // A cell override for vertical alignment alone keeps the column's Left for horizontal.
    EXPECT_EQ(bodyCellLayout(document, 0, 0), (CellLayout{H::Left, V::Top, Density::Compact}));
    EXPECT_EQ(bodyCellLayout(document, 0, 2), (CellLayout{H::Center, V::Bottom, Density::Normal}));
    EXPECT_EQ(bodyCellLayout(document, 2, 2), (CellLayout{H::Right, V::Middle, Density::Compact}));

    document.alignements.clear();
    // Without column alignments, body cells fall back to Left. The totals row still aligns column
    // 2 to the right.
    EXPECT_EQ(bodyCellLayout(document, 2, 2).h, H::Left);
    EXPECT_EQ(viewerTotalsAlignment(document, 0), H::Left);
    EXPECT_EQ(viewerTotalsAlignment(document, 2), H::Right);

    // Each density maps to a pair of pixel spacings.
    EXPECT_EQ(cellSpacingPx(Density::Compact), (CellSpacing{6, 9}));
    EXPECT_EQ(cellSpacingPx(Density::Normal), (CellSpacing{10, 12}));
    EXPECT_EQ(cellSpacingPx(Density::Confort), (CellSpacing{14, 16}));
}

}  // namespace
}  // namespace kaldeo
