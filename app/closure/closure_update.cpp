#include "app/closure/closure_panel.h"

#include <cstdint>

#include "core/amounts.h"
#include "core/calendar.h"
#include "core/closure/closure_report.h"
#include "core/date_rules.h"
#include "core/documents/document_files.h"
#include "core/documents/pdf_layout.h"
#include "core/overloaded.h"

namespace kaldeo::closure {

namespace {

void tell(ClosurePanel& panel, std::string message, bool isError) {
    panel.message = std::move(message);
    panel.messageIsError = isError;
}

ui::Effects readFigures(ClosurePanel& panel) {
    if (!parseFrenchDate(panel.date)) {
        panel.figures = nullptr;
        return {};
    }
    panel.reading = true;
    panel.closed = false;
    return {ui::NativeCommand{"lire_cloture", {{"date", panel.date}}, ui::resultAs<ClosureReadMsg>(), {{"date", panel.date}}}};
}

std::optional<double> countedCash(const ClosurePanel& panel) {
    const auto counted = parseNumericInput(panel.counted, NumericKind::Entier);
    if (!counted || *counted < 0) return std::nullopt;
    return counted;
}

ui::Effects confirm(ClosurePanel& panel, const ClosureContext& context) {
    if (!closureOffered(context)) return {};
    const auto counted = countedCash(panel);
    if (!parseFrenchDate(panel.date)) return tell(panel, "Date de clôture invalide : utilisez le format JJ/MM/AAAA.", true), ui::Effects{};
    if (!counted) return tell(panel, "Saisissez les espèces comptées dans le tiroir (montant entier, positif).", true), ui::Effects{};
    panel.closing = true;
    tell(panel, "", false);
    return {ui::NativeCommand{"cloturer_caisse",
                              {{"date", panel.date}, {"especes_comptees", static_cast<std::int64_t>(*counted)}, {"utilisateur", context.actingUser}},
                              ui::resultAs<ClosureDoneMsg>(),
                              {{"date", panel.date}}}};
}

ui::Effects exportReport(ClosurePanel& panel, const ClosureContext& context) {
    if (!panel.closed || !panel.figures.is_object()) return {};
    const std::string fileName = closureReportFileName(panel.figures);
    ui::BridgeCall saving = bridge::saveLocalFile(fileName, "application/pdf", "", false, ui::resultAs<ClosureReportSavedMsg>());
    saving.context["nomFichier"] = fileName;
    tell(panel, "Préparation du rapport de clôture A4…", false);
    ui::Effects effects;
    effects.emplace_back(ui::PdfRender{pdfLayout(closureReport(panel.figures, context.profile)), std::move(saving)});
    return effects;
}

void reportSaved(ClosurePanel& panel, const bridge::BridgeOutcome& outcome) {
    PdfExportOutcome ended;
    if (!booleanOr(outcome.context, "rendu", true)) {
        ended.erreur = outcome.error;
    } else {
        const bridge::SaveFileResult saved = bridge::saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
        ended.ok = saved.ok;
        ended.message = saved.message;
    }
    tell(panel, pdfExportMessage(PdfExportKind::Document, Orientation::Portrait, ended), !ended.ok);
}

}  // namespace

bool closureOffered(const ClosureContext& context) { return context.available && context.rights.peutVoirAudit; }

ui::Effects updateClosure(ClosurePanel& panel, const ClosureContext& context, const ClosureMsg& message) {
    return std::visit(
        Overloaded{
            [&](const OpenClosureMsg& m) -> ui::Effects {
                if (!closureOffered(context)) return {};
                panel = ClosurePanel{};
                panel.open = true;
                panel.date = formatDdMmYyyy(civilDateFromEpochMs(m.now.epochMs, m.now.utcOffsetMinutes));
                return readFigures(panel);
            },
            [&](const CloseClosureMsg&) -> ui::Effects {
                panel = ClosurePanel{};
                return {};
            },
            [&](const ClosureDateTypedMsg& m) -> ui::Effects {
                panel.date = m.text;
                tell(panel, "", false);
                return readFigures(panel);
            },
            [&](const ClosureCountedTypedMsg& m) -> ui::Effects {
                panel.counted = m.text;
                return {};
            },
            [&](const ClosureReadMsg& m) -> ui::Effects {
                if (textOr(m.answer.contexte, "date") != panel.date) return {};
                panel.reading = false;
                if (!m.answer.ok) return tell(panel, m.answer.erreur, true), ui::Effects{};
                panel.figures = m.answer.resultat;
                return {};
            },
            [&](const ConfirmClosureMsg&) { return confirm(panel, context); },
            [&](const ClosureDoneMsg& m) -> ui::Effects {
                panel.closing = false;
                if (!m.answer.ok) return tell(panel, m.answer.erreur, true), ui::Effects{};
                panel.figures = m.answer.resultat;
                panel.date = textOr(m.answer.contexte, "date", panel.date);
                panel.closed = true;
                tell(panel, "Journée du " + panel.date + " clôturée : écart de " + formatAmount(numberAt(panel.figures, "ecart").value_or(0), textOr(context.profile, "devise", "FCFA")) +
                                ", inscrit au journal (CLOTURE_CAISSE).",
                     false);
                return {};
            },
            [&](const ExportClosureReportMsg&) { return exportReport(panel, context); },
            [&](const ClosureReportSavedMsg& m) -> ui::Effects {
                reportSaved(panel, m.outcome);
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::closure
