/*
 * Builds the pdfmake document definition of an A4Document as JSON. The page holds a two-colour
 * stripe, the identity header, a double rule, the uppercase title, the table and, when signable, a
 * signature block, inside A4 page settings taken from pageGeometry. Widths derive from the
 * geometry's usable width. The identity comes once from printedIdentity and feeds both the header
 * and the signature block. Each table cell takes its horizontal alignment from its own
 * CellAlignment when set, else from the column's default in alignements.
 */
#include "core/documents/pdf_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/documents/document_table.h"
#include "core/documents/printed_identity.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::string_view kBlue = "#1D3F91";
constexpr std::string_view kGold = "#E8A808";
constexpr std::string_view kInk = "#111318";

// [left, top, right, bottom]
Json margin(double left, double top, double right, double bottom) { return Json::array({left, top, right, bottom}); }

Json imageNode(const std::string& dataUrl, double width, double height) {
    return Json{{"image", dataUrl}, {"fit", Json::array({width, height})}, {"alignment", "center"}};
}

Json text(std::string_view content) { return Json{{"text", std::string(content)}}; }

// Text size of every cell: smaller as the table widens.
double cellTextSize(Orientation orientation, std::size_t columns) {
    // For example, a landscape table of 8 columns gets 8 and one of 7 gets 8.5; a portrait table
    // of 6 columns gets 8.2 and one of 5 gets 9.
    if (orientation == Orientation::Landscape) return columns >= 8 ? 8 : 8.5;
    return columns >= 6 ? 8.2 : 9;
}

struct Spacing {
    double horizontal;
    double vertical;
};

// Table-wide cell spacing of a density; portrait pages, narrower, take half a point less on the
// sides, never below the compact value.
Spacing tableSpacing(Density density, Orientation orientation) {
    // Normal gives 5 by 4.8, which becomes 4.5 by 4.8 in portrait. Confort becomes 7 by 7.2 in
    // portrait. Compact stays 3.5 by 3 because of the floor.
    Spacing spacing = density == Density::Compact ? Spacing{3.5, 3} : density == Density::Confort ? Spacing{7.5, 7.2} : Spacing{5, 4.8};
    if (orientation == Orientation::Portrait) spacing.horizontal = std::max(3.5, spacing.horizontal - 0.5);
    return spacing;
}

// The extra margin that places a cell's text vertically; none when it stays where it is.
std::optional<Json> verticalPlacement(const CellAlignment& alignment) {
    // The unit follows the cell's own pad. Top adds space below the text and Bottom adds space
    // above it. For example, Bottom with Normal pad gives [0, 5, 0, 0]. Any other vertical setting
    // adds equal space above and below only under Confort, 4 points each.
    const double unit = alignment.pad == Density::Confort ? 4 : alignment.pad == Density::Compact ? 1.5 : 2.5;
    if (alignment.v == VerticalAlignment::Top) return margin(0, 0, 0, 2 * unit);
    if (alignment.v == VerticalAlignment::Bottom) return margin(0, 2 * unit, 0, 0);
    if (alignment.pad == Density::Confort) return margin(0, unit, 0, unit);
    return std::nullopt;
}

Json cell(std::string_view content, double size, HorizontalAlignment h) {
    Json node = text(content);
    node["fontSize"] = size;
    node["alignment"] = std::string(alignmentValue(h));
    return node;
}

