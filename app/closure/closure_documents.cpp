/*
 * Turns a closed day's figures into the report's effects. The A4 document is built from the
 * figures, the profile and the panel's orientation, then handed to the bridge to print, or
 * rendered and saved as a PDF; the figures can also be saved as CSV. Every action does nothing
 * until reportReady holds. The bridge outcomes that come back are turned into the panel's message,
 * and an open viewer is taken out of its waiting state. A PDF save goes through ui::PdfRender,
 * which carries the save call to perform once the layout is rendered.
 */
#include "app/closure/closure_documents.h"

#include "core/base64.h"
#include "core/closure/closure_report.h"
#include "core/documents/document_files.h"
#include "core/documents/pdf_layout.h"
#include "core/documents/print_document.h"

namespace kaldeo::closure {

namespace {

// The panel's message, and the viewer's once it waited for the action that ended.
void ended(ClosurePanel& panel, std::string message, bool isError) {
    // The message is written in every case; viewerIdle runs only when a viewer is open.
    if (panel.viewer) documents::viewerIdle(*panel.viewer);
    panel.message = {std::move(message), isError};
}

// Figures read for a date are not enough: closed is set only by a confirmed closure, so a preview
// of an open day cannot be printed or exported.
bool reportReady(const ClosurePanel& panel) { return panel.closed && panel.figures.is_object(); }

}  // namespace

A4Document closureDocument(const ClosurePanel& panel, const ClosureContext& context) {
    return closureReport(panel.figures, context.profile, panel.orientation);
}

ui::Effects showReport(ClosurePanel& panel, const ClosureContext& context) {
    if (!reportReady(panel)) return {};
    panel.viewer = documents::openA4Viewer(closureDocument(panel, context));
    return {};
}

ui::Effects printReport(ClosurePanel& panel, const ClosureContext& context) {
    if (!reportReady(panel)) return {};
    const A4Document document = closureDocument(panel, context);
    // The printing status is written only when no viewer is open.
    if (!panel.viewer) ended(panel, documents::printingStatus(document.orientation), false);
    // The press moment becomes nowMs, which names the mobile print file "print-{nowMs}.pdf". The
    // orientation goes into the context so reportPrinted labels the result with the orientation
    // actually printed.
    ui::BridgeCall printing = bridge::printDocument(printDocument(document), pdfLayout(document), document.titre,
                                                    orientationShortName(document.orientation), panel.pressedAt.epochMs,
                                                    ui::resultAs<ClosureReportPrintedMsg>());
    printing.context["orientation"] = orientationValue(document.orientation);
    return {std::move(printing)};
}

ui::Effects saveReport(ClosurePanel& panel, const ClosureContext& context, bool openAfter) {
    if (!reportReady(panel)) return {};
    const std::string fileName = closureReportFileName(panel.figures);
    // The content is empty because the PDF bytes come from the PdfRender that carries this call;
    // nomFichier goes into the context, where pdfExportOutcome reads it.
    ui::BridgeCall saving = bridge::saveLocalFile(fileName, "application/pdf", "", openAfter, ui::resultAs<ClosureReportSavedMsg>());
    saving.context["nomFichier"] = fileName;
    if (!panel.viewer) ended(panel, "Préparation du rapport de clôture A4…", false);
    ui::Effects effects;
    effects.emplace_back(ui::PdfRender{pdfLayout(closureDocument(panel, context)), std::move(saving)});
    return effects;
}

ui::Effects saveCsv(ClosurePanel& panel) {
    if (!reportReady(panel)) return {};
    // The CSV text is encoded to base64 here and is never opened after saving.
    return {bridge::saveLocalFile(closureCsvFileName(panel.figures), "text/csv;charset=utf-8", textToBase64(closureCsv(panel.figures)), false,
                                  ui::resultAs<ClosureCsvSavedMsg>())};
}

void reportPrinted(ClosurePanel& panel, const bridge::BridgeOutcome& outcome) {
    // The orientation comes back from the print's context; an unreadable value falls back to
    // Portrait.
    const Orientation orientation = parseOrientation(textOr(outcome.context, "orientation")).value_or(Orientation::Portrait);
    const std::string label = " (" + std::string(orientationLabel(orientation)) + ")";
    const bridge::SaveFileResult printed = bridge::printDocumentResult(outcome, orientationShortName(orientation));
    // A message from the bridge is shown as it is, followed by the orientation label in
    // parentheses.
    if (!printed.message.empty()) return ended(panel, printed.message + label, !printed.ok);
    // Without a message, a success reads "Impression prête (label)." and a failure reads
    // "Impression impossible.", with no label.
    ended(panel, printed.ok ? "Impression prête" + label + "." : "Impression impossible.", !printed.ok);
}

void reportSaved(ClosurePanel& panel, const bridge::BridgeOutcome& outcome) {
    const PdfExportOutcome saved = bridge::pdfExportOutcome(outcome);
    // The wording uses the panel's current orientation, not one carried in the context.
    ended(panel, pdfExportMessage(PdfExportKind::Document, panel.orientation, saved), !saved.ok);
}

void csvSaved(ClosurePanel& panel, const bridge::BridgeOutcome& outcome) {
    const bridge::SaveFileResult saved = bridge::saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
    // On success a fixed sentence comes before the bridge's message; on failure the bridge's
    // message is shown alone.
    ended(panel, saved.ok ? "Chiffres de la clôture exportés en CSV. " + saved.message : saved.message, !saved.ok);
}

}  // namespace kaldeo::closure
