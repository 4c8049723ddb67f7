#pragma once
// Names of the PDF files the module screen saves, and the message it shows after an export.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/documents/a4_document.h"

namespace kaldeo {

// "{module id}-{portrait|landscape}-{ms}.pdf", for record sheets and registers: two exports of the
// same document never share a name.
std::string documentFileName(std::string_view moduleId, Orientation orientation, std::int64_t epochMs);

// "fiche-vierge-{module id}-{portrait|landscape}.pdf": a second export of the same form reuses it.
std::string blankFormFileName(std::string_view moduleId, Orientation orientation);

// `name` ending with ".pdf", appended when missing.
std::string withPdfExtension(std::string_view name);

enum class PdfExportKind { Document, BlankForm };

// How an export ended: what the save operation answered, or the error raised on the way.
struct PdfExportOutcome {
    bool ok = false;
    std::string message;                // the save result's message; empty when it gave none
    std::optional<std::string> erreur;  // set when rendering or saving raised an error
};

// The message line after an export, for instance "Fichier enregistré dans : {chemin} (Portrait (A4 vertical))".
std::string pdfExportMessage(PdfExportKind kind, Orientation orientation, const PdfExportOutcome& outcome);

}  // namespace kaldeo