Json stripe(double width) {
    // The gold part takes the rest, so the two rectangles together span the full width exactly.
    // For example, a width of 515 gives 381 blue and 134 gold.
    const double blue = std::round(width * 0.74);
    return Json{{"canvas", Json::array({Json{{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", blue}, {"h", 5}, {"color", kBlue}},
                                        Json{{"type", "rect"}, {"x", blue}, {"y", 0}, {"w", width - blue}, {"h", 5}, {"color", kGold}}})},
                {"margin", margin(0, 0, 0, 10)}};
}

// Columns that hold text get fixed or percentage widths rather than pdfmake's shared "*" width: a
// shared column grows to the width of its longest word, so one long unbroken value would push the
// rest of the table off the page, whereas in a fixed column such a word is split to wrap.

// One of n equal shares of a table, "16.6666%", rounded down so that the shares never exceed 100%.
std::string equalShare(std::size_t columns) {
    // For 6 columns: 100/6 × 10000 = 166666.67, floored to 166666, then divided by 10000 to give
    // "16.6666%". The six shares add up to 99.9996%.
    const double share = std::floor(100.0 / static_cast<double>(columns) * 10000) / 10000;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, share);
    return std::string(buffer, result.ptr) + "%";
}

constexpr double kLogoColumn = 108;
constexpr double kHeaderGap = 10;

Json header(const PrintedIdentity& identity, double width) {
    // The two side columns share what the logo column and the two gaps leave. For example, a width
    // of 515 gives (515 − 108 − 20) / 2 = 193.5 each.
    const double side = (width - kLogoColumn - 2 * kHeaderGap) / 2;
    std::string left;
    // Joins the name lines with line breaks, with no leading break.
    for (const std::string& line : identity.nomEtNiveaux) left += (left.empty() ? "" : "\n") + line;
    // Without a logo an empty text still fills the centre column, so the side columns keep their
    // width.
    Json centre = identity.logo ? Json{{"width", kLogoColumn}, {"stack", Json::array({imageNode(*identity.logo, 96, 54)})}}
                                : Json{{"width", kLogoColumn}, {"text", ""}};
    return Json{{"columns", Json::array({Json{{"width", side}, {"text", left}, {"fontSize", 9.5}, {"bold", true}, {"color", kBlue}, {"alignment", "left"}},
                                         std::move(centre),
                                         Json{{"width", side}, {"text", identity.blocDroit}, {"fontSize", 8.5}, {"color", "#334155"}, {"alignment", "right"}}})},
                {"columnGap", kHeaderGap},
                {"margin", margin(0, 0, 0, 10)}};
}

Json doubleRule(double width) {
    const auto line = [&](double y, double lineWidth, std::string_view colour) {
        return Json{{"type", "line"}, {"x1", 0}, {"y1", y}, {"x2", width}, {"y2", y}, {"lineWidth", lineWidth}, {"lineColor", colour}};
    };
    // A thick blue line at the top and a thinner gold line three points below it, both across the
    // full width.
    return Json{{"canvas", Json::array({line(0, 1.5, kBlue), line(3, 0.8, kGold)})}, {"margin", margin(0, 0, 0, 14)}};
}

Json table(const A4Document& document, Orientation orientation) {
    const std::size_t columns = columnCount(document);
    const double size = cellTextSize(orientation, columns);

    Json widths = Json::array();
    for (std::size_t c = 0; c < columns; ++c)
        widths.push_back(document.largeursColonnes.size() == columns ? document.largeursColonnes[c] : equalShare(columns));

    Json body = Json::array();
    Json headerRow = Json::array();
    for (std::size_t c = 0; c < columns; ++c) {
        const CellAlignment alignment = headerAlignment(document, c);
        Json node = cell(cellText(document.entetes, c), size, alignment.h.value_or(columnAlignment(document, c)));
        node["bold"] = true;
        node["color"] = "#FFFFFF";
        node["fillColor"] = kBlue;
        if (auto placement = verticalPlacement(alignment)) node["margin"] = std::move(*placement);
        headerRow.push_back(std::move(node));
    }
    body.push_back(std::move(headerRow));

    for (std::size_t r = 0; r < document.lignes.size(); ++r) {
        Json row = Json::array();
        for (std::size_t c = 0; c < columns; ++c) {
            const CellAlignment alignment = bodyAlignment(document, r, c);
            Json node = cell(cellText(document.lignes[r], c), size, alignment.h.value_or(columnAlignment(document, c)));
            // Odd body rows, that is the second, fourth and so on, are shaded; the header row does
            // not count in this parity.
            if (r % 2 == 1) node["fillColor"] = "#F8FAFC";
            if (auto placement = verticalPlacement(alignment)) node["margin"] = std::move(*placement);
            row.push_back(std::move(node));
        }
        body.push_back(std::move(row));
    }

    // The totals row uses the column default alignment only, with no vertical placement.
    if (!document.ligneTotaux.empty()) {
        Json row = Json::array();
        for (std::size_t c = 0; c < columns; ++c) {
            Json node = cell(cellText(document.ligneTotaux, c), size, columnAlignment(document, c));
            node["bold"] = true;
            node["fillColor"] = "#E4E7EC";
            row.push_back(std::move(node));
        }
        body.push_back(std::move(row));
    }

    const Spacing spacing = tableSpacing(document.densiteTableau, orientation);
    // In pdfmake, headerRows repeats the first row at the top of each page, and dontBreakRows
    // keeps each row on a single page. The kaldeoGrille values carry the line weights, line
    // colours and density spacing.
    return Json{{"table", Json{{"headerRows", 1}, {"dontBreakRows", true}, {"widths", std::move(widths)}, {"body", std::move(body)}}},
                {"layout", Json{{"kaldeoGrille", Json{{"bord", 0.9},
                                                      {"interieur", 0.65},
                                                      {"couleurBord", "#64748B"},
                                                      {"couleurInterieure", "#94A3B8"},
                                                      {"espacementH", spacing.horizontal},
                                                      {"espacementV", spacing.vertical}}}}}};
}

Json centred(std::string_view content, double size) {
    Json node = text(content);
    node["fontSize"] = size;
    node["alignment"] = "center";
    return node;
}

Json signatureBlock(const PrintedIdentity& identity) {
    Json lines = Json::array();
    Json place = centred(identity.lieuEtDate, 8.5);
    place["color"] = "#475569";
    place["margin"] = margin(0, 0, 0, 5);
    lines.push_back(std::move(place));

    Json function = centred(identity.fonction, 10);
    function["bold"] = true;
    function["margin"] = margin(0, 0, 0, 8);
    lines.push_back(std::move(function));

    // Imported images each take an equal share of the row; without any, a spaced caption leaves
    // room by hand.
    if (identity.signature || identity.cachet) {
        Json images = Json::array();
        if (identity.signature) images.push_back(Json{{"width", "*"}, {"stack", Json::array({imageNode(*identity.signature, 105, 64)})}});
        if (identity.cachet) images.push_back(Json{{"width", "*"}, {"stack", Json::array({imageNode(*identity.cachet, 72, 72)})}});
        lines.push_back(Json{{"columns", std::move(images)}, {"columnGap", 8}, {"margin", margin(0, 2, 0, 6)}});
        Json imported = centred("Signature importée", 7);
        imported["italics"] = true;
        imported["color"] = "#64748B";
        imported["margin"] = margin(0, 0, 0, 4);
        lines.push_back(std::move(imported));
    } else {
        // Room for a handwritten signature and a stamp.
        Json room = centred("Signature et cachet", 8);
        room["color"] = "#5A6070";
        room["margin"] = margin(0, 18, 0, 32);
        lines.push_back(std::move(room));
    }

    // The signer's name line is left out when it is empty.
    if (!identity.signataire.empty()) {
        Json signer = centred(identity.signataire, 10);
        signer["bold"] = true;
        signer["color"] = kBlue;
        lines.push_back(std::move(signer));
    }

    // The flexible empty column pushes the 240-point stack to the right edge. unbreakable keeps
    // the whole block on one page.
    Json row = Json{{"columns", Json::array({Json{{"width", "*"}, {"text", ""}}, Json{{"width", 240}, {"stack", std::move(lines)}}})}};
    return Json{{"stack", Json::array({std::move(row)})}, {"unbreakable", true}, {"margin", margin(0, 22, 0, 0)}};
}

}  // namespace

