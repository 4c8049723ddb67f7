/*
 * Google Test checks of the A4 document viewer: page bounds, what resets or keeps the page and fit
 * when the document changes, zoom and fit modes, action requests and status, totals and signature
 * on the last page, HTML escaping, and decoding of viewer messages. Each test builds a register
 * with registerOf, drives the viewer with updateA4Viewer and syncViewerDocument, and inspects
 * state fields or the HTML from drawn. drawn also checks that every drawing has balanced markup.
 * tagOf pulls out one element's opening tag by test id, and an empty result means the element is
 * not drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/documents/a4_viewer.h"
#include "core/organisation_profile.h"
#include "tests/app/html_balance.h"

namespace kaldeo::documents {
namespace {

// A register of `rows` rows with a totals row, signable.
A4Document registerOf(std::size_t rows, Orientation orientation = Orientation::Portrait) {
    // The place in the signature line is not set here; it comes from mergeOrganisationProfile,
    // which is given only the organisation's name and the signatory.
    A4Document document;
    document.titre = "État — Ventes comptoir";
    document.dateDocument = "14/09/2026";
    document.structure = mergeOrganisationProfile(Json{{"nomOrganisme", "Librairie du Plateau"}, {"signataireNom", "Awa Diallo"}});
    document.entetes = {"N° facture", "Client", "Montant"};
    for (std::size_t i = 1; i <= rows; ++i) document.lignes.push_back({"F-" + std::to_string(i), "Client " + std::to_string(i), "1 000 FCFA"});
    // The totals text is fixed and does not depend on `rows`, apart from the count in its first
    // cell.
    document.ligneTotaux = {"TOTAL (" + std::to_string(rows) + ")", "", "40 000 FCFA"};
    document.signable = true;
    document.typeDocument = DocumentKind::Liste;
    document.orientation = orientation;
    return document;
}

// Every drawing must come out with balanced tags, checked before the HTML is handed back.
std::string drawn(const A4Viewer& viewer, const A4Document& document, const ViewerControls& controls = {}) {
    ui::Html html;
    viewA4Viewer(html, viewer, document, controls);
    EXPECT_EQ(::kaldeo::testing::htmlBalanceFault(html.str()), "");
    return html.take();
}

// The opening tag of the element with this test id.
std::string tagOf(const std::string& html, const std::string& testId) {
    // Returns the text from the '<' before the test id through the next '>', or empty when the
    // test id is absent.
    const std::size_t at = html.find("data-testid=\"" + testId + "\"");
    if (at == std::string::npos) return {};
    const std::size_t start = html.rfind('<', at);
    return html.substr(start, html.find('>', at) - start + 1);
}

TEST(A4Viewer, PagesStayWithinTheDocument) {
    const A4Document document = registerOf(40);
    A4Viewer viewer = openA4Viewer(document);
    // With 40 rows in portrait there are 3 pages, with 16 rows on the first.
    ASSERT_EQ(viewerPageCountOf(viewer), 3u);

    // "Previous" on the first page keeps page 0 and draws that button disabled.
    updateA4Viewer(viewer, ViewerPreviousPageMsg{});
    EXPECT_EQ(viewer.page, 0u);
    std::string html = drawn(viewer, document);
    EXPECT_NE(tagOf(html, "doc-page-prec").find(" disabled"), std::string::npos);
    EXPECT_EQ(tagOf(html, "doc-page-suiv").find(" disabled"), std::string::npos);

    // Five "next" presses from page 0 stop at index 2, the last of 3 pages.
    for (int i = 0; i < 5; ++i) updateA4Viewer(viewer, ViewerNextPageMsg{});
    EXPECT_EQ(viewer.page, 2u);
    html = drawn(viewer, document);
    EXPECT_NE(html.find("Page 3 / 3</span>"), std::string::npos);
    EXPECT_EQ(tagOf(html, "doc-page-prec").find(" disabled"), std::string::npos);
    EXPECT_NE(tagOf(html, "doc-page-suiv").find(" disabled"), std::string::npos);

    // Fewer rows: the page comes back within the new count, keeping the fit.
    updateA4Viewer(viewer, ViewerZoomInMsg{});
    // 20 rows leave index 2 out of range; the page is brought back to 1, and the manual fit set by
    // the zoom survives the sync.
    syncViewerDocument(viewer, registerOf(20));
    EXPECT_EQ(viewer.page, 1u);
    EXPECT_EQ(viewer.fit, FitMode::Manual);
}

TEST(A4Viewer, AnotherOrientationOrTitleReturnsToPageOneFittedToTheWidth) {
    A4Document document = registerOf(40);
    A4Viewer viewer = openA4Viewer(document);
    updateA4Viewer(viewer, ViewerMeasuredMsg{.width = 1000, .height = 700});
    updateA4Viewer(viewer, ViewerNextPageMsg{});
    updateA4Viewer(viewer, ViewerFitPageMsg{});
    // Syncing with the same document keeps page 1.
    syncViewerDocument(viewer, document);
    EXPECT_EQ(viewer.page, 1u);

    // Choosing an orientation only requests it; the page changes once the caller syncs the redrawn
    // document.
    const ViewerOutcome chosen = updateA4Viewer(viewer, ViewerOrientationMsg{Orientation::Landscape});
    ASSERT_TRUE(chosen.request && std::holds_alternative<ChooseOrientation>(*chosen.request));
    EXPECT_EQ(std::get<ChooseOrientation>(*chosen.request).orientation, Orientation::Landscape);
    EXPECT_EQ(viewer.page, 1u) << "the caller redraws the document in the new orientation";

    document.orientation = Orientation::Landscape;
    syncViewerDocument(viewer, document);
    EXPECT_EQ(viewer.page, 0u);
    EXPECT_EQ(viewer.fit, FitMode::Width);
    // With a measured width of 1000, the landscape sheet 1123 wide fits at (1000 − 20) / 1123 =
    // 0.8727.
    EXPECT_NEAR(viewer.zoom, 0.8727, 1e-9);  // (1000 − 20) / 1123
    EXPECT_EQ(viewerPageCountOf(viewer), 4u);
    EXPECT_NE(tagOf(drawn(viewer, document), "orientation-apercu-landscape").find("aria-pressed=\"true\""), std::string::npos);

    updateA4Viewer(viewer, ViewerNextPageMsg{});
    updateA4Viewer(viewer, ViewerZoomOutMsg{});
    // A new title also resets the page to 0 and the fit to width, undoing the "next" and the zoom.
    document.titre = "Ventes — Sélection";
    syncViewerDocument(viewer, document);
    EXPECT_EQ(viewer.page, 0u);
    EXPECT_EQ(viewer.fit, FitMode::Width);
}

TEST(A4Viewer, ZoomButtonsSwitchToManualAndTheFitButtonsBack) {
    const A4Document document = registerOf(3);
    A4Viewer viewer = openA4Viewer(document);
    EXPECT_EQ(viewer.frameWidth, 794);
    // Width 390 fits the 794-wide sheet at (390 − 20) / 794, 0.466 as rounded; the frame is 371
    // wide.
    updateA4Viewer(viewer, ViewerMeasuredMsg{.width = 390, .height = 560, .sheetHeight = 1123});
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.466);
    EXPECT_EQ(viewer.frameWidth, 371);

    // Zoom in goes from 0.466 to 0.586 and switches to manual, so a later measurement leaves the
    // zoom alone.
    updateA4Viewer(viewer, ViewerZoomInMsg{});
    EXPECT_EQ(viewer.fit, FitMode::Manual);
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.586);
    updateA4Viewer(viewer, ViewerMeasuredMsg{.width = 700, .height = 560, .sheetHeight = 1123});
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.586) << "a manual zoom does not follow the stage";
    // At 0.586 the sheet is 794 × 0.586 ≈ 465.3 wide; the frame is 466.
    EXPECT_EQ(viewer.frameWidth, 466);
    std::string html = drawn(viewer, document);
    // The zoom is shown as a whole percentage: 0.586 reads as 59 %.
    EXPECT_NE(html.find(">59 %</span>"), std::string::npos);
    EXPECT_NE(html.find("transform:scale(0.586)"), std::string::npos);
    EXPECT_NE(tagOf(html, "doc-zoom-fit").find("aria-pressed=\"false\""), std::string::npos);

    updateA4Viewer(viewer, ViewerFitWidthMsg{});
    EXPECT_EQ(viewer.fit, FitMode::Width);
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.8564);  // (700 − 20) / 794
    updateA4Viewer(viewer, ViewerFitPageMsg{});
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.4809);  // (560 − 20) / 1123
    // Zoom out from the page fit of 0.4809 gives 0.361 and switches back to manual.
    updateA4Viewer(viewer, ViewerZoomOutMsg{});
    EXPECT_EQ(viewer.fit, FitMode::Manual);
    EXPECT_DOUBLE_EQ(viewer.zoom, 0.361);
}

TEST(A4Viewer, ActionsAreRequestsWithTheViewersStatus) {
    const A4Document document = registerOf(3, Orientation::Landscape);
    A4Viewer viewer = openA4Viewer(document);

    const ViewerOutcome print = updateA4Viewer(viewer, ViewerPrintMsg{});
    ASSERT_TRUE(print.request && std::holds_alternative<PrintDocument>(*print.request));
    EXPECT_EQ(viewer.status, "Ouverture de la boîte d'impression A4 Paysage…");
    // While an action is pending, a second one yields no request.
    EXPECT_FALSE(updateA4Viewer(viewer, ViewerSaveMsg{}).request) << "one action at a time";
    // The status passed in the controls is not shown while the viewer's own status is pending.
    std::string html = drawn(viewer, document, {.status = "Message du module"});
    EXPECT_NE(html.find("aria-live=\"polite\" data-testid=\"apercu-statut\">Ouverture de la boîte"), std::string::npos);
    EXPECT_NE(tagOf(html, "apercu-telecharger-pdf").find(" disabled"), std::string::npos);

    // Once idle, the viewer shows the status given by the controls.
    viewerIdle(viewer);
    html = drawn(viewer, document, {.status = "Fichier enregistré dans : /tmp/a.pdf (Paysage (A4 horizontal))"});
    EXPECT_NE(html.find(">Fichier enregistré dans : /tmp/a.pdf (Paysage (A4 horizontal))</p>"), std::string::npos);
    // The share and open-externally buttons are drawn only when the controls ask for them.
    EXPECT_EQ(tagOf(html, "apercu-partager"), "");
    EXPECT_EQ(tagOf(html, "apercu-ouvrir-externe"), "");

    const ViewerOutcome save = updateA4Viewer(viewer, ViewerSaveMsg{});
    ASSERT_TRUE(save.request && std::holds_alternative<SavePdf>(*save.request));
    EXPECT_EQ(viewer.status, "Enregistrement du PDF A4 Paysage…");
    // viewerIdle can carry its own status, which is then shown even without one in the controls.
    viewerIdle(viewer, "Fichier prêt à partager : /tmp/b.pdf");
    html = drawn(viewer, document, {.share = true, .openExternally = true});
    EXPECT_NE(html.find(">Fichier prêt à partager : /tmp/b.pdf</p>"), std::string::npos);
    EXPECT_NE(tagOf(html, "apercu-partager"), "");
    EXPECT_NE(tagOf(html, "apercu-ouvrir-externe").find("title=\"Ouvrir dans une application PDF externe (facultatif)\""), std::string::npos);

    const ViewerOutcome share = updateA4Viewer(viewer, ViewerShareMsg{});
    EXPECT_TRUE(share.request && std::holds_alternative<SharePdf>(*share.request));
    const ViewerOutcome close = updateA4Viewer(viewer, ViewerCloseMsg{});
    EXPECT_TRUE(close.request && std::holds_alternative<CloseViewer>(*close.request));
}

TEST(A4Viewer, OnlyTheLastPageCarriesTheTotalsAndTheSignature) {
    A4Document document = registerOf(40);
    document.titre = "Ventes <script>alert(1)</script>";
    // Row 34 (F-34) lands on the last page, where its escaped text is checked.
    document.lignes[33][1] = "<script>x()</script> & Cie";
    A4Viewer viewer = openA4Viewer(document);

    const std::string first = drawn(viewer, document);
    // The first page holds F-1 to F-16 and carries neither the totals nor the signature.
    EXPECT_EQ(first.find("a4-ligne-totaux"), std::string::npos);
    EXPECT_EQ(first.find("Signature et cachet"), std::string::npos);
    EXPECT_NE(first.find(">F-16</td>"), std::string::npos);
    EXPECT_EQ(first.find(">F-17</td>"), std::string::npos);
    EXPECT_NE(first.find("A4 Portrait · Page 1 / 3"), std::string::npos);

    for (int i = 0; i < 2; ++i) updateA4Viewer(viewer, ViewerNextPageMsg{});
    const std::string last = drawn(viewer, document);
    EXPECT_NE(last.find("<tr class=\"a4-ligne-totaux\"><td class=\"a4-gauche a4-milieu a4-normal\">TOTAL (40)</td>"), std::string::npos);
    EXPECT_NE(last.find(">Fait à Brazzaville, le 14/09/2026</div>"), std::string::npos);
    EXPECT_NE(last.find(">Signature et cachet</div>"), std::string::npos);
    EXPECT_NE(last.find(">Awa Diallo</div>"), std::string::npos);
    EXPECT_NE(last.find(">F-33</td>"), std::string::npos);
    EXPECT_NE(last.find("A4 Portrait · Page 3 / 3"), std::string::npos);

    // No raw script tag is left anywhere: the title and the cells are escaped. The h2 title is
    // also upper-cased, with its escapes applied after the case change.
    EXPECT_EQ(last.find("<script"), std::string::npos);
    EXPECT_NE(last.find(">&lt;script&gt;x()&lt;/script&gt; &amp; Cie</td>"), std::string::npos);
    EXPECT_NE(last.find(">VENTES &lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt;</h2>"), std::string::npos);
    EXPECT_NE(last.find("aria-label=\"Visualiseur PDF A4 : Ventes &lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos);
}

TEST(A4Viewer, MessagesReadWhatTheViewAndTheRuntimeWrite) {
    // A message encoded as the view writes it must decode back to the same orientation.
    const auto orientation = ui::decodeMessage<ViewerOrientationMsg>(ui::encodeMessage(ViewerOrientationMsg{Orientation::Landscape}), {});
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->orientation, Orientation::Landscape);
    // An orientation outside the known values is rejected.
    EXPECT_FALSE(ui::decodeMessage<ViewerOrientationMsg>(Json{{"type", "viewerOrientation"}, {"orientation", "carre"}}, {}));

    const auto measured = ui::decodeMessage<ViewerMeasuredMsg>(
        Json{{"type", "viewerMeasured"}, {"largeur", 390}, {"hauteur", 612}, {"hauteurMesuree", 1180}}, {});
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->width, 390);
    EXPECT_EQ(measured->sheetHeight, 1180);
    // A negative width is rejected.
    EXPECT_FALSE(ui::decodeMessage<ViewerMeasuredMsg>(Json{{"type", "viewerMeasured"}, {"largeur", -1}, {"hauteur", 612}}, {}));
}

}  // namespace
}  // namespace kaldeo::documents
