/*
 * Builds the names of the PDF files the module screen saves and the status line it shows after an
 * export. Each function only joins strings, with orientationValue giving the orientation's name in
 * file names and orientationLabel its label in messages.
 */
#include "core/documents/document_files.h"

namespace kaldeo {

std::string documentFileName(std::string_view moduleId, Orientation orientation, std::int64_t epochMs) {
    return std::string(moduleId) + "-" + std::string(orientationValue(orientation)) + "-" + std::to_string(epochMs) + ".pdf";
}

std::string blankFormFileName(std::string_view moduleId, Orientation orientation) {
    return "fiche-vierge-" + std::string(moduleId) + "-" + std::string(orientationValue(orientation)) + ".pdf";
}

std::string withPdfExtension(std::string_view name) {
    std::string out(name);
    if (!name.ends_with(".pdf")) out += ".pdf";
    return out;
}

std::string pdfExportMessage(PdfExportKind kind, Orientation orientation, const PdfExportOutcome& outcome) {
    const bool blankForm = kind == PdfExportKind::BlankForm;
    // An error takes precedence over everything else. A blank form then gets a fixed failure text
    // without the detail, while a document gets the error text appended.
    if (outcome.erreur) return blankForm ? "Échec fiche vierge." : "Erreur export PDF : " + *outcome.erreur;
    const std::string label = "(" + std::string(orientationLabel(orientation)) + ")";
    // A message from the save is shown with the orientation label even when ok is false.
    if (!outcome.message.empty()) return outcome.message + " " + label;
    if (!outcome.ok) return blankForm ? "Échec fiche vierge." : "Échec de l'export PDF.";
    return (blankForm ? "Fiche vierge PDF générée " : "Export PDF terminé ") + label + ".";
}

}  // namespace kaldeo
