#pragma once
// The module screen's documents: record sheets, registers and blank forms built from the records
// as they are now, saved as PDF files, sent to the printer, and a record's summary sent to the
// messaging application. Every action is open to every role.
#include <map>
#include <string>

#include "app/modules/document_msg.h"
#include "app/modules/module_screen.h"
#include "core/documents/a4_document.h"

namespace kaldeo::modules {

// What building a document needs besides the records.
struct DocumentContext {
    const Json& profile;  // the organisation profile, merged over its defaults
    const std::map<std::string, std::string>& localStore;
};

// The record sheet of the record with this id; nullopt when it is no longer in the table.
std::optional<A4Document> recordSheet(const ModuleDefinition& module, const ModuleRecords& records, std::string_view id,
                                      Orientation orientation, const DocumentContext& context, const Moment& now);

// The register of these rows, in this order, with the module's cell alignment settings.
A4Document moduleRegister(const ModuleDefinition& module, const ModuleRecords& records, const std::vector<std::size_t>& rows,
                          std::string titre, Orientation orientation, const DocumentContext& context, const Moment& now);

// The document saved as a PDF under `fileName`; PdfSavedMsg reports the end.
ui::Effects exportPdf(ModuleScreen& screen, const A4Document& document, std::string_view fileName, bool openAfter, bool blankForm);

ModuleOutcome updateModuleDocuments(ModuleScreen& screen, ModuleContext& context, const DocumentContext& documents, DocumentMsg&& message);

}  // namespace kaldeo::modules
