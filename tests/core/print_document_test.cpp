/*
 * Tests that printDocument turns an A4Document into a complete HTML page ready to print. Every
 * inserted text must come out HTML-escaped. The @page rule, the table font size and the footer
 * follow the orientation. Each cell combines column, header and per-cell alignment with a padding
 * chosen by density, and the signature block appears only for signable documents. Each test starts
 * from register_ and changes only the fields it checks, so a new default there shifts every
 * expectation.
 */
#include <gtest/gtest.h>

#include "core/documents/print_document.h"
#include "core/organisation_profile.h"

using namespace kaldeo;

namespace {

// Builds a signable two-column register with two lines and a totals row on the default
// organisation profile; tests overwrite single fields of the copy it returns.
A4Document register_(Orientation orientation) {
    A4Document document;
    document.titre = "État — Caisse";
    document.dateDocument = "05/03/2027";
    document.structure = defaultOrganisationProfile();
    document.orientation = orientation;
    document.signable = true;
    document.entetes = {"N° pièce", "Entrée caisse"};
    document.lignes = {{"CAI-1", "1 000 FCFA"}, {"CAI-2", "500 FCFA"}};
    document.ligneTotaux = {"TOTAL (2)", "1 500 FCFA"};
    return document;
}

// Each search restarts one character after the previous match, so overlapping matches are each
// counted.
std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(PrintDocument, EscapesEveryInsertedText) {
    A4Document document = register_(Orientation::Portrait);
    document.titre = "<script>alert(1)</script> & \"co\"";
    document.lignes[0][0] = "<script>x()</script>";
    document.structure["nomOrganisme"] = "A&B <b>";
    document.structure["afficherLogo"] = true;
    // The logo URL carries a quote and a script tag, which the last check expects escaped inside
    // the src attribute.
    document.structure["logoDataUrl"] = "data:image/png;base64,iVBORw0KGgoAAAAN\"><script>y()</script>";
    const std::string html = printDocument(document);
    // One search for "<script" over the whole page shows that none of the four inserted texts
    // reached it unescaped.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<title>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;co&quot;</title>"), std::string::npos);
    // The h1 shows the title upper-cased but keeps lower-case entity names, so upper-casing comes
    // before escaping; escaping first would give &LT; instead of &lt;.
    EXPECT_NE(html.find("<h1>&lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt; &amp; &quot;CO&quot;</h1>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;x()&lt;/script&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("A&amp;B &lt;b&gt;"), std::string::npos);
    EXPECT_NE(html.find("src=\"data:image/png;base64,iVBORw0KGgoAAAAN&quot;&gt;&lt;script&gt;y()&lt;/script&gt;\""), std::string::npos);
}

TEST(PrintDocument, PageRuleFollowsTheOrientation) {
    // Portrait pages get 12mm margins and 12px table text, landscape pages 10mm and 11px; the
    // footer names the orientation in French.
    struct Case { Orientation orientation; const char* page; const char* tableSize; const char* closing; };
    const Case cases[] = {
        {Orientation::Portrait, "@page { size: A4 portrait; margin: 12mm; }", "<table style=\"font-size:12px\">", "A4 Portrait · Page 1 / 1"},
        {Orientation::Landscape, "@page { size: A4 landscape; margin: 10mm; }", "<table style=\"font-size:11px\">", "A4 Paysage · Page 1 / 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string html = printDocument(register_(c.orientation));
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">"));
        EXPECT_NE(html.find(c.page), std::string::npos);
        EXPECT_NE(html.find(c.tableSize), std::string::npos);
        EXPECT_NE(html.find("print-color-adjust: exact"), std::string::npos);
        EXPECT_NE(html.find("thead { display: table-header-group; }"), std::string::npos);
        // The page count appears exactly once, in the footer, whatever the orientation.
        EXPECT_EQ(occurrences(html, "Page 1 / 1"), 1u);
        // The signature block must come before the footer, and the page must end right after the
        // footer's closing tags.
        EXPECT_LT(html.find("Signature et cachet"), html.find(c.closing));
        EXPECT_TRUE(html.ends_with(std::string(c.closing) + "</span></footer>\n</body>\n</html>\n"));
    }
}

TEST(PrintDocument, CellsTakeTheirOwnAlignmentAndSpacing) {
    A4Document document = register_(Orientation::Portrait);
    // Compact density sets the fallback padding 6px 9px for every cell without a density of its
    // own.
    document.densiteTableau = Density::Compact;
    document.alignements = {HorizontalAlignment::Center, HorizontalAlignment::Right};
    // Only the first header is overridden (left, top, Confort padding 14px 16px); the second falls
    // back to its column's right alignment, middle and compact padding.
    document.alignementsEntetes = {CellAlignment{HorizontalAlignment::Left, VerticalAlignment::Top, Density::Confort}};
    // Row 0, column 1 has no horizontal value, so it keeps the column's right alignment, but moves
    // to bottom with Normal padding 10px 12px; the empty CellAlignment on column 0 changes
    // nothing.
    document.alignementsCellules = {{CellAlignment{}, CellAlignment{std::nullopt, VerticalAlignment::Bottom, Density::Normal}}};
    const std::string html = printDocument(document);
    // The second data row gets the class paire and the totals row totaux; both follow the column
    // alignments, not the first row's overrides.
    const char* const expected[] = {
        "<th style=\"text-align:left;vertical-align:top;padding:14px 16px\">N° pièce</th>",
        "<th style=\"text-align:right;vertical-align:middle;padding:6px 9px\">Entrée caisse</th>",
        "<tr><td style=\"text-align:center;vertical-align:middle;padding:6px 9px\">CAI-1</td>"
        "<td style=\"text-align:right;vertical-align:bottom;padding:10px 12px\">1 000 FCFA</td></tr>",
        "<tr class=\"paire\"><td style=\"text-align:center;vertical-align:middle;padding:6px 9px\">CAI-2</td>",
        "<tr class=\"totaux\"><td style=\"text-align:center;vertical-align:middle;padding:6px 9px\">TOTAL (2)</td>",
    };
    for (const char* part : expected) EXPECT_NE(html.find(part), std::string::npos) << part;
}

TEST(PrintDocument, SignatureBlockOnlyForSignableDocuments) {
    A4Document document = register_(Orientation::Portrait);
    // The right-hand mentions keep their newline, and the page is expected to add "Date :" with
    // the document date as a last line, which the pre-line style shows on its own line.
    document.structure = mergeOrganisationProfile(Json{{"villeSignature", "Pointe-Noire"},
                                                       {"signataireTitre", ""},
                                                       {"signataireNom", "Alain Mbemba"},
                                                       {"apposerCachet", true},
                                                       {"cachetDataUrl", "data:image/jpeg;base64,/9j/4AAQSkZJRg=="},
                                                       {"mentionsDroite", "Ligne 1\nLigne 2"}});
    std::string html = printDocument(document);
    EXPECT_NE(html.find("<div class=\"mentions\">Ligne 1\nLigne 2\nDate : 05/03/2027</div>"), std::string::npos);
    EXPECT_NE(html.find("white-space: pre-line"), std::string::npos);
    EXPECT_NE(html.find("Fait à Pointe-Noire, le 05/03/2027"), std::string::npos);
    EXPECT_NE(html.find("<img class=\"visuel-cachet\" src=\"data:image/jpeg;base64,/9j/4AAQSkZJRg==\" alt=\"Cachet\">"), std::string::npos);
    EXPECT_NE(html.find("Signature importée"), std::string::npos);
    EXPECT_NE(html.find("<div class=\"signataire\">Alain Mbemba</div>"), std::string::npos);

    // Once signable is off, the signature block and the place-and-date line are gone, but the
    // footer is still written once.
    document.signable = false;
    html = printDocument(document);
    EXPECT_EQ(html.find("class=\"signature\""), std::string::npos);
    EXPECT_EQ(html.find("Fait à"), std::string::npos);
    EXPECT_EQ(occurrences(html, "A4 Portrait · Page 1 / 1"), 1u);
}
