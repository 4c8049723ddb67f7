/*
 * Builds A4 documents from the module's current records and turns them into effects: single-record
 * sheets, registers of listed or selected rows, and blank forms. Each document goes out as a PDF
 * render paired with a save or share bridge call, as a print bridge call, or, for a record, as a
 * text summary shared through the messaging bridge. Outgoing calls carry context keys ("genre",
 * "orientation", "rendu", "nomFichier") that the completion handlers read back to word the result.
 * The open viewer lives in screen.documentView: openDocumentView creates it, rebuildDocument
 * refreshes or clears it, and updateDocumentViewer turns the viewer's requests into these same
 * actions. Completion handlers release a viewer left waiting for the result.
 */
#include "app/modules/module_documents.h"

#include "app/modules/module_screen_steps.h"
#include "core/date_rules.h"
#include "core/documents/document_builders.h"
#include "core/documents/document_files.h"
#include "core/documents/pdf_layout.h"
#include "core/documents/print_document.h"
#include "core/documents/record_summary.h"
#include "core/messaging_link.h"
#include "core/overloaded.h"

namespace kaldeo::modules {

namespace {

// Date text for the moment's local day, worked out from its epoch milliseconds and its UTC offset
// in minutes; used as the document date and as the viewer's date.
std::string today(const Moment& now) { return todayText(now.epochMs, now.utcOffsetMinutes); }

Orientation orientationIn(const Json& context) {
    // Reads back the orientation a bridge call carried in its context; when the key is missing or
    // does not parse, the wording falls back to portrait.
    return parseOrientation(textOr(context, "orientation")).value_or(Orientation::Portrait);
}

// The rows of the selected records, in list order.
std::vector<std::size_t> selectedRows(const ModuleScreen& screen, const RecordTable& table) {
    std::vector<std::size_t> rows;
    // Walks screen.visible rather than the selection, so the rows keep the list order and selected
    // ids that are not in the visible list are left out.
    for (std::size_t row : screen.visible)
        if (screen.selection.contains(table.textOf(row, "id"))) rows.push_back(row);
    return rows;
}

std::optional<A4Document> recordSheet(const ModuleDefinition& module, const ModuleRecords& records, std::string_view id,
                                      Orientation orientation, const Json& profile, const Moment& now) {
    const std::optional<std::size_t> row = rowWithId(records.records, id);
    // A sheet for an id no longer among the records yields nothing, and every caller then returns
    // no effect.
    if (!row) return std::nullopt;
    // A sheet is a Fiche holding just that one row, titled with the module's objetCentral and
    // dated today.
    return buildDocument(module, records.records, {*row},
                         {.titre = module.objetCentral, .orientation = orientation, .kind = DocumentKind::Fiche, .dateDocument = today(now)},
                         profile);
}

// A register applies the module's cell alignment as the list table shows it.
A4Document moduleRegister(const ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records,
                          const std::vector<std::size_t>& rows, std::string titre, const Json& profile, const Moment& now) {
    // The resolver captures the screen's alignment settings by reference and resolves each cell
    // from its record id, column key and field type; the global density comes from the same
    // settings.
    RegisterAlignment alignment{[&settings = screen.alignment](std::string_view recordId, std::string_view key, FieldType type) {
                                    return resolveAlignment(settings, recordId, key, type);
                                },
                                screen.alignment.densiteGlobale};
    // Registers always use the list orientation (listeOrientation), whereas record sheets use
    // ficheOrientation.
    return buildDocument(module, records.records, rows,
                         {.titre = std::move(titre), .orientation = screen.listeOrientation, .kind = DocumentKind::Liste, .dateDocument = today(now)},
                         profile, alignment);
}

// Title of the register of the whole listed view; for a module named "Stock" it reads "État —
// Stock".
std::string listedTitle(const ModuleDefinition& module) { return "État — " + module.nom; }

ui::Effects exportPdf(ModuleScreen& screen, const A4Document& document, std::string_view fileName, bool openAfter, bool blankForm) {
    // The file is saved locally under the name with a PDF extension added; openAfter asks for it
    // to be opened once it is saved.
    ui::BridgeCall saving = bridge::saveLocalFile(withPdfExtension(fileName), "application/pdf", "", openAfter, ui::resultAs<PdfSavedMsg>());
    // pdfSaved reads "genre" back: "vierge" words the result as a blank form, any other value as a
    // document.
    saving.context["genre"] = blankForm ? "vierge" : "document";
    saving.context["orientation"] = orientationValue(document.orientation);
    // While the viewer is open, the screen's "preparing" message is skipped; the outcome still
    // arrives through actionEnded.
    if (!screen.documentView) showMessage(screen, "Préparation du PDF A4 " + std::string(orientationShortName(document.orientation)) + "…", false);
    // Built in place: an initialiser list would copy the layout of a long register.
    ui::Effects effects;
    // The render effect carries the save call with it, so the save call is only issued together
    // with the rendered layout.
    effects.emplace_back(ui::PdfRender{pdfLayout(document), std::move(saving)});
    return effects;
}

ui::Effects print(const A4Document& document, const Moment& now) {
    // Both the printable form and the PDF layout of the same document go to the bridge, with its
    // title, the short orientation name and the moment of the request.
    ui::BridgeCall printing = bridge::printDocument(printDocument(document), pdfLayout(document), document.titre,
                                                    orientationShortName(document.orientation), now.epochMs, ui::resultAs<DocumentPrintedMsg>());
    // documentPrinted reads this key back to add the orientation to its message.
    printing.context["orientation"] = orientationValue(document.orientation);
    return {std::move(printing)};
}

ui::Effects sendSummary(const ModuleDefinition& module, const ModuleRecords& records, std::string_view id, const Json& profile) {
    const std::optional<std::size_t> row = rowWithId(records.records, id);
    // An id that no longer matches a record gives no effect, so nothing is sent.
    if (!row) return {};
    // The summary goes to the default contact number; the answer comes back as
    // RecordSummarySentMsg.
    return {bridge::shareViaMessaging(recordSummary(module, records.records, *row, profile), defaultContactNumber,
                                      ui::resultAs<RecordSummarySentMsg>())};
}

// A message of an action that may have started in the viewer: shown by the screen, and by the
// viewer, which waited for it, when it is open.
void actionEnded(ModuleScreen& screen, std::string message, bool isError) {
    // The viewer is released before the message is shown, so a viewer that was marked busy can
    // accept new requests again.
    if (screen.documentView) documents::viewerIdle(screen.documentView->viewer);
    showMessage(screen, std::move(message), isError);
}

void pdfSaved(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    // Any "genre" other than "vierge", or none at all, is treated as a document export.
    const bool blankForm = textOr(outcome.context, "genre") == "vierge";
    const PdfExportOutcome ended = bridge::pdfExportOutcome(outcome);
    // A failed export is shown as an error, using the same orientation that the save call carried.
    actionEnded(screen, pdfExportMessage(blankForm ? PdfExportKind::BlankForm : PdfExportKind::Document, orientationIn(outcome.context), ended),
                !ended.ok);
}

void documentPrinted(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    const Orientation orientation = orientationIn(outcome.context);
    // The label wraps the orientation's display label in parentheses and is appended to every
    // message except the generic failure.
    const std::string label = " (" + std::string(orientationLabel(orientation)) + ")";
    const bridge::SaveFileResult printed = bridge::printDocumentResult(outcome, orientationShortName(orientation));
    // A message from the bridge takes precedence and gets the label; without one, success reads
    // "Impression prête (label)." and failure reads "Impression impossible." without the label.
    if (!printed.message.empty()) return actionEnded(screen, printed.message + label, !printed.ok);
    actionEnded(screen, printed.ok ? "Impression prête" + label + "." : "Impression impossible.", !printed.ok);
}

void pdfShared(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    // The failure text stays when the context's "rendu" is false; when the key is absent, the
    // bridge's own result message is used.
    std::string message = "Partage PDF impossible.";
    if (booleanOr(outcome.context, "rendu", true)) message = bridge::sharePdfFileResult(outcome, textOr(outcome.context, "nomFichier")).message;
    // Only the viewer shows this result, since sharing a PDF is only offered from it; with no
    // viewer open the message is dropped.
    if (screen.documentView) documents::viewerIdle(screen.documentView->viewer, std::move(message));
}

// The viewer's document from the records as they are now; false, with the viewer closed, when its
// record is gone or nothing is listed.
bool rebuildDocument(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context) {
    if (!screen.documentView) return false;
    DocumentView& view = *screen.documentView;
    const ModuleRecords& records = context.data.byModule[module.id];
    std::optional<A4Document> document;
    // An empty record id means the viewer shows the register of every visible row under the listed
    // title, dated at the moment the viewer was opened.
    if (view.recordId.empty()) {
        if (!screen.visible.empty())
            document = moduleRegister(screen, module, records, screen.visible, listedTitle(module), context.profile, view.now);
    } else {
        // A record view is rebuilt with the current fiche orientation, so a changed orientation
        // takes effect here.
        document = recordSheet(module, records, view.recordId, screen.ficheOrientation, context.profile, view.now);
    }
    if (!document) {
        // Closing here means callers must check the result before touching screen.documentView
        // again.
        screen.documentView.reset();
        return false;
    }
    // Only the document is replaced and the viewer state is kept; refreshDocumentView then pushes
    // the new document to the viewer.
    view.document = std::move(*document);
    return true;
}

ui::Effects openDocumentView(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context, std::string recordId,
                             const Moment& now) {
    // Opening the viewer closes any action sheet and the tools panel first.
    screen.actionSheetId.reset();
    screen.toolsOpen = false;
    // A register request with nothing listed opens nothing.
    if (recordId.empty() && screen.visible.empty()) return {};
    // The press moment is stored in the view and later supplies its dates and file names, until a
    // later viewer press replaces it.
    screen.documentView = DocumentView{std::move(recordId), now, {}, {}};
    // The A4 viewer is opened only when the build succeeded; otherwise rebuildDocument has already
    // cleared documentView.
    if (rebuildDocument(screen, module, context)) screen.documentView->viewer = documents::openA4Viewer(screen.documentView->document);
    return {};
}

// What the viewer asks of the screen.
ui::Effects viewerRequest(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const documents::ViewerRequest& request) {
    // updateDocumentViewer only calls this while a viewer is open, so documentView is set here.
    DocumentView& view = *screen.documentView;
    const ModuleRecords& records = context.data.byModule[module.id];
    const A4Document& document = view.document;
    return std::visit(
        Overloaded{
            [&](const documents::CloseViewer&) -> ui::Effects {
                screen.documentView.reset();
                return {};
            },
            [&](const documents::PrintDocument&) -> ui::Effects { return print(document, view.now); },
            [&](const documents::SavePdf&) -> ui::Effects {
                // Saved without opening; the file name combines the module id, the orientation and
                // the view's moment.
                return exportPdf(screen, document, documentFileName(module.id, document.orientation, view.now.epochMs), false, false);
            },
            [&](const documents::OpenExternally&) -> ui::Effects {
                // Same save as above, but the file is opened once it is saved.
                return exportPdf(screen, document, documentFileName(module.id, document.orientation, view.now.epochMs), true, false);
            },
            [&](const documents::SharePdf&) -> ui::Effects {
                // For a record view, sharing sends the text summary through messaging instead of a
                // PDF, and the viewer is not marked busy.
                if (!view.recordId.empty()) return sendSummary(module, records, view.recordId, context.profile);
                // The viewer stays busy until pdfShared releases it with the result message.
                documents::viewerBusy(view.viewer, std::string(documents::sharePreparingStatus));
                // Shared files are named from the module id and orientation value alone, e.g.
                // "<module id>-<orientation value>.pdf", with no time in the name.
                const std::string fileName = module.id + "-" + std::string(orientationValue(document.orientation)) + ".pdf";
                ui::Effects effects;
                effects.emplace_back(ui::PdfRender{pdfLayout(document), bridge::sharePdfFile(fileName, document.titre, ui::resultAs<PdfSharedMsg>())});
                return effects;
            },
            [&](const documents::ChooseOrientation& choice) -> ui::Effects {
                // The orientation kind follows what the viewer shows: a register changes the list
                // orientation, a record view changes the fiche orientation.
                const OrientationKind kind = view.recordId.empty() ? OrientationKind::Liste : OrientationKind::Fiche;
                ui::Effects effects = chooseModuleOrientation(screen, context.localStore, kind, choice.orientation);
                // The rebuild applies the new orientation, and it may close the viewer if its
                // record is gone.
                refreshDocumentView(screen, module, context);
                return effects;
            },
        },
        request);
}

Moment pressMoment(const documents::ViewerMsg& message) {
    return std::visit(
        [](const auto& m) -> Moment {
            // Viewer messages that carry a `now` member yield it; the rest give an empty Moment,
            // which the caller ignores through its zero epochMs check.
            if constexpr (requires { m.now; }) return m.now;
            else return {};
        },
        message);
}

}  // namespace

void refreshDocumentView(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context) {
    // The viewer only receives the document when the rebuild succeeded; otherwise documentView is
    // already gone.
    if (rebuildDocument(screen, module, context)) documents::syncViewerDocument(screen.documentView->viewer, screen.documentView->document);
}

ui::Effects exportSelectedRows(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context, ListPageLoadedMsg& loaded) {
    // Runs only while a selection PDF is pending and for the answer to the current list version; a
    // stale answer leaves the request pending.
    if (!screen.selectionPdfAt || loaded.request != screen.listVersion) return {};
    const Moment now = *screen.selectionPdfAt;
    // The pending request is cleared before the page is checked, so a failed read does not leave
    // it waiting.
    screen.selectionPdfAt.reset();
    if (!loaded.page) {
        showMessage(screen, "Lecture de la sélection impossible : " + loaded.error, true);
        return {};
    }
    ModuleRecords chosen;
    // The selected rows go into a separate ModuleRecords, so the screen's own window of records is
    // left as it was.
    storePageRows(chosen, std::move(loaded.page->rows));
    std::vector<std::size_t> rows(chosen.records.size());
    // Every received row is exported in the order the host sent it, e.g. three rows give indices
    // 0, 1 and 2.
    for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = row;
    if (rows.empty()) return {};
    // Titled "<module name> — Sélection" and dated at the moment of the original press, not at the
    // moment the rows arrived.
    const A4Document document = moduleRegister(screen, module, chosen, rows, module.nom + " — Sélection", context.profile, now);
    return exportPdf(screen, document, documentFileName(module.id, document.orientation, now.epochMs), false, false);
}

ModuleOutcome updateModuleDocuments(ModuleScreen& screen, ModuleContext& context, DocumentMsg&& message) {
    ModuleOutcome outcome;
    const ModuleDefinition* found = findModuleById(screen.moduleId);
    // A screen whose module id is unknown gets no effects.
    if (!found) return outcome;
    const ModuleDefinition& module = *found;
    ModuleRecords& records = context.data.byModule[module.id];

    outcome.effects = std::visit(
        Overloaded{
            [&](OpenDocumentViewerMsg& m) -> ui::Effects {
                // A register needs the whole list; when it is not held, the request goes to
                // askWholeList, and pageLoaded replays a pending afterWholeList action through
                // this function once the whole list is held.
                if (m.id.empty() && !holdsWholeList(screen, records)) return askWholeList(screen, module, m);
                return openDocumentView(screen, module, context, std::move(m.id), m.now);
            },
            [&](ExportRecordPdfMsg& m) -> ui::Effects {
                const auto sheet = recordSheet(module, records, m.id, screen.ficheOrientation, context.profile, m.now);
                if (!sheet) return {};
                return exportPdf(screen, *sheet, documentFileName(module.id, sheet->orientation, m.now.epochMs), false, false);
            },
            [&](ExportSelectionPdfMsg& m) -> ui::Effects {
                // Without the whole list, the host is asked for the selected rows and
                // exportSelectedRows answers; an empty selection does nothing.
                if (!holdsWholeList(screen, records)) return screen.selection.empty() ? ui::Effects{} : askSelectedRows(screen, module, m.now);
                const std::vector<std::size_t> rows = selectedRows(screen, records.records);
                if (rows.empty()) return {};
                const A4Document document = moduleRegister(screen, module, records, rows, module.nom + " — Sélection", context.profile, m.now);
                return exportPdf(screen, document, documentFileName(module.id, document.orientation, m.now.epochMs), false, false);
            },
            [&](ExportBlankFormMsg& m) -> ui::Effects {
                // Exporting a blank form closes the tools panel.
                screen.toolsOpen = false;
                // The orientation comes from blankFormOrientation: the list orientation once it
                // has been chosen on this screen, otherwise the stored blank-form preference.
                const Orientation orientation = blankFormOrientation(screen, context.localStore);
                const A4Document form = buildBlankForm(module, context.profile, orientation, today(m.now));
                // blankForm true makes the save call's "genre" read "vierge"; the blank form's
                // file name carries no time.
                return exportPdf(screen, form, blankFormFileName(module.id, orientation), false, true);
            },
            [&](PdfSavedMsg& m) -> ui::Effects {
                pdfSaved(screen, m.outcome);
                return {};
            },
            [&](PrintRecordMsg& m) -> ui::Effects {
                // The action sheet is closed even when the record is gone and nothing is printed.
                screen.actionSheetId.reset();
                const auto sheet = recordSheet(module, records, m.id, screen.ficheOrientation, context.profile, m.now);
                if (!sheet) return {};
                return print(*sheet, m.now);
            },
            [&](DocumentPrintedMsg& m) -> ui::Effects {
                documentPrinted(screen, m.outcome);
                return {};
            },
            [&](SendRecordSummaryMsg& m) -> ui::Effects { return sendSummary(module, records, m.id, context.profile); },
            [&](RecordSummarySentMsg&) -> ui::Effects {
                // This message is shown once the messaging application has been opened with the
                // record's summary.
                actionEnded(screen, "WhatsApp ouvert avec le récapitulatif de la fiche.", false);
                return {};
            },
            [&](PdfSharedMsg& m) -> ui::Effects {
                pdfShared(screen, m.outcome);
                return {};
            },
        },
        message);
    return outcome;
}

ModuleOutcome updateDocumentViewer(ModuleScreen& screen, ModuleContext& context, documents::ViewerMsg&& message) {
    ModuleOutcome outcome;
    const ModuleDefinition* module = findModuleById(screen.moduleId);
    // Viewer messages are dropped when the module is unknown or no viewer is open.
    if (!module || !screen.documentView) return outcome;
    const Moment pressed = pressMoment(message);
    // The press time is stored before the viewer handles the message, so any request it raises
    // uses this moment for its dates and file names.
    if (pressed.epochMs != 0) screen.documentView->now = pressed;
    const documents::ViewerOutcome asked = documents::updateA4Viewer(screen.documentView->viewer, std::move(message));
    // Only messages that the viewer turns into a request produce effects.
    if (asked.request) outcome.effects = viewerRequest(screen, *module, context, *asked.request);
    return outcome;
}

void viewDocumentViewer(ui::Html& html, const ModuleScreen& screen) {
    if (!screen.documentView) return;
    const DocumentView& view = *screen.documentView;
    const std::string date = today(view.now);
    // The viewer shows the screen's current message as its status and offers sharing and external
    // opening.
    documents::viewA4Viewer(html, view.viewer, view.document,
                            {.share = true, .openExternally = true, .status = screen.message.text, .today = date});
}

}  // namespace kaldeo::modules
