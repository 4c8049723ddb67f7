/*
 * Writes one screen page of an A4Document as nested HTML into a ui::Html builder. viewA4Sheet
 * opens the content block and calls the header, table and signature helpers in reading order, then
 * adds the footer. Each helper opens and closes its own elements, so the only requirement is that
 * the calls run in this order on the same builder. The table shows only the rows that
 * viewerPageRows gives to the page index. The totals row and the signature block appear only when
 * the page is the last one.
 */
#include "app/documents/a4_sheet_view.h"

#include <string>

#include "core/documents/cell_layout.h"
#include "core/documents/printed_identity.h"
#include "core/documents/viewer_layout.h"
#include "core/text_fold.h"

namespace kaldeo::documents {

using ui::Html;

namespace {

// Classes of a cell's alignment and spacing, as styles.css names them.
std::string cellClasses(const CellLayout& layout) {
    // Each ternary falls through to a default: anything not Center or Right gets the left class,
    // anything not Top or Bottom gets the middle class, and anything not Compact or Confort gets
    // normal padding. For example, Center, Top and Compact give "a4-centre a4-haut a4-compact".
    const char* h = layout.h == HorizontalAlignment::Center ? "a4-centre" : layout.h == HorizontalAlignment::Right ? "a4-droite" : "a4-gauche";
    const char* v = layout.v == VerticalAlignment::Top ? "a4-haut" : layout.v == VerticalAlignment::Bottom ? "a4-bas" : "a4-milieu";
    const char* pad = layout.pad == Density::Compact ? "a4-compact" : layout.pad == Density::Confort ? "a4-confort" : "a4-normal";
    return std::string(h) + " " + v + " " + pad;
}

// The caller has already chosen the date (the document's own date or today's), so this helper
// prints it as given.
void viewHeader(Html& html, const A4Document& document, const PrintedIdentity& identity, std::string_view date) {
    const Json& profile = document.structure;
    html.open("header", {{"class", "a4-entete"}});
    html.open("div", {{"class", "a4-identite"}});
    html.element("div", {{"class", "a4-organisme"}}, textOr(profile, "nomOrganisme"));
    // A missing "niveaux" array draws no level lines, and entries that are not strings are
    // skipped.
    if (const Json* levels = arrayAt(profile, "niveaux"))
        for (const Json& level : *levels)
            if (level.is_string()) html.element("div", {{"class", "a4-niveau"}}, level.get_ref<const std::string&>());
    html.close("div");
    html.open("div", {{"class", "a4-logo"}});
    // The logo div is still emitted, empty, when the identity has no logo.
    if (identity.logo) html.single("img", {{"src", *identity.logo}, {"alt", "Logo entreprise"}});
    html.close("div");
    html.open("div", {{"class", "a4-mentions"}});
    if (const std::string mentions = textOr(profile, "mentionsDroite"); !mentions.empty()) html.element("div", {}, mentions);
    // The reference line appears only when the reference is non-empty, while the date and format
    // lines are always printed.
    if (!document.reference.empty()) html.element("div", {}, "Réf. : " + document.reference);
    html.element("div", {}, "Date : " + std::string(date));
    html.element("div", {}, "Format : " + std::string(pageFormatName(document.orientation)));
    html.close("div");
    html.close("header");
}

void viewTable(Html& html, const A4Document& document, const SheetPage& page, bool lastPage) {
    // The header count fixes the column count for every row. A shorter row is padded with empty
    // cells, and cells beyond the header count are never drawn.
    const std::size_t columns = document.entetes.size();
    const bool fiche = document.typeDocument == DocumentKind::Fiche;
    html.open("table", {{"class", "a4-tableau"}});
    html.open("thead").open("tr");
    for (std::size_t c = 0; c < columns; ++c)
        html.element("th", {{"scope", "col"}, {"class", cellClasses(headerCellLayout(document, c))}}, document.entetes[c]);
    html.close("tr").close("thead");
    html.open("tbody");
    // Only this page's slice of lignes is drawn. For example, if viewerPageRows returns first 20
    // and count 20 for page index 1, document rows 20 to 39 are drawn.
    const RowRange rows = viewerPageRows(document.lignes.size(), document.orientation, page.index);
    for (std::size_t i = 0; i < rows.count; ++i) {
        const std::size_t row = rows.first + i;
        const std::vector<std::string>& cells = document.lignes[row];
        // Striping counts from the page's first row (i), not from the document row. Each page
        // therefore starts with an unstriped row, and i = 1, 3, 5… get the class.
        html.open("tr", {ui::attrIf(i % 2 == 1, "class", "a4-ligne-paire")});
        for (std::size_t c = 0; c < columns; ++c) {
            std::string classes = cellClasses(bodyCellLayout(document, row, c));
            // In Fiche documents, the first and third columns get the extra rubrique class.
            if (fiche && (c == 0 || c == 2)) classes += " a4-rubrique";
            html.element("td", {{"class", classes}}, c < cells.size() ? cells[c] : std::string{});
        }
        html.close("tr");
    }
    // Totals are drawn only on the last page and only when ligneTotaux has cells. The horizontal
    // alignment comes from viewerTotalsAlignment, the padding from the table density, and the
    // vertical alignment is left at CellLayout's default.
    if (lastPage && !document.ligneTotaux.empty()) {
        html.open("tr", {{"class", "a4-ligne-totaux"}});
        for (std::size_t c = 0; c < columns; ++c) {
            const CellLayout layout{.h = viewerTotalsAlignment(document, c), .pad = document.densiteTableau};
            html.element("td", {{"class", cellClasses(layout)}}, c < document.ligneTotaux.size() ? document.ligneTotaux[c] : std::string{});
        }
        html.close("tr");
    }
    html.close("tbody");
    html.close("table");
}

void viewSignature(Html& html, const PrintedIdentity& identity) {
    html.open("div", {{"class", "a4-signature"}});
    html.element("div", {{"class", "a4-fait-a"}}, identity.lieuEtDate);
    html.element("div", {{"class", "a4-fonction"}}, identity.fonction);
    // When there is a signature or a stamp image, the visuals div and the "Signature importée"
    // label are drawn. When there is neither, a placeholder text takes their place.
    if (identity.signature || identity.cachet) {
        html.open("div", {{"class", "a4-visuels"}});
        if (identity.signature) html.single("img", {{"class", "a4-image-signature"}, {"src", *identity.signature}, {"alt", "Signature"}});
        if (identity.cachet) html.single("img", {{"class", "a4-image-cachet"}, {"src", *identity.cachet}, {"alt", "Cachet"}});
        html.close("div");
        html.element("div", {{"class", "a4-signature-importee"}}, "Signature importée");
    } else {
        html.element("div", {{"class", "a4-signature-vide"}}, "Signature et cachet");
    }
    if (!identity.signataire.empty()) html.element("div", {{"class", "a4-signataire"}}, identity.signataire);
    html.close("div");
}

}  // namespace

void viewA4Sheet(Html& html, const A4Document& document, const SheetPage& page) {
    const std::string_view date = document.dateDocument.empty() ? page.today : std::string_view(document.dateDocument);
    // Page indexes start at 0, so index 2 with count 3 is the last page. A count of 0 also counts
    // as the last page.
    const bool lastPage = page.index + 1 >= page.count;
    const std::size_t columns = document.entetes.size();
    const PrintedIdentity identity = printedIdentity(document);
    html.open("div", {{"class", "a4-contenu"}});
    html.element("div", {{"class", "a4-bande"}, {"aria-hidden", "true"}}, "");
    viewHeader(html, document, identity, date);
    // The title is printed upper-cased through toUpperCase.
    html.element("h2", {{"class", "a4-titre"}}, toUpperCase(document.titre));
    // For example, a landscape document with 5 headers gets "Format " plus its orientation label,
    // " (297 × 210 mm) · 5 colonnes".
    std::string subtitle = "Format " + std::string(orientationLabel(document.orientation)) +
                           (document.orientation == Orientation::Landscape ? " (297 × 210 mm)" : " (210 × 297 mm)");
    if (columns > 0) subtitle += " · " + std::to_string(columns) + " colonnes";
    html.element("p", {{"class", "a4-sous-titre"}}, subtitle);
    // With no headers, no table is drawn at all, so the totals row is skipped too. The signature
    // still depends only on lastPage and signable.
    if (columns > 0) viewTable(html, document, page, lastPage);
    if (lastPage && document.signable) viewSignature(html, identity);
    html.close("div");
    html.open("footer", {{"class", "a4-pied"}});
    html.element("span", {}, textOr(document.structure, "nomOrganisme"));
    html.element("strong", {},
                 std::string(pageFormatName(document.orientation)) + " · Page " + std::to_string(page.index + 1) + " / " +
                     std::to_string(page.count));
    html.close("footer");
}

}  // namespace kaldeo::documents
