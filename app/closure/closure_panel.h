#pragma once
// "Clôture du jour" in the cash book screen, for the roles that read the journal (managers and the
// owner) on the principal: a date's figures as the store sums them, the cash counted typed in, the
// difference, then the closure journalled as CLOTURE_CAISSE and its A4 report, shown in the A4
// viewer, printed, saved as a PDF, and its figures saved as a CSV file.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/documents/a4_viewer.h"
#include "app/bridge/host_bridge.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"
#include "app/ui/notice.h"
#include "core/roles.h"

namespace kaldeo::closure {

struct ClosurePanel {
    bool open = false;
    std::string date;     // DD/MM/YYYY as typed
    std::string counted;  // the cash counted, as typed
    bool reading = false;
    bool closing = false;
    Json figures;  // the store's figures of `date` (lire_cloture or cloturer_caisse), null before
    bool closed = false;  // `figures` are those of the closure just confirmed
    ui::Notice message;
    // The report on screen, in the orientation chosen there; the moment of the last press, which
    // names the printed file.
    std::optional<documents::A4Viewer> viewer;
    Orientation orientation = Orientation::Portrait;
    Moment pressedAt;
};

struct OpenClosureMsg {
    static constexpr std::string_view wire = "closureOpen";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &OpenClosureMsg::now)}; }
};
struct CloseClosureMsg { static constexpr std::string_view wire = "closureClose"; };
// The runtime adds the typed "valeur".
struct ClosureDateTypedMsg {
    static constexpr std::string_view wire = "closureDateTyped";
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &ClosureDateTypedMsg::text)}; }
};
struct ClosureCountedTypedMsg {
    static constexpr std::string_view wire = "closureCountedTyped";
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &ClosureCountedTypedMsg::text)}; }
};
using ClosureReadMsg = bridge::AnswerMsg<"closureRead">;
struct ConfirmClosureMsg { static constexpr std::string_view wire = "closureConfirm"; };
using ClosureDoneMsg = bridge::AnswerMsg<"closureDone">;
struct ExportClosureReportMsg {
    static constexpr std::string_view wire = "closureReport";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ExportClosureReportMsg::now)}; }
};
using ClosureReportSavedMsg = bridge::OutcomeMsg<"closureReportSaved">;
struct ViewClosureReportMsg {
    static constexpr std::string_view wire = "closureReportView";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ViewClosureReportMsg::now)}; }
};
struct PrintClosureReportMsg {
    static constexpr std::string_view wire = "closureReportPrint";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &PrintClosureReportMsg::now)}; }
};
using ClosureReportPrintedMsg = bridge::OutcomeMsg<"closureReportPrinted">;
struct ExportClosureCsvMsg { static constexpr std::string_view wire = "closureCsv"; };
using ClosureCsvSavedMsg = bridge::OutcomeMsg<"closureCsvSaved">;

using ClosureMsg = std::variant<OpenClosureMsg, CloseClosureMsg, ClosureDateTypedMsg, ClosureCountedTypedMsg, ClosureReadMsg, ConfirmClosureMsg,
                                ClosureDoneMsg, ExportClosureReportMsg, ClosureReportSavedMsg, ViewClosureReportMsg, PrintClosureReportMsg,
                                ClosureReportPrintedMsg, ExportClosureCsvMsg, ClosureCsvSavedMsg>;

struct ClosureContext {
    const RolePermissions& rights;
    const std::string& actingUser;
    bool available;  // on the principal, outside training mode
    const Json& profile;
};

// Whether the panel is offered: the principal, and a role that reads the journal.
bool closureOffered(const ClosureContext& context);
ui::Effects updateClosure(ClosurePanel& panel, const ClosureContext& context, const ClosureMsg& message);
// The viewer's bars, while the report is on screen.
ui::Effects updateClosureViewer(ClosurePanel& panel, const ClosureContext& context, documents::ViewerMsg&& message);
// The button, and the panel once opened, with the report's viewer over the screen when it is shown.
void viewClosure(ui::Html& html, const ClosurePanel& panel, const ClosureContext& context);

}  // namespace kaldeo::closure
