/*
 * Renders the viewer as an HTML modal: a veil holding the header bar, tool bar, stage and bottom
 * bar, in that order, all drawn from the A4Viewer state and the current document. Buttons carry
 * encoded viewer messages through ui::onClick or ui::messageText, and these come back to
 * updateA4Viewer. The stage carries ui::onResize, which delivers the ViewerMeasuredMsg sizes that
 * the layout pass needs. The sheet is drawn by viewA4Sheet at its natural size and scaled with a
 * CSS transform by the viewer's zoom, inside a frame of frameWidth by frameHeight pixels.
 */
#include <cmath>
#include <string>

#include "app/documents/a4_sheet_view.h"
#include "app/documents/a4_viewer.h"

namespace kaldeo::documents {

using ui::Html;

namespace {

// A zoom factor for a CSS transform: at most four decimals, no trailing zeros.
std::string cssFactor(double value) {
    // Rounds to ten-thousandths and places the decimal point by hand. For example, 1.25 gives
    // "12500", then "1.2500", then "1.25". A value of 0.5 gives "5000", padded to "05000", then
    // "0.5000", then "0.5". A value of 1 ends as "1".
    std::string text = std::to_string(std::lround(value * 10000));
    while (text.size() < 5) text.insert(0, "0");
    text.insert(text.size() - 4, ".");
    while (text.back() == '0') text.pop_back();
    // Once the zeros are trimmed, a whole number would end in a bare point, which is removed here.
    if (text.back() == '.') text.pop_back();
    return text;
}

// A tool bar button that shows whether its mode is on.
void toggleButton(Html& html, std::string_view testId, std::string_view label, bool active, std::string onClick,
                  std::string_view tooltip = {}) {
    // An active button gets the extra "actif" class and aria-pressed "true". The title attribute
    // is added only when a tooltip is given.
    html.element("button",
                 {{"type", "button"},
                  {"class", active ? "bouton bouton-secondaire bouton-petit actif" : "bouton bouton-secondaire bouton-petit"},
                  {"aria-pressed", active ? "true" : "false"},
                  ui::attrIf(!tooltip.empty(), "title", std::string(tooltip)),
                  ui::testId(std::string(testId)),
                  {"data-on-click", std::move(onClick)}},
                 label);
}

void viewHeaderBar(Html& html, const A4Document& document) {
    html.open("div", {{"class", "visualiseur-entete no-print"}});
    // Both Retour and Fermer send the same ViewerCloseMsg.
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, {"aria-label", "Retour à l'écran précédent"},
                         ui::testId("doc-btn-retour"), ui::onClick(ViewerCloseMsg{})});
    html.icon("chevron-gauche", 16).element("span", {}, "Retour");
    html.close("button");
    html.element("h2", {{"class", "visualiseur-titre"}, {"title", document.titre}}, document.titre);
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, {"aria-label", "Fermer le visualiseur documentaire"},
                         ui::testId("fermer-apercu"), ui::onClick(ViewerCloseMsg{})});
    html.icon("fermer", 16).element("span", {}, "Fermer");
    html.close("button");
    html.close("div");
}

void viewToolBar(Html& html, const A4Viewer& viewer) {
    // The page count is computed once and used both for the indicator and to disable the Next
    // button.
    const std::size_t pages = viewerPageCountOf(viewer);
    html.open("div", {{"class", "visualiseur-outils no-print"}, ui::testId("barre-doc-zoom")});

    html.open("div", {{"class", "groupe-outils"}, {"role", "group"}, {"aria-labelledby", "orientation-apercu-libelle"}});
    html.element("span", {{"id", "orientation-apercu-libelle"}, {"class", "groupe-outils-libelle"}}, "Orientation A4");
    // Each orientation button sends its own ViewerOrientationMsg, and the one matching the
    // viewer's orientation is shown as pressed.
    for (Orientation orientation : {Orientation::Portrait, Orientation::Landscape})
        toggleButton(html, "orientation-apercu-" + std::string(orientationValue(orientation)), orientationShortName(orientation),
                     viewer.orientation == orientation, ui::messageText(ViewerOrientationMsg{orientation}));
    html.close("div");

    html.open("div", {{"class", "groupe-outils"}, {"role", "group"}, {"aria-label", "Zoom"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit bouton-zoom"}, {"aria-label", "Zoom arrière"},
                            ui::testId("doc-zoom-moins"), ui::onClick(ViewerZoomOutMsg{})},
                 "−");
    html.element("span", {{"class", "zoom-pct"}, ui::testId("doc-zoom-pct")}, zoomPercentText(viewer.zoom));
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit bouton-zoom"}, {"aria-label", "Zoom avant"},
                            ui::testId("doc-zoom-plus"), ui::onClick(ViewerZoomInMsg{})},
                 "+");
    toggleButton(html, "doc-zoom-fit", "Largeur", viewer.fit == FitMode::Width, ui::messageText(ViewerFitWidthMsg{}), "Ajuster à la largeur");
    toggleButton(html, "doc-zoom-page", "Page", viewer.fit == FitMode::Page, ui::messageText(ViewerFitPageMsg{}), "Ajuster à la page entière");
    // The full-screen button's label switches to "Réduire" while full screen is on.
    toggleButton(html, "doc-plein-ecran", viewer.fullScreen ? "Réduire" : "Plein écran", viewer.fullScreen,
                 ui::messageText(ViewerFullScreenMsg{}));
    html.close("div");

    html.open("div", {{"class", "groupe-outils"}, {"role", "group"}, {"aria-label", "Pages"}});
    // Previous is disabled on the first page, and Next when page + 1 reaches the count. For
    // example, page index 2 of 3 pages gives 3 ≥ 3, so Next is disabled.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("doc-page-prec"),
                            ui::attrIf(viewer.page == 0, "disabled"), ui::onClick(ViewerPreviousPageMsg{})},
                 "Préc.");
    html.element("span", {{"class", "page-ind"}, ui::testId("doc-page-ind")},
                 "Page " + std::to_string(viewer.page + 1) + " / " + std::to_string(pages));
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("doc-page-suiv"),
                            ui::attrIf(viewer.page + 1 >= pages, "disabled"), ui::onClick(ViewerNextPageMsg{})},
                 "Suiv.");
    html.close("div");

    html.close("div");
}