Json pdfLayout(const A4Document& document) {
    const Orientation orientation = document.orientation;
    const PageGeometry& geometry = pageGeometry(orientation);
    const double width = geometry.largeurUtilePt;
    const PrintedIdentity identity = printedIdentity(document);

    Json content = Json::array();
    content.push_back(stripe(width));
    content.push_back(header(identity, width));
    content.push_back(doubleRule(width));
    // Only the title uses the "titre" style defined in the page styles below.
    content.push_back(Json{{"text", toUpperCase(document.titre)}, {"style", "titre"}, {"alignment", "center"}, {"margin", margin(0, 0, 0, 12)}});
    content.push_back(table(document, orientation));
    if (document.signable) content.push_back(signatureBlock(identity));

    // The bottom page margin is fixed at 42, whatever the geometry's margin. The footer is kept as
    // kaldeoPied data carrying the page format's name.
    return Json{{"pageSize", "A4"},
                {"pageOrientation", std::string(orientationValue(orientation))},
                {"pageMargins", margin(geometry.margePt, geometry.margePt, geometry.margePt, 42)},
                {"defaultStyle", Json{{"font", "Roboto"}, {"fontSize", geometry.taillePolicePt}, {"color", kInk}}},
                {"styles", Json{{"titre", Json{{"fontSize", 13.5}, {"bold", true}, {"color", kInk}}}}},
                {"footer", Json{{"kaldeoPied", Json{{"format", std::string(pageFormatName(orientation))},
                                                    {"margin", margin(28, 8, 28, 16)},
                                                    {"fontSize", 7.5},
                                                    {"color", "#5A6070"}}}}},
                {"content", std::move(content)}};
}

}  // namespace kaldeo
