#pragma once
// The module screen's documents: record sheets, registers and blank forms built from the records
// as they are now, saved as PDF files, sent to the printer, shown in the A4 viewer, and a record's
// summary sent to the messaging application. Every action is open to every role.
#include "app/documents/a4_viewer_msg.h"
#include "app/modules/document_msg.h"
#include "app/modules/module_screen.h"

namespace kaldeo::modules {

ModuleOutcome updateModuleDocuments(ModuleScreen& screen, ModuleContext& context, DocumentMsg&& message);
ModuleOutcome updateDocumentViewer(ModuleScreen& screen, ModuleContext& context, documents::ViewerMsg&& message);

// The viewer's document built again from the records as they are now (after a read, or another
// orientation); the viewer closes when its record is gone or nothing is listed any more.
void refreshDocumentView(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context);

void viewDocumentViewer(ui::Html& html, const ModuleScreen& screen);

// The selection's PDF from the selected rows the host sent for it, when they answer the selection
// still in place.
ui::Effects exportSelectedRows(ModuleScreen& screen, const ModuleDefinition& module, const ModuleContext& context, ListPageLoadedMsg& loaded);

}  // namespace kaldeo::modules
