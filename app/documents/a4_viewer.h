#pragma once
// The on-screen A4 viewer: an A4Document drawn as a true-to-scale sheet in a modal dialog, with
// zoom, fit, full screen and screen pages, or the real PDF pages when the host renders them. The
// viewer decides nothing about the document itself: orientation, printing, saving, opening
// elsewhere, sharing and closing are requests its caller performs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/documents/a4_viewer_msg.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/documents/a4_document.h"
#include "core/documents/viewer_layout.h"

namespace kaldeo::documents {

struct StageSize {
    int width = 0;
    int height = 0;
};

struct A4Viewer {
    double zoom = 1;
    FitMode fit = FitMode::Width;
    bool fullScreen = false;
    std::size_t page = 0;
    int frameWidth = 794;  // the scaled sheet's box
    int frameHeight = 1123;
    std::string status;  // the viewer's own, shown before the caller's
    bool busy = false;   // an action runs: the actions wait for it
    std::optional<StageSize> stage;  // unknown until the runtime first measures it
    int drawnHeight = 0;             // natural height of the HTML sheet as last measured

    // The document last seen, whose orientation and title reset the page and the fit when they
    // change, and whose row count gives the screen pages.
    Orientation orientation = Orientation::Portrait;
    std::string title;
    std::size_t rowCount = 0;
};

// Opens on page 1, fit to the width, at 100 %, not full screen.
A4Viewer openA4Viewer(const A4Document& document);

// The caller rebuilds its document on every redraw and passes it here first. A new orientation or
// title returns to page 1 and to fit-to-width.
void syncViewerDocument(A4Viewer& viewer, const A4Document& document);

std::size_t viewerPageCountOf(const A4Viewer& viewer);

// What the caller is asked to do after a message.
struct CloseViewer {};
struct PrintDocument {};
struct SavePdf {};
struct SharePdf {};
struct OpenExternally {};
struct ChooseOrientation {
    Orientation orientation;
};
using ViewerRequest = std::variant<CloseViewer, PrintDocument, SavePdf, SharePdf, OpenExternally, ChooseOrientation>;

struct ViewerOutcome {
    std::optional<ViewerRequest> request;
};

// Printing and saving make the viewer busy with their status ("Ouverture de la boîte d'impression
// A4 Portrait…", "Enregistrement du PDF A4 Portrait…") before they are asked for; the caller calls
// viewerIdle once the action has ended. Sharing leaves the status to the caller.
ViewerOutcome updateA4Viewer(A4Viewer& viewer, ViewerMsg&& message);

// The caller's side of an action: busy with a status while it runs (sharing a PDF:
// sharePreparingStatus), then idle, with the result's message as status when it has one to show.
void viewerBusy(A4Viewer& viewer, std::string status);
void viewerIdle(A4Viewer& viewer, std::string status = {});

inline constexpr std::string_view sharePreparingStatus = "Préparation du partage PDF…";
std::string printingStatus(Orientation orientation);
std::string savingStatus(Orientation orientation);

// What the caller offers around the viewer.
struct ViewerControls {
    bool share = false;           // "Partager": a share action or a PDF producer
    bool openExternally = false;  // "Externe"
    std::string_view status;      // the caller's message, shown when the viewer has none of its own
    std::string_view today;       // JJ/MM/AAAA, printed when the document has no date
};

void viewA4Viewer(ui::Html& html, const A4Viewer& viewer, const A4Document& document, const ViewerControls& controls);

}  // namespace kaldeo::documents
