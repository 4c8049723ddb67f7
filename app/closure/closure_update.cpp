/*
 * Runs the closure panel's messages. Opening sets today's date and asks the store for that date's
 * figures, each typed date asks again, and confirming sends the till closure with the counted
 * cash. The answers fill the figures or the error message. Both native commands carry the date in
 * their context, so an answer can be matched to the date still shown. Report actions record the
 * moment of the press and hand over to the closure documents functions. updateClosureViewer turns
 * the viewer's requests into those same actions.
 */
#include "app/closure/closure_panel.h"

#include <cstdint>

#include "app/closure/closure_documents.h"
#include "core/amounts.h"
#include "core/calendar.h"
#include "core/date_rules.h"
#include "core/host_commands.h"
#include "core/overloaded.h"

namespace kaldeo::closure {

namespace {

// Unlike the documents' ended, this only sets the panel's message and leaves the viewer alone.
void tell(ClosurePanel& panel, std::string message, bool isError) {
    panel.message = {std::move(message), isError};
}

ui::Effects readFigures(ClosurePanel& panel) {
    // While the date is incomplete or invalid (for example "12/03"), the figures are cleared and
    // nothing is sent. This hides the table and disables the closing button.
    if (!parseFrenchDate(panel.date)) {
        panel.figures = nullptr;
        return {};
    }
    panel.reading = true;
    // A new read replaces the figures of any closure just confirmed, so the report actions
    // disappear.
    panel.closed = false;
    // The date is sent both as an argument and as the context; ClosureReadMsg compares the
    // context's date with panel.date to drop answers for dates typed over since.
    return {ui::NativeCommand{commands::readDayClosure, {{"date", panel.date}}, ui::resultAs<ClosureReadMsg>(), {{"date", panel.date}}}};
}

std::optional<double> countedCash(const ClosurePanel& panel) {
    // Only whole amounts are accepted and negatives are refused: "0" gives 0, while "-500" and an
    // empty field give nullopt.
    const auto counted = parseNumericInput(panel.counted, NumericKind::Entier);
    if (!counted || *counted < 0) return std::nullopt;
    return counted;
}

ui::Effects confirm(ClosurePanel& panel, const ClosureContext& context) {
    // The right is checked again here, not only when the button is shown.
    if (!closureOffered(context)) return {};
    const auto counted = countedCash(panel);
    // The date is checked first, so when both the date and the amount are wrong only the date
    // error is shown.
    if (!parseFrenchDate(panel.date)) return tell(panel, "Date de clôture invalide : utilisez le format JJ/MM/AAAA.", true), ui::Effects{};
    if (!counted) return tell(panel, "Saisissez les espèces comptées dans le tiroir (montant entier, positif).", true), ui::Effects{};
    panel.closing = true;
    tell(panel, "", false);
    // The counted cash is sent as an integer with the acting user; the date in the context lets
    // ClosureDoneMsg restore it.
    return {ui::NativeCommand{commands::closeTill,
                              {{"date", panel.date}, {"especes_comptees", static_cast<std::int64_t>(*counted)}, {"utilisateur", context.actingUser}},
                              ui::resultAs<ClosureDoneMsg>(),
                              {{"date", panel.date}}}};
}

}  // namespace

bool closureOffered(const ClosureContext& context) { return context.available && context.rights.peutVoirAudit; }

ui::Effects updateClosure(ClosurePanel& panel, const ClosureContext& context, const ClosureMsg& message) {
    return std::visit(
        Overloaded{
            [&](const OpenClosureMsg& m) -> ui::Effects {
                if (!closureOffered(context)) return {};
                // Opening starts from a fresh panel, dropping earlier figures, an open viewer and
                // the chosen orientation.
                panel = ClosurePanel{};
                panel.open = true;
                // Today's date is computed in local time from the epoch milliseconds and the UTC
                // offset, then written as DD/MM/YYYY.
                panel.date = formatDdMmYyyy(civilDateFromEpochMs(m.now.epochMs, m.now.utcOffsetMinutes));
                return readFigures(panel);
            },
            [&](const CloseClosureMsg&) -> ui::Effects {
                // Closing discards everything, including an open report viewer.
                panel = ClosurePanel{};
                return {};
            },
            [&](const ClosureDateTypedMsg& m) -> ui::Effects {
                panel.date = m.text;
                tell(panel, "", false);
                return readFigures(panel);
            },
            [&](const ClosureCountedTypedMsg& m) -> ui::Effects {
                // The amount is only stored: the figures view works out the difference from this
                // text on each render, and no command is sent.
                panel.counted = m.text;
                return {};
            },
            [&](const ClosureReadMsg& m) -> ui::Effects {
                // An answer for a date the user has typed over since is dropped whole, leaving
                // reading set.
                if (textOr(m.answer.contexte, "date") != panel.date) return {};
                panel.reading = false;
                // On a failed read the previous figures stay as they were, and only the error is
                // shown.
                if (!m.answer.ok) return tell(panel, m.answer.erreur, true), ui::Effects{};
                panel.figures = m.answer.resultat;
                return {};
            },
            [&](const ConfirmClosureMsg&) { return confirm(panel, context); },
            [&](const ClosureDoneMsg& m) -> ui::Effects {
                panel.closing = false;
                if (!m.answer.ok) return tell(panel, m.answer.erreur, true), ui::Effects{};
                panel.figures = m.answer.resultat;
                // The date the closure was sent for replaces the typed text, which is kept when
                // the context has no date.
                panel.date = textOr(m.answer.contexte, "date", panel.date);
                panel.closed = true;
                // The difference is read from the store's "ecart", 0 when absent, in the profile's
                // currency ("FCFA" by default).
                tell(panel, "Journée du " + panel.date + " clôturée : écart de " + formatAmount(numberAt(panel.figures, "ecart").value_or(0), textOr(context.profile, "devise", "FCFA")) +
                                ", inscrit au journal (CLOTURE_CAISSE).",
                     false);
                return {};
            },
            [&](const ExportClosureReportMsg& m) {
                // The press moment is kept on the panel; printReport later passes it on as the
                // print's nowMs.
                panel.pressedAt = m.now;
                return saveReport(panel, context, false);
            },
            [&](const ClosureReportSavedMsg& m) -> ui::Effects {
                reportSaved(panel, m.outcome);
                return {};
            },
            [&](const ViewClosureReportMsg& m) {
                panel.pressedAt = m.now;
                return showReport(panel, context);
            },
            [&](const PrintClosureReportMsg& m) {
                panel.pressedAt = m.now;
                return printReport(panel, context);
            },
            [&](const ClosureReportPrintedMsg& m) -> ui::Effects {
                reportPrinted(panel, m.outcome);
                return {};
            },
            [&](const ExportClosureCsvMsg&) { return saveCsv(panel); },
            [&](const ClosureCsvSavedMsg& m) -> ui::Effects {
                csvSaved(panel, m.outcome);
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::closure

namespace kaldeo::closure {

ui::Effects updateClosureViewer(ClosurePanel& panel, const ClosureContext& context, documents::ViewerMsg&& message) {
    // Viewer messages that arrive with no viewer open are ignored.
    if (!panel.viewer) return {};
    std::visit(
        [&](const auto& m) {
            // Any viewer message with a now member records the press moment before the viewer
            // handles it, so a print it asks for is named after this press.
            if constexpr (requires { m.now; }) panel.pressedAt = m.now;
        },
        message);
    const documents::ViewerOutcome asked = documents::updateA4Viewer(*panel.viewer, std::move(message));
    // Without a request, the viewer handled the message by itself.
    if (!asked.request) return {};
    return std::visit(
        Overloaded{
            [&](const documents::CloseViewer&) -> ui::Effects {
                // Only the viewer closes; the panel and its figures stay.
                panel.viewer.reset();
                return {};
            },
            [&](const documents::PrintDocument&) { return printReport(panel, context); },
            [&](const documents::SavePdf&) { return saveReport(panel, context, false); },
            [&](const documents::OpenExternally&) { return saveReport(panel, context, true); },
            [&](const documents::SharePdf&) -> ui::Effects { return {}; },
            [&](const documents::ChooseOrientation& choice) -> ui::Effects {
                // The new orientation is stored on the panel, where later prints and saves read
                // it, and the viewer is given the rebuilt document.
                panel.orientation = choice.orientation;
                documents::syncViewerDocument(*panel.viewer, closureDocument(panel, context));
                return {};
            },
        },
        *asked.request);
}

}  // namespace kaldeo::closure
