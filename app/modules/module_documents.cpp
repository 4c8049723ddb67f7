#include "app/modules/module_documents.h"

#include "app/modules/module_screen_steps.h"
#include "core/date_rules.h"
#include "core/documents/document_builders.h"
#include "core/documents/document_files.h"
#include "core/documents/doc_orientation.h"
#include "core/documents/pdf_layout.h"
#include "core/documents/print_document.h"
#include "core/documents/record_summary.h"
#include "core/documents/table_alignment.h"
#include "core/messaging_link.h"
#include "core/overloaded.h"

namespace kaldeo::modules {

namespace {

std::optional<std::string> storedText(const std::map<std::string, std::string>& localStore, std::string_view key) {
    const auto found = localStore.find(std::string(key));
    if (found == localStore.end()) return std::nullopt;
    return found->second;
}

std::string today(const Moment& now) { return todayText(now.epochMs, now.utcOffsetMinutes); }

Orientation orientationIn(const Json& context) {
    return parseOrientation(textOr(context, "orientation")).value_or(Orientation::Portrait);
}

// The rows of the selected records, in list order.
std::vector<std::size_t> selectedRows(const ModuleScreen& screen, const RecordTable& table) {
    std::vector<std::size_t> rows;
    for (std::size_t row : screen.visible)
        if (screen.selection.contains(table.textOf(row, "id"))) rows.push_back(row);
    return rows;
}

void pdfSaved(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    const bool blankForm = textOr(outcome.context, "genre") == "vierge";
    PdfExportOutcome ended;
    if (!booleanOr(outcome.context, "rendu", true)) {
        ended.erreur = outcome.error;
    } else {
        const bridge::SaveFileResult saved = bridge::saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
        ended.ok = saved.ok;
        ended.message = saved.message;
    }
    showMessage(screen, pdfExportMessage(blankForm ? PdfExportKind::BlankForm : PdfExportKind::Document, orientationIn(outcome.context), ended),
                !ended.ok);
}

void documentPrinted(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    const Orientation orientation = orientationIn(outcome.context);
    const std::string label = " (" + std::string(orientationLabel(orientation)) + ")";
    const bridge::SaveFileResult printed = bridge::printDocumentResult(outcome, orientationShortName(orientation));
    if (!printed.message.empty()) return showMessage(screen, printed.message + label, !printed.ok);
    showMessage(screen, printed.ok ? "Impression prête" + label + "." : "Impression impossible.", !printed.ok);
}

}  // namespace

std::optional<A4Document> recordSheet(const ModuleDefinition& module, const ModuleRecords& records, std::string_view id,
                                      Orientation orientation, const DocumentContext& context, const Moment& now) {
    const std::optional<std::size_t> row = rowWithId(records.records, id);
    if (!row) return std::nullopt;
    return buildDocument(module, records.records, {*row},
                         DocumentRequest{.titre = module.objetCentral, .orientation = orientation, .kind = DocumentKind::Fiche, .dateDocument = today(now)},
                         context.profile);
}

A4Document moduleRegister(const ModuleDefinition& module, const ModuleRecords& records, const std::vector<std::size_t>& rows,
                          std::string titre, Orientation orientation, const DocumentContext& context, const Moment& now) {
    ModuleAlignment settings = readModuleAlignment(storedText(context.localStore, tableAlignKey), module.id);
    const Density density = settings.densiteGlobale;
    RegisterAlignment alignment{[settings = std::move(settings)](std::string_view recordId, std::string_view key, FieldType type) {
                                    return resolveAlignment(settings, recordId, key, type);
                                },
                                density};
    return buildDocument(module, records.records, rows,
                         DocumentRequest{.titre = std::move(titre), .orientation = orientation, .kind = DocumentKind::Liste, .dateDocument = today(now)},
                         context.profile, alignment);
}

ui::Effects exportPdf(ModuleScreen& screen, const A4Document& document, std::string_view fileName, bool openAfter, bool blankForm) {
    ui::BridgeCall saving = bridge::saveLocalFile(withPdfExtension(fileName), "application/pdf", "", openAfter, ui::resultAs<PdfSavedMsg>());
    saving.context["genre"] = blankForm ? "vierge" : "document";
    saving.context["orientation"] = orientationValue(document.orientation);
    showMessage(screen, "Préparation du PDF A4 " + std::string(orientationShortName(document.orientation)) + "…", false);
    return {ui::PdfRender{pdfLayout(document), std::move(saving)}};
}

ModuleOutcome updateModuleDocuments(ModuleScreen& screen, ModuleContext& context, const DocumentContext& documents, DocumentMsg&& message) {
    ModuleOutcome outcome;
    const ModuleDefinition* found = findModuleById(screen.moduleId);
    if (!found) return outcome;
    const ModuleDefinition& module = *found;
    ModuleRecords& records = context.data.byModule[module.id];
    const auto stored = storedText(documents.localStore, docOrientationKey);

    outcome.effects = std::visit(
        Overloaded{
            [&](ExportRecordPdfMsg& m) -> ui::Effects {
                const Orientation orientation = readOrientation(stored, OrientationKind::Fiche);
                const auto sheet = recordSheet(module, records, m.id, orientation, documents, m.now);
                if (!sheet) return {};
                return exportPdf(screen, *sheet, documentFileName(module.id, orientation, m.now.epochMs), false, false);
            },
            [&](ExportSelectionPdfMsg& m) -> ui::Effects {
                const std::vector<std::size_t> rows = selectedRows(screen, records.records);
                if (rows.empty()) return {};
                const Orientation orientation = readOrientation(stored, OrientationKind::Liste);
                const A4Document document = moduleRegister(module, records, rows, module.nom + " — Sélection", orientation, documents, m.now);
                return exportPdf(screen, document, documentFileName(module.id, orientation, m.now.epochMs), false, false);
            },
            [&](ExportBlankFormMsg& m) -> ui::Effects {
                screen.toolsOpen = false;
                const Orientation orientation = readOrientation(stored, OrientationKind::Vierge);
                const A4Document form = buildBlankForm(module, documents.profile, orientation, today(m.now));
                return exportPdf(screen, form, blankFormFileName(module.id, orientation), false, true);
            },
            [&](PdfSavedMsg& m) -> ui::Effects {
                pdfSaved(screen, m.outcome);
                return {};
            },
            [&](PrintRecordMsg& m) -> ui::Effects {
                screen.actionSheetId.reset();
                const Orientation orientation = readOrientation(stored, OrientationKind::Fiche);
                const auto sheet = recordSheet(module, records, m.id, orientation, documents, m.now);
                if (!sheet) return {};
                ui::BridgeCall printing = bridge::printDocument(printDocument(*sheet), pdfLayout(*sheet), sheet->titre,
                                                                orientationShortName(orientation), m.now.epochMs, ui::resultAs<DocumentPrintedMsg>());
                printing.context["orientation"] = orientationValue(orientation);
                return {std::move(printing)};
            },
            [&](DocumentPrintedMsg& m) -> ui::Effects {
                documentPrinted(screen, m.outcome);
                return {};
            },
            [&](SendRecordSummaryMsg& m) -> ui::Effects {
                const std::optional<std::size_t> row = rowWithId(records.records, m.id);
                if (!row) return {};
                return {bridge::shareViaMessaging(recordSummary(module, records.records, *row, documents.profile), defaultContactNumber,
                                                  ui::resultAs<RecordSummarySentMsg>())};
            },
            [&](RecordSummarySentMsg&) -> ui::Effects {
                showMessage(screen, "WhatsApp ouvert avec le récapitulatif de la fiche.", false);
                return {};
            },
        },
        message);
    return outcome;
}

}  // namespace kaldeo::modules
