#pragma once
// Messages of the module screen's documents: PDF exports, printing, the record summary sent to the
// messaging application, and the A4 viewer opened over the screen.
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/host_bridge.h"
#include "app/ui/message_codec.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

// The record sheet of one record, saved as a PDF.
struct ExportRecordPdfMsg {
    static constexpr std::string_view wire = "exportRecordPdf";
    std::string id;
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("id", &ExportRecordPdfMsg::id), ui::field("instant", &ExportRecordPdfMsg::now)}; }
};
// The register of the selected records, in list order.
struct ExportSelectionPdfMsg {
    static constexpr std::string_view wire = "exportSelectionPdf";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ExportSelectionPdfMsg::now)}; }
};
struct ExportBlankFormMsg {
    static constexpr std::string_view wire = "exportBlankForm";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ExportBlankFormMsg::now)}; }
};
// The save that followed a PDF's drawing; its context says which document and orientation.
using PdfSavedMsg = bridge::OutcomeMsg<"pdfSaved">;

// The record sheet of one record sent to the printer.
struct PrintRecordMsg {
    static constexpr std::string_view wire = "printRecord";
    std::string id;
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("id", &PrintRecordMsg::id), ui::field("instant", &PrintRecordMsg::now)}; }
};
using DocumentPrintedMsg = bridge::OutcomeMsg<"documentPrinted">;

struct SendRecordSummaryMsg {
    static constexpr std::string_view wire = "sendRecordSummary";
    std::string id;
    static constexpr auto fields() { return std::tuple{ui::field("id", &SendRecordSummaryMsg::id)}; }
};
using RecordSummarySentMsg = bridge::OutcomeMsg<"recordSummarySent">;

// The A4 viewer opened on the record sheet of `id`, or, without an id, on the register of the
// records listed.
struct OpenDocumentViewerMsg {
    static constexpr std::string_view wire = "openDocumentViewer";
    std::string id;
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenDocumentViewerMsg::id), ui::field("instant", &OpenDocumentViewerMsg::now)}; }
};

// A register handed to the share sheet (or saved ready to share) from the viewer.
using PdfSharedMsg = bridge::OutcomeMsg<"pdfShared">;

using DocumentMsg = std::variant<OpenDocumentViewerMsg, ExportRecordPdfMsg, ExportSelectionPdfMsg, ExportBlankFormMsg, PdfSavedMsg, PrintRecordMsg,
                                 DocumentPrintedMsg, SendRecordSummaryMsg, RecordSummarySentMsg, PdfSharedMsg>;

}  // namespace kaldeo::modules
