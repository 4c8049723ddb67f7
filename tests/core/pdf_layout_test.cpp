/*
 * Tests pdfLayout, which turns an A4Document into a JSON page description. The document holds a
 * title, a date, an organisation profile, headers, rows, optional totals, alignments, a density
 * and a signature switch. The tests rely on the content array starting in a fixed order: the
 * colour stripe at index 0, the three-column header at 1, the rule under it at 2 and the title at
 * 3. The table follows, and the signature block comes last when the document is signable. Profiles
 * come from defaultOrganisationProfile or mergeOrganisationProfile, and the footer and grid appear
 * as kaldeoPied and kaldeoGrille entries.
 */
#include <gtest/gtest.h>

#include "core/documents/pdf_layout.h"
#include "core/organisation_profile.h"
#include "tests/core/layout_texts.h"

using namespace kaldeo;
using kaldeo::testing::textsOf;

namespace {

// Every document built here has headers C0, C1 and so on, plus two rows of all a and all b. Its
// table body therefore holds one header row and two data rows.
A4Document documentWith(std::size_t columns, Orientation orientation) {
    A4Document document;
    document.titre = "État — Caisse";
    document.dateDocument = "05/03/2027";
    document.structure = defaultOrganisationProfile();
    document.orientation = orientation;
    for (std::size_t c = 0; c < columns; ++c) document.entetes.push_back("C" + std::to_string(c));
    document.lignes = {std::vector<std::string>(columns, "a"), std::vector<std::string>(columns, "b")};
    return document;
}

// The first entry of the page's content that holds `key`.
const Json& contentWith(const Json& layout, std::string_view key) {
    for (const Json& node : layout["content"])
        if (node.contains(key)) return node;
    // A static null value lets a failed search still return a reference that outlives the call.
    // Callers test for a miss with is_null().
    static const Json none;
    return none;
}

const Json& tableBody(const Json& layout) { return contentWith(layout, "table")["table"]["body"]; }

// The signature block: the content entry kept whole on one page.
const Json& signatureBlock(const Json& layout) { return contentWith(layout, "unbreakable"); }

}  // namespace

