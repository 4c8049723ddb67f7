/*
 * Renders an A4Document as one self-contained HTML page for printing. The page holds an @page rule
 * sized from pageGeometry, the fixed stylesheet, the identity header, the uppercase title, the
 * table and, when signable, the signature section, then a closing footer line. Text taken from the
 * document and the identity passes through appendEscapedHtml before it is written. The CellLayout
 * from headerCellLayout or bodyCellLayout decides each cell's alignment and padding, and
 * appendCell writes them as an inline style.
 */
#include "core/documents/print_document.h"

#include "core/documents/cell_layout.h"
#include "core/documents/document_table.h"
#include "core/documents/printed_identity.h"
#include "core/html_escape.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

// The styles that do not depend on the document's content. Body cells may split a word anywhere,
// so that one long unbroken value cannot widen the table beyond the page; header cells split only
// a word that does not fit, so that each column stays at least as wide as its header's longest word.
constexpr std::string_view kStyles = R"(
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html, body { margin: 0; padding: 0; }
body { font-family: Inter, Arial, sans-serif; color: #111318; background: #FFFFFF; }
.bande { display: flex; height: 5px; margin-bottom: 10px; }
.bande-bleue { width: 74%; background: #1D3F91; }
.bande-or { flex: 1; background: #E8A808; }
.entete { display: flex; align-items: center; gap: 14px; padding-bottom: 12px; border-bottom: 2px solid #1D3F91; margin-bottom: 16px; }
.entete-gauche, .entete-droite { flex: 1 1 0; min-width: 0; }
.entete-centre { flex: 0 0 auto; text-align: center; }
.nom-organisme { font-weight: 800; color: #1D3F91; font-size: 15px; }
.logo { display: block; max-height: 54px; max-width: 110px; }
.mentions { text-align: right; font-size: 11.5px; color: #334155; white-space: pre-line; }
h1 { text-align: center; font-size: 16px; margin: 0 0 14px; }
table { width: 100%; border-collapse: collapse; border: 1pt solid #64748B; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { background: #1D3F91; color: #FFFFFF; border: 0.75pt solid #93A8D8; overflow-wrap: break-word; }
td { border: 0.75pt solid #94A3B8; overflow-wrap: anywhere; }
tr.paire td { background: #F8FAFC; }
tr.totaux td { background: #E4E7EC; font-weight: 700; }
.signature { width: 270px; margin: 24px 0 0 auto; text-align: center; font-size: 12px; break-inside: avoid; page-break-inside: avoid; }
.fonction { font-weight: 700; margin-top: 4px; }
.visuels { display: flex; justify-content: center; align-items: center; gap: 12px; margin: 8px 0; }
.visuel-signature { max-height: 66px; max-width: 130px; }
.visuel-cachet { max-height: 76px; max-width: 76px; }
.importee { font-size: 10px; color: #64748B; font-style: italic; }
.manuscrit { font-size: 11px; color: #64748B; margin: 26px 0 34px; }
.signataire { font-weight: 800; color: #1D3F91; margin-top: 6px; }
.cloture { display: flex; justify-content: space-between; margin-top: 20px; border-top: 1px solid #CBD5E1; padding-top: 8px; font-size: 10.5px; color: #5A6070; }
)";

// Writes one th or td whose inline style carries the horizontal and vertical alignment and a
// padding derived from the layout's density.
void appendCell(std::string& out, std::string_view tag, std::string_view content, const CellLayout& layout) {
    const CellSpacing spacing = cellSpacingPx(layout.pad);
    out += "<";
    out += tag;
    out += " style=\"text-align:";
    out += alignmentValue(layout.h);
    out += ";vertical-align:";
    out += alignmentValue(layout.v);
    // In CSS shorthand the first value pads top and bottom and the second pads left and right.
    out += ";padding:" + std::to_string(spacing.vertical) + "px " + std::to_string(spacing.horizontal) + "px\">";
    appendEscapedHtml(out, content);
    out += "</";
    out += tag;
    out += ">";
}

void appendImage(std::string& out, std::string_view className, const std::string& source, std::string_view alternative) {
    out += "<img class=\"";
    out += className;
    out += "\" src=\"";
    // The image source is escaped because it is written inside a quoted attribute.
    appendEscapedHtml(out, source);
    out += "\" alt=\"";
    out += alternative;
    out += "\">";
}

// Escapes the content and ends the div with a line break.
void appendDiv(std::string& out, std::string_view className, std::string_view content) {
    out += "<div class=\"";
    out += className;
    out += "\">";
    appendEscapedHtml(out, content);
    out += "</div>\n";
}

void appendHeader(std::string& out, const PrintedIdentity& identity) {
    out += "<div class=\"bande\"><div class=\"bande-bleue\"></div><div class=\"bande-or\"></div></div>\n";
    out += "<header class=\"entete\">\n<div class=\"entete-gauche\">";
    // The HTML header shows only the organisation's name. The right block keeps its line breaks
    // through the pre-line white-space of the mentions class.
    appendDiv(out, "nom-organisme", identity.nomOrganisme);
    out += "</div>\n<div class=\"entete-centre\">";
    if (identity.logo) appendImage(out, "logo", *identity.logo, "Logo");
    out += "</div>\n<div class=\"entete-droite\">";
    appendDiv(out, "mentions", identity.blocDroit);
    out += "</div>\n</header>\n";
}

// Writes the header row in a thead, which the stylesheet displays as a table-header-group, then
// the body rows and, when present, the totals row.
void appendTable(std::string& out, const A4Document& document) {
    const std::size_t columns = columnCount(document);
    // Landscape tables use a slightly smaller text, matching the narrower cells of wider tables.
    const auto size = document.orientation == Orientation::Landscape ? "11px" : "12px";
    out += "<table style=\"font-size:";
    out += size;
    out += "\">\n<thead><tr>";
    for (std::size_t c = 0; c < columns; ++c) {
        appendCell(out, "th", cellText(document.entetes, c), headerCellLayout(document, c));
    }
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 0; r < document.lignes.size(); ++r) {
        // Rows with odd indexes get the "paire" class and its shading, the same rows that the PDF
        // layout shades.
        out += r % 2 == 1 ? "<tr class=\"paire\">" : "<tr>";
        for (std::size_t c = 0; c < columns; ++c) {
            appendCell(out, "td", cellText(document.lignes[r], c), bodyCellLayout(document, r, c));
        }
        out += "</tr>\n";
    }
    if (!document.ligneTotaux.empty()) {
        out += "<tr class=\"totaux\">";
        for (std::size_t c = 0; c < columns; ++c)
            appendCell(out, "td", cellText(document.ligneTotaux, c), {.h = columnAlignment(document, c), .pad = document.densiteTableau});
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

void appendSignature(std::string& out, const PrintedIdentity& identity) {
    out += "<section class=\"signature\">\n";
    appendDiv(out, "lieu", identity.lieuEtDate);
    appendDiv(out, "fonction", identity.fonction);
    // Imported images replace the space left for a handwritten signature; either case is followed
    // by the optional signer line.
    if (identity.signature || identity.cachet) {
        out += "<div class=\"visuels\">";
        if (identity.signature) appendImage(out, "visuel-signature", *identity.signature, "Signature");
        if (identity.cachet) appendImage(out, "visuel-cachet", *identity.cachet, "Cachet");
        out += "</div>\n";
        appendDiv(out, "importee", "Signature importée");
    } else {
        appendDiv(out, "manuscrit", "Signature et cachet");
    }
    if (!identity.signataire.empty()) appendDiv(out, "signataire", identity.signataire);
    out += "</section>\n";
}

}  // namespace

std::string printDocument(const A4Document& document) {
    const PageGeometry& geometry = pageGeometry(document.orientation);
    const PrintedIdentity identity = printedIdentity(document);
    const std::string titre = toUpperCase(document.titre);

    // The title element gets the escaped title as given, while the h1 below shows it in upper
    // case.
    std::string out = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    appendEscapedHtml(out, document.titre);
    out += "</title>\n<style>\n@page { size: A4 ";
    out += orientationValue(document.orientation);
    out += "; margin: ";
    // The CSS margin is truncated to whole millimetres; for example, 12.7 gives "12mm".
    out += std::to_string(static_cast<int>(geometry.margeCssMm));
    out += "mm; }";
    out += kStyles;
    out += "</style>\n</head>\n<body>\n";

    appendHeader(out, identity);
    out += "<h1>";
    appendEscapedHtml(out, titre);
    out += "</h1>\n";
    appendTable(out, document);
    if (document.signable) appendSignature(out, identity);

    // The empty first span lets the space-between flex layout push the page format text to the
    // right.
    out += "<footer class=\"cloture\"><span></span><span>";
    out += pageFormatName(document.orientation);
    out += " · Page 1 / 1</span></footer>\n</body>\n</html>\n";
    return out;
}

}  // namespace kaldeo