// The sheet at its natural size, scaled from its top-left corner inside a frame of the scaled size.
void viewStage(Html& html, const A4Viewer& viewer, const A4Document& document, const ViewerControls& controls) {
    const std::string orientationClass = viewer.orientation == Orientation::Landscape ? " feuille-paysage" : " feuille-portrait";
    // The onResize message on the stage is how the runtime reports the stage and sheet sizes back
    // to updateA4Viewer.
    html.open("div", {{"class", "visualiseur-scene"}, ui::onResize(ViewerMeasuredMsg{})});
    // A fitted frame can come out a pixel larger than the stage (the zoom is rounded to four
    // decimals, the frame up to whole pixels): the stage's box holds it, so that no scroll bar
    // appears for that pixel.
    const char* frameClass = viewer.fit == FitMode::Width  ? "visualiseur-cadre cadre-largeur"
                             : viewer.fit == FitMode::Page ? "visualiseur-cadre cadre-page"
                                                           : "visualiseur-cadre";
    // A CSS transform does not change the sheet's layout box, so this frame, sized from frameWidth
    // and frameHeight, is what gives the scaled sheet its room on screen.
    html.open("div", {{"class", frameClass},
                      {"style", "width:" + std::to_string(viewer.frameWidth) + "px;height:" + std::to_string(viewer.frameHeight) + "px"}});
    html.open("div", {{"class", "feuille-a4" + orientationClass},
                      {"style", "transform:scale(" + cssFactor(viewer.zoom) + ")"},
                      {"data-mesure-hauteur", ""},
                      ui::testId("apercu-feuille-a4")});
    // The sheet receives the viewer's page and the page count, both computed from the same
    // rowCount, and the caller's today for undated documents.
    viewA4Sheet(html, document, SheetPage{viewer.page, viewerPageCountOf(viewer), controls.today});
    html.close("div");
    html.close("div");
    html.close("div");
}

void viewBottomBar(Html& html, const A4Viewer& viewer, const ViewerControls& controls) {
    // The viewer's own status takes precedence over the caller's. When both are empty, no status
    // paragraph is drawn.
    const std::string_view status = !viewer.status.empty() ? std::string_view(viewer.status) : controls.status;
    html.open("div", {{"class", "visualiseur-pied no-print"}, ui::testId("barre-doc-inferieure")});
    if (!status.empty()) html.element("p", {{"class", "visualiseur-statut"}, {"role", "status"}, {"aria-live", "polite"}, ui::testId("apercu-statut")}, status);
    html.open("div", {{"class", "visualiseur-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("apercu-imprimer"),
                            ui::attrIf(viewer.busy, "disabled"), ui::onClick(ViewerPrintMsg{})},
                 "Imprimer");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("apercu-telecharger-pdf"),
                         ui::attrIf(viewer.busy, "disabled"), ui::onClick(ViewerSaveMsg{})});
    html.icon("exporter", 16).element("span", {}, "Enregistrer PDF");
    html.close("button");
    // The Partager and Externe buttons appear only when the caller offers those actions, and like
    // the others they are disabled while busy.
    if (controls.share)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("apercu-partager"),
                                ui::attrIf(viewer.busy, "disabled"), ui::onClick(ViewerShareMsg{})},
                     "Partager");
    if (controls.openExternally)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("apercu-ouvrir-externe"),
                                {"title", "Ouvrir dans une application PDF externe (facultatif)"}, ui::attrIf(viewer.busy, "disabled"),
                                ui::onClick(ViewerOpenExternallyMsg{})},
                     "Externe");
    html.close("div");
    html.close("div");
}

}  // namespace

void viewA4Viewer(Html& html, const A4Viewer& viewer, const A4Document& document, const ViewerControls& controls) {
    // The veil wraps the dialog, and the full-screen state only switches the dialog's class.
    html.open("div", {{"class", "voile-modal voile-visualiseur"}});
    // The dialog takes the focus when it opens (the runtime focuses [autofocus] unless the focus is
    // already inside it).
    html.open("div", {{"class", viewer.fullScreen ? "visualiseur-a4 plein-ecran" : "visualiseur-a4"},
                      {"role", "dialog"},
                      {"aria-modal", "true"},
                      {"aria-label", "Visualiseur PDF A4 : " + document.titre},
                      {"tabindex", "-1"},
                      {"autofocus", ""},
                      ui::testId("visualiseur-a4-interne"),
                      {"data-pdf-source", "a4-proportionnel"}});
    // The bars are emitted in reading order; each helper closes every element it opens.
    viewHeaderBar(html, document);
    viewToolBar(html, viewer);
    viewStage(html, viewer, document, controls);
    viewBottomBar(html, viewer, controls);
    html.close("div");
    html.close("div");
}

}  // namespace kaldeo::documents