TEST(PdfLayout, PageStripeAndFooterFollowTheOrientation) {
    // The usable width is the A4 width less two 28-point margins: 539 in portrait and 786 in
    // landscape. The stripe's blue and gold parts add up to it (399 + 140 and 582 + 204), with the
    // gold starting where the blue ends, and the rule spans the same width. Text size is 9 in
    // portrait and 8.5 in landscape.
    struct Case { Orientation orientation; double blue, gold, rule; const char* format; double size; };
    const Case cases[] = {
        {Orientation::Portrait, 399, 140, 539, "A4 Portrait", 9},
        {Orientation::Landscape, 582, 204, 786, "A4 Paysage", 8.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Json layout = pdfLayout(documentWith(3, c.orientation));
        EXPECT_EQ(layout["pageSize"], "A4");
        EXPECT_EQ(layout["pageOrientation"], std::string(orientationValue(c.orientation)));
        EXPECT_EQ(layout["pageMargins"], Json::array({28, 28, 28, 42}));
        EXPECT_EQ(layout["defaultStyle"], (Json{{"font", "Roboto"}, {"fontSize", c.size}, {"color", "#111318"}}));
        const Json& rects = layout["content"][0]["canvas"];
        EXPECT_EQ(rects[0]["w"], c.blue);
        EXPECT_EQ(rects[1]["x"], c.blue);
        EXPECT_EQ(rects[1]["w"], c.gold);
        EXPECT_EQ(rects[1]["color"], "#E8A808");
        EXPECT_EQ(layout["content"][2]["canvas"][1], (Json{{"type", "line"}, {"x1", 0}, {"y1", 3}, {"x2", c.rule}, {"y2", 3},
                                                          {"lineWidth", 0.8}, {"lineColor", "#E8A808"}}));
        EXPECT_EQ(layout["footer"], (Json{{"kaldeoPied", {{"format", c.format}, {"margin", {28, 8, 28, 16}}, {"fontSize", 7.5}, {"color", "#5A6070"}}}}));
    }
}

TEST(PdfLayout, HeaderPrintsNameLevelsMentionsReferenceAndDate) {
    A4Document document = documentWith(2, Orientation::Portrait);
    document.reference = "VEN-2027-0042";
    document.structure = mergeOrganisationProfile(Json{{"nomOrganisme", "Librairie Horizon"},
                                                       {"niveaux", {"Agrément 12", "", 7, "Quartier Poto-Poto"}},
                                                       {"mentionsDroite", "République du Congo\nDevise : FCFA (XAF)"},
                                                       {"afficherLogo", true},
                                                       {"logoDataUrl", "data:image/png;base64,iVBORw0KGgo="}});
    const Json header = pdfLayout(document)["content"][1];
    EXPECT_EQ(header["columnGap"], 10);
    EXPECT_EQ(header["columns"][0]["width"], 205.5);  // (539 - 108 - 2 × 10) / 2
    EXPECT_EQ(header["columns"][2]["width"], 205.5);
    // The left column stacks the name and the profile's levels, leaving out the empty level and
    // the number 7.
    EXPECT_EQ(header["columns"][0]["text"], "Librairie Horizon\nAgrément 12\nQuartier Poto-Poto");
    const Json logo{{"image", "data:image/png;base64,iVBORw0KGgo="}, {"fit", {96, 54}}, {"alignment", "center"}};
    EXPECT_EQ(header["columns"][1], (Json{{"width", 108}, {"stack", Json::array({logo})}}));
    // The right column keeps each line of mentionsDroite and then adds the reference and the date.
    EXPECT_EQ(header["columns"][2]["text"], "République du Congo\nDevise : FCFA (XAF)\nRéf. : VEN-2027-0042\nDate : 05/03/2027");
    EXPECT_EQ(header["columns"][2]["alignment"], "right");

    // A switch without its image, or an image that is no data URL, prints nothing.
    for (const char* logo : {"", "https://example.invalid/logo.png"}) {
        // An empty value, or one that is not a data URL, leaves the middle column as an empty text
        // of the same 108 width.
        document.structure["logoDataUrl"] = logo;
        EXPECT_EQ(pdfLayout(document)["content"][1]["columns"][1], (Json{{"width", 108}, {"text", ""}})) << logo;
    }
}

TEST(PdfLayout, TextSizeShrinksWithTheColumnCountAndWidthsNeedOnePerColumn) {
    struct Case { Orientation orientation; std::size_t columns; double size; };
    const Case cases[] = {
        {Orientation::Portrait, 5, 9}, {Orientation::Portrait, 6, 8.2}, {Orientation::Landscape, 7, 8.5}, {Orientation::Landscape, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const Json body = tableBody(pdfLayout(documentWith(c.columns, c.orientation)));
        for (const Json& row : body)
            for (const Json& cell : row) EXPECT_EQ(cell["fontSize"], c.size);
    }

    A4Document document = documentWith(2, Orientation::Portrait);
    // Widths given for every column are used as they are. Three widths for two columns are dropped
    // in favour of equal shares, and six equal columns get 100 / 6 = 16.666…, kept as 16.6666 %.
    document.largeursColonnes = {"34%", "66%"};
    EXPECT_EQ(contentWith(pdfLayout(document), "table")["table"]["widths"], Json::array({"34%", "66%"}));
    document.largeursColonnes = {"19%", "31%", "50%"};
    EXPECT_EQ(contentWith(pdfLayout(document), "table")["table"]["widths"], Json::array({"50%", "50%"}));
    // Equal shares, rounded down so that they never add up to more than the page.
    EXPECT_EQ(contentWith(pdfLayout(documentWith(6, Orientation::Landscape)), "table")["table"]["widths"][5], "16.6666%");
}

TEST(PdfLayout, TableRepeatsItsHeaderKeepsRowsWholeAndStripesEveryOtherRow) {
    A4Document document = documentWith(2, Orientation::Landscape);
    document.lignes.push_back({"c", "d"});
    document.ligneTotaux = {"TOTAL (3)", "9 FCFA"};
    const Json layout = pdfLayout(document);
    const Json& table = contentWith(layout, "table");
    EXPECT_EQ(table["table"]["headerRows"], 1);
    EXPECT_EQ(table["table"]["dontBreakRows"], true);
    const Json& body = table["table"]["body"];
    // The five body rows are the header, three data rows and the totals row.
    ASSERT_EQ(body.size(), 5u);
    // Header cells are bold white on blue, at the landscape size of 8.5.
    EXPECT_EQ(body[0][1], (Json{{"text", "C1"}, {"bold", true}, {"fontSize", 8.5}, {"color", "#FFFFFF"}, {"fillColor", "#1D3F91"}, {"alignment", "left"}}));
    // Striping fills only the second data row, body[2]; the first and third data rows carry no
    // fillColor.
    EXPECT_FALSE(body[1][0].contains("fillColor"));
    EXPECT_EQ(body[2][0]["fillColor"], "#F8FAFC");
    EXPECT_FALSE(body[3][0].contains("fillColor"));
    // The totals row is bold on grey and sets no text colour of its own.
    EXPECT_EQ(body[4][1], (Json{{"text", "9 FCFA"}, {"bold", true}, {"fontSize", 8.5}, {"fillColor", "#E4E7EC"}, {"alignment", "left"}}));
    // The title is printed in capitals at content[3] and uses the titre style.
    EXPECT_EQ(layout["content"][3], (Json{{"text", "ÉTAT — CAISSE"}, {"style", "titre"}, {"alignment", "center"}, {"margin", {0, 0, 0, 12}}}));
    EXPECT_EQ(layout["styles"]["titre"], (Json{{"fontSize", 13.5}, {"bold", true}, {"color", "#111318"}}));
}

TEST(PdfLayout, CellsAlignByTheirOwnSettingThenTheColumnThenLeft) {
    A4Document document = documentWith(3, Orientation::Portrait);
    // Columns 0 and 1 have settings and column 2 has none, so column 2 falls back to left. The
    // first header cell overrides its column with right, and the second has no horizontal setting,
    // so it takes its column's. In the first data row the second cell overrides with left. The
    // second data row has no cell entry, so it follows the columns.
    document.alignements = {HorizontalAlignment::Center, HorizontalAlignment::Right};
    document.alignementsEntetes = {CellAlignment{HorizontalAlignment::Right, {}, {}}, CellAlignment{}};
    document.alignementsCellules = {{CellAlignment{}, CellAlignment{HorizontalAlignment::Left, {}, {}}}};
    document.ligneTotaux = {"TOTAL (2)", "", ""};
    const Json body = tableBody(pdfLayout(document));
    const auto alignmentsOf = [](const Json& row) {
        std::vector<std::string> out;
        for (const Json& cell : row) out.push_back(cell["alignment"].get<std::string>());
        return out;
    };
    using Row = std::vector<std::string>;
    EXPECT_EQ(alignmentsOf(body[0]), (Row{"right", "right", "left"}));
    EXPECT_EQ(alignmentsOf(body[1]), (Row{"center", "left", "left"}));
    EXPECT_EQ(alignmentsOf(body[2]), (Row{"center", "right", "left"}));
    EXPECT_EQ(alignmentsOf(body[3]), (Row{"center", "right", "left"}));  // totals: the column only
}

TEST(PdfLayout, GridSpacingFollowsTheDensityWithNarrowerSidesInPortrait) {
    struct Case { Density density; Orientation orientation; double horizontal, vertical; };
    // Vertical spacing depends only on the density (3, 4.8 or 7.2). Horizontal spacing is 3.5 for
    // Compact in either orientation, but half a point narrower in portrait for Normal and Confort.
    const Case cases[] = {
        {Density::Compact, Orientation::Landscape, 3.5, 3},  {Density::Normal, Orientation::Landscape, 5, 4.8},
        {Density::Confort, Orientation::Landscape, 7.5, 7.2}, {Density::Compact, Orientation::Portrait, 3.5, 3},
        {Density::Normal, Orientation::Portrait, 4.5, 4.8},   {Density::Confort, Orientation::Portrait, 7, 7.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(densityValue(c.density)) + " " + std::string(orientationValue(c.orientation)));
        A4Document document = documentWith(2, c.orientation);
        document.densiteTableau = c.density;
        EXPECT_EQ(contentWith(pdfLayout(document), "table")["layout"],
                  (Json{{"kaldeoGrille", {{"bord", 0.9}, {"interieur", 0.65}, {"couleurBord", "#64748B"}, {"couleurInterieure", "#94A3B8"},
                                          {"espacementH", c.horizontal}, {"espacementV", c.vertical}}}}));
    }
}

TEST(PdfLayout, VerticalPlacementAddsMarginsAboveOrBelowTheText) {
    struct Case { std::optional<VerticalAlignment> v; std::optional<Density> pad; Json margin; };
    // Top adds space after the text (the last value) and Bottom adds it before (the second value).
    // Middle, or no vertical setting combined with a density, splits the space, 4 and 4 for
    // Confort. Top with no density still gets 5, while Middle with Compact, and a cell with
    // neither setting, get no margin at all.
    const Case cases[] = {
        {VerticalAlignment::Top, std::nullopt, {0, 0, 0, 5}},
        {VerticalAlignment::Top, Density::Confort, {0, 0, 0, 8}},
        {VerticalAlignment::Bottom, Density::Compact, {0, 3, 0, 0}},
        {VerticalAlignment::Middle, Density::Confort, {0, 4, 0, 4}},
        {std::nullopt, Density::Confort, {0, 4, 0, 4}},
        {VerticalAlignment::Middle, Density::Compact, nullptr},
        {std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin.dump());
        A4Document document = documentWith(1, Orientation::Portrait);
        const CellAlignment alignment{std::nullopt, c.v, c.pad};
        document.alignementsEntetes = {alignment};
        document.alignementsCellules = {{alignment}};
        document.ligneTotaux = {"TOTAL (2)"};
        const Json body = tableBody(pdfLayout(document));
        // Rows 0 and 1 are the header and the first data row, the two that receive the setting;
        // the totals row never takes a margin.
        for (std::size_t row : {0, 1}) {
            const Json* margin = member(body[row][0], "margin");
            EXPECT_EQ(margin ? *margin : Json(nullptr), c.margin);
        }
        EXPECT_FALSE(body[3][0].contains("margin"));
    }
}

TEST(PdfLayout, SignatureBlockFallsBackToBlanksAndHandwriting) {
    A4Document document = documentWith(1, Orientation::Portrait);
    // The city, function and name are blank, and both images are switched on with no image
    // supplied. The city prints as underscores, the function line reads Le Responsable, and a
    // Signature et cachet line stands in for the images.
    document.signable = true;
    document.structure = mergeOrganisationProfile(
        Json{{"villeSignature", ""}, {"signataireFonction", ""}, {"apposerSignature", true}, {"apposerCachet", true}, {"signataireNom", ""}});
    const Json layout = pdfLayout(document);
    const Json& block = signatureBlock(layout);
    // The block sits 22 points below the content before it, has a 240-wide right column, and is
    // the last content entry.
    EXPECT_EQ(block["margin"], Json::array({0, 22, 0, 0}));
    EXPECT_EQ(block["stack"][0]["columns"][1]["width"], 240);
    EXPECT_EQ(textsOf(block), (std::vector<std::string>{"", "Fait à ________, le 05/03/2027", "Le Responsable", "Signature et cachet"}));
    EXPECT_EQ(layout["content"].back(), block);

    document.signable = false;
    // When the document is not signable there is no unbreakable entry, so the helper returns its
    // null value.
    EXPECT_TRUE(signatureBlock(pdfLayout(document)).is_null());
}

TEST(PdfLayout, SignatureBlockPrintsTheImagesThatAreSwitchedOn) {
    A4Document document = documentWith(1, Orientation::Landscape);
    document.signable = true;
    document.structure = mergeOrganisationProfile(Json{{"signataireTitre", "M."},
                                                       {"signataireNom", "Alain Mbemba"},
                                                       {"apposerSignature", true},
                                                       {"signatureDataUrl", "data:image/png;base64,iVBORw0KGgoAAAA"},
                                                       {"apposerCachet", false},
                                                       {"cachetDataUrl", "data:image/jpeg;base64,/9j/4AAQSkZJRg=="}});
    // The right column's stack holds, in order: place and date, the function, the image row, a
    // note and the name.
    const Json block = signatureBlock(pdfLayout(document))["stack"][0]["columns"][1]["stack"];
    // Title and name are joined by one space. The city comes from the default profile, since none
    // is set here.
    EXPECT_EQ(textsOf(block), (std::vector<std::string>{"Fait à Brazzaville, le 05/03/2027", "Le Responsable", "Signature importée", "M. Alain Mbemba"}));
    // Only the signature: the stamp's switch is off.
    const Json signature{{"image", "data:image/png;base64,iVBORw0KGgoAAAA"}, {"fit", {105, 64}}, {"alignment", "center"}};
    const Json column{{"width", "*"}, {"stack", Json::array({signature})}};
    // Only the switched-on signature image appears, in a single star-width column.
    EXPECT_EQ(block[2], (Json{{"columns", Json::array({column})}, {"columnGap", 8}, {"margin", {0, 2, 0, 6}}}));
    // The note under the image is italic, and the name is printed in blue.
    EXPECT_EQ(block[3]["italics"], true);
    EXPECT_EQ(block[4]["color"], "#1D3F91");
}

TEST(PdfLayout, LongAndUnusualTextsPassThroughUnchanged) {
    A4Document document = documentWith(2, Orientation::Portrait);
    const std::string longValue(5000, 'x');
    // In capitals ŋ becomes Ŋ, while ß stays as it is and the emoji is untouched.
    document.titre = "₦ ŋ 😀 ß";
    document.lignes = {{longValue, "₦ ŋ 😀"}};
    const Json layout = pdfLayout(document);
    // The 5000-character cell comes back whole.
    EXPECT_EQ(tableBody(layout)[1][0]["text"], longValue);
    EXPECT_EQ(tableBody(layout)[1][1]["text"], "₦ ŋ 😀");
    EXPECT_EQ(layout["content"][3]["text"], "₦ Ŋ 😀 ß");
    EXPECT_EQ(parseJson(dumpJson(layout)), layout);  // survives the trip to the runtime
}
