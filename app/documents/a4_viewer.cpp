/*
 * Holds the viewer's state transitions. openA4Viewer builds the first state from a document,
 * syncViewerDocument folds in each rebuilt document, and updateA4Viewer applies one message and
 * returns at most one request for the caller. After every message, and after every document change
 * that alters the state, layOut recomputes the zoom and frame size through fitViewer. Nothing is
 * fitted until a ViewerMeasuredMsg has stored the stage size. The busy flag and status are shared
 * with the caller, which ends an action through viewerIdle.
 */
#include "app/documents/a4_viewer.h"

#include <algorithm>

#include "core/overloaded.h"

namespace kaldeo::documents {

std::optional<ViewerOrientationMsg> ViewerOrientationMsg::decode(const Json& message, std::string_view) {
    // The payload argument is ignored. A missing or unknown "orientation" value matches neither
    // orientation and yields nullopt.
    const auto value = textAt(message, "orientation");
    for (Orientation orientation : {Orientation::Portrait, Orientation::Landscape})
        if (value == orientationValue(orientation)) return ViewerOrientationMsg{orientation};
    return std::nullopt;
}

void ViewerOrientationMsg::encodeInto(Json& message) const { message["orientation"] = std::string(orientationValue(orientation)); }

namespace {

// Runs the layout pass once the stage has been measured.
void layOut(A4Viewer& viewer) {
    // Until the first measurement there is no stage, so the zoom and frame keep their current
    // values (at first, 1 and the unscaled sheet size from openA4Viewer).
    if (!viewer.stage) return;
    ViewerFitInput input{.stageWidth = viewer.stage->width,
                         .stageHeight = viewer.stage->height,
                         .orientation = viewer.orientation,
                         .drawnHeight = viewer.drawnHeight,
                         .mode = viewer.fit,
                         .zoom = viewer.zoom};
    const ViewerFit fit = fitViewer(input);
    // fitViewer receives the current zoom and mode, and its zoom always replaces the viewer's.
    // Manual mode is how a zoom chosen with the buttons is passed back in.
    viewer.zoom = fit.zoom;
    viewer.frameWidth = fit.frameWidth;
    viewer.frameHeight = fit.frameHeight;
}

// Clamps the page to the last page after the page count shrinks. For example, page index 4 with 3
// pages becomes 2.
void keepPageInRange(A4Viewer& viewer) { viewer.page = std::min(viewer.page, viewerPageCountOf(viewer) - 1); }

ViewerOutcome request(ViewerRequest wanted) { return ViewerOutcome{std::move(wanted)}; }

}  // namespace

A4Viewer openA4Viewer(const A4Document& document) {
    A4Viewer viewer;
    viewer.orientation = document.orientation;
    viewer.title = document.titre;
    viewer.rowCount = document.lignes.size();
    // The frame starts at the unscaled sheet size for the document's orientation; the zoom, fit
    // and page keep their struct defaults.
    viewer.frameWidth = sheetWidthPx(document.orientation);
    viewer.frameHeight = sheetMinHeightPx(document.orientation);
    return viewer;
}

void syncViewerDocument(A4Viewer& viewer, const A4Document& document) {
    // Only a new orientation or title resets the page and the fit. A change in the row count alone
    // keeps the page, which is then clamped.
    const bool reshaped = document.orientation != viewer.orientation || document.titre != viewer.title;
    const bool changed = reshaped || document.lignes.size() != viewer.rowCount;
    if (!changed) return;
    if (reshaped) {
        viewer.page = 0;
        viewer.fit = FitMode::Width;
    }
    // A height measured on the other orientation's sheet no longer applies, so it is cleared until
    // the runtime measures the new sheet.
    if (document.orientation != viewer.orientation) viewer.drawnHeight = 0;  // measured on the other sheet
    viewer.orientation = document.orientation;
    viewer.title = document.titre;
    viewer.rowCount = document.lignes.size();
    keepPageInRange(viewer);
    // The page is clamped before layOut, so the fit uses the new orientation and the stored stage.
    layOut(viewer);
}

std::size_t viewerPageCountOf(const A4Viewer& viewer) {
    return viewerPageCount(viewer.rowCount, viewer.orientation);
}

std::string printingStatus(Orientation orientation) {
    return "Ouverture de la boîte d'impression A4 " + std::string(orientationShortName(orientation)) + "…";
}

std::string savingStatus(Orientation orientation) {
    return "Enregistrement du PDF A4 " + std::string(orientationShortName(orientation)) + "…";
}

void viewerBusy(A4Viewer& viewer, std::string status) {
    viewer.busy = true;
    viewer.status = std::move(status);
}

void viewerIdle(A4Viewer& viewer, std::string status) {
    viewer.busy = false;
    viewer.status = std::move(status);
}

ViewerOutcome updateA4Viewer(A4Viewer& viewer, ViewerMsg&& message) {
    ViewerOutcome outcome = std::visit(
        Overloaded{
            [&](ViewerCloseMsg&) { return request(CloseViewer{}); },
            [&](ViewerOrientationMsg& chosen) {
                // Choosing the orientation already shown produces no request.
                return chosen.orientation == viewer.orientation ? ViewerOutcome{} : request(ChooseOrientation{chosen.orientation});
            },
            [&](ViewerZoomOutMsg&) {
                // The zoom buttons switch to Manual so that the following layOut keeps the stepped
                // zoom instead of refitting it.
                viewer.fit = FitMode::Manual;
                viewer.zoom = zoomedOut(viewer.zoom);
                return ViewerOutcome{};
            },
            [&](ViewerZoomInMsg&) {
                viewer.fit = FitMode::Manual;
                viewer.zoom = zoomedIn(viewer.zoom);
                return ViewerOutcome{};
            },
            [&](ViewerFitWidthMsg&) {
                viewer.fit = FitMode::Width;
                return ViewerOutcome{};
            },
            [&](ViewerFitPageMsg&) {
                viewer.fit = FitMode::Page;
                return ViewerOutcome{};
            },
            [&](ViewerFullScreenMsg&) {
                viewer.fullScreen = !viewer.fullScreen;
                return ViewerOutcome{};
            },
            [&](ViewerPreviousPageMsg&) {
                // Previous stops at page 0, and Next below stops at the last page.
                if (viewer.page > 0) --viewer.page;
                return ViewerOutcome{};
            },
            [&](ViewerNextPageMsg&) {
                viewer.page = std::min(viewer.page + 1, viewerPageCountOf(viewer) - 1);
                return ViewerOutcome{};
            },
            [&](ViewerPrintMsg&) {
                // Print and save are ignored while busy. Otherwise busy and the status are set
                // before the request is returned, so the next redraw already disables the bottom
                // bar.
                if (viewer.busy) return ViewerOutcome{};
                viewerBusy(viewer, printingStatus(viewer.orientation));
                return request(PrintDocument{});
            },
            [&](ViewerSaveMsg&) {
                if (viewer.busy) return ViewerOutcome{};
                viewerBusy(viewer, savingStatus(viewer.orientation));
                return request(SavePdf{});
            },
            [&](ViewerShareMsg&) { return viewer.busy ? ViewerOutcome{} : request(SharePdf{}); },
            [&](ViewerOpenExternallyMsg&) { return viewer.busy ? ViewerOutcome{} : request(OpenExternally{}); },
            [&](ViewerMeasuredMsg& measured) {
                viewer.stage = StageSize{measured.width, measured.height};
                // A measurement without sheetHeight keeps the previously stored drawn height.
                if (measured.sheetHeight) viewer.drawnHeight = *measured.sheetHeight;
                return ViewerOutcome{};
            },
        },
        message);
    // layOut runs after every message, even those that change nothing, so a new measurement or fit
    // mode takes effect immediately.
    layOut(viewer);
    return outcome;
}

}  // namespace kaldeo::documents
