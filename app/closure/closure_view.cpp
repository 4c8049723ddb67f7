/*
 * Renders the closure feature into the page. It shows a single button while the panel is closed.
 * Once open, it shows the date and counted inputs, the figures table with the expected, counted
 * and difference rows, the message and the actions, with the A4 viewer drawn over it when a report
 * is shown. Everything is rebuilt from the panel and the profile on each call. Each input and
 * button sends one of the panel's messages, so the view holds no state of its own.
 */
#include "app/closure/closure_panel.h"

#include "app/closure/closure_documents.h"
#include "core/amounts.h"

namespace kaldeo::closure {

namespace {

using ui::testId;

// One label and amount pair of the cash list; the amount carries the test id so the figure can be
// found on its own.
void amountRow(ui::Html& html, std::string_view label, std::string_view id, const std::string& amount) {
    html.open("div", {{"class", "cloture-ligne"}});
    html.element("dt", {}, label);
    html.element("dd", {{"class", "nombre"}, testId(std::string(id))}, amount);
    html.close("div");
}

void viewFigures(ui::Html& html, const ClosurePanel& panel, const std::string& devise) {
    const Json& figures = panel.figures;
    const auto amount = [&](double value) { return formatAmount(value, devise); };
    // The day's state comes from the figures' "etat", after "Journée ".
    html.element("p", {{"class", "cloture-etat"}, testId("cloture-etat")}, "Journée " + textOr(figures, "etat"));
    html.open("div", {{"class", "cloture-tableau"}});
    html.open("table", {{"class", "tableau tableau-cloture"}});
    html.open("thead").open("tr");
    for (const char* title : {"Mode", "Ventes encaissées", "Entrées", "Sorties"}) html.element("th", {}, title);
    html.close("tr").close("thead").open("tbody");
    // Without a "modes" array the body stays empty, while the footer totals are still shown.
    if (const Json* modes = arrayAt(figures, "modes"))
        for (const Json& mode : *modes) {
            const double ventes = numberAt(mode, "ventes").value_or(0), entrees = numberAt(mode, "entrees").value_or(0),
                         sorties = numberAt(mode, "sorties").value_or(0);
            // A mode with no sales, entries or outflows is left out. A mode with only 2000 in
            // outflows still gets a row.
            if (ventes == 0 && entrees == 0 && sorties == 0) continue;
            html.open("tr", {testId("cloture-mode")});
            html.element("td", {}, textOr(mode, "mode"));
            html.element("td", {{"class", "nombre"}}, amount(ventes)).element("td", {{"class", "nombre"}}, amount(entrees));
            html.element("td", {{"class", "nombre"}}, amount(sorties));
            html.close("tr");
        }
    html.close("tbody").open("tfoot").open("tr");
    html.element("th", {}, "Total");
    // The footer totals are read from the figures' own fields, not summed from the rows, and show
    // 0 when absent.
    html.element("th", {{"class", "nombre"}, testId("cloture-ventes")}, amount(numberAt(figures, "ventes").value_or(0)));
    html.element("th", {{"class", "nombre"}}, amount(numberAt(figures, "entrees").value_or(0)));
    html.element("th", {{"class", "nombre"}}, amount(numberAt(figures, "sorties").value_or(0)));
    html.close("tr").close("tfoot").close("table").close("div");

    // The expected cash is 0 when the figures lack it.
    const double expected = numberAt(figures, "especes_attendues").value_or(0);
    html.open("dl", {{"class", "cloture-especes"}});
    amountRow(html, "Espèces attendues", "cloture-attendu", amount(expected));
    // After a closure the counted cash comes from the store; before it, it comes from the typed
    // text, so the difference follows the typing. With 50000 expected and 48500 typed, the
    // difference row shows -1500. If the text does not parse, both rows are left out.
    if (const auto counted = panel.closed ? numberAt(figures, "especes_comptees") : parseNumericInput(panel.counted, NumericKind::Entier)) {
        amountRow(html, "Espèces comptées", "cloture-compte", amount(*counted));
        amountRow(html, "Écart", "cloture-ecart", amount(*counted - expected));
    }
    html.close("dl");
}

}  // namespace

void viewClosure(ui::Html& html, const ClosurePanel& panel, const ClosureContext& context) {
    // Without the right, or off the principal, nothing at all is rendered, not even the button.
    if (!closureOffered(context)) return;
    // The currency defaults to "FCFA" when the profile has none.
    const std::string devise = textOr(context.profile, "devise", "FCFA");
    if (!panel.open) {
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("btn-cloture-jour"), ui::onClick(OpenClosureMsg{})},
                     "Clôture du jour");
        return;
    }
    html.open("section", {{"class", "carte cloture"}, testId("panneau-cloture"), {"aria-labelledby", "titre-cloture"}});
    html.open("div", {{"class", "cloture-entete"}});
    html.element("h3", {{"id", "titre-cloture"}, {"class", "section-titre"}}, "Clôture du jour");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, testId("fermer-cloture"), ui::onClick(CloseClosureMsg{})},
                 "Fermer");
    html.close("div");
    html.open("div", {{"class", "cloture-saisies"}});
    html.open("label", {{"class", "champ"}});
    html.element("span", {{"class", "champ-libelle"}}, "Date");
    html.single("input", {{"type", "text"}, {"class", "champ-saisie"}, {"inputmode", "numeric"}, {"value", panel.date}, {"placeholder", "JJ/MM/AAAA"},
                          testId("cloture-date"), ui::onInput(ClosureDateTypedMsg{})});
    html.close("label");
    html.open("label", {{"class", "champ"}});
    html.element("span", {{"class", "champ-libelle"}}, "Espèces comptées (" + devise + ")");
    html.single("input", {{"type", "text"}, {"class", "champ-saisie"}, {"inputmode", "numeric"}, {"value", panel.counted}, {"autocomplete", "off"},
                          testId("cloture-comptees"), ui::onInput(ClosureCountedTypedMsg{})});
    html.close("label");
    html.close("div");
    // The calculating notice appears next to the previous figures, which stay until the answer
    // arrives.
    if (panel.reading) html.element("p", {{"class", "ecran-sous-titre"}}, "Calcul des totaux du jour…");
    // The table appears only once the figures are an object; null before the first read or after
    // an invalid date.
    if (panel.figures.is_object()) viewFigures(html, panel, devise);
    // Errors and information share one paragraph; only its class differs, and the role lets the
    // text be announced as a status.
    if (!panel.message.empty())
        html.element("p", {{"class", panel.message.isError ? "info-boite alerte" : "info-boite"}, {"role", "status"}, testId("cloture-message")}, panel.message.text);
    html.open("div", {{"class", "actions-formulaire"}});
    // The button stays disabled while a closure is in flight and whenever there are no figures,
    // for example after an invalid date.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, testId("btn-cloturer"), ui::onClick(ConfirmClosureMsg{}),
                            ui::attrIf(panel.closing || !panel.figures.is_object(), "disabled")},
                 "Clôturer la journée");
    // The report actions follow the same rule as reportReady: they appear only after a confirmed
    // closure.
    if (panel.closed) {
        const auto action = [&](std::string_view id, ui::Attr onClick, std::string_view label) {
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId(std::string(id)), std::move(onClick)}, label);
        };
        action("btn-apercu-cloture", ui::onClick(ViewClosureReportMsg{}), "Aperçu du rapport");
        action("btn-imprimer-cloture", ui::onClick(PrintClosureReportMsg{}), "Imprimer");
        action("btn-rapport-cloture", ui::onClick(ExportClosureReportMsg{}), "Rapport de clôture (PDF)");
        action("btn-csv-cloture", ui::onClick(ExportClosureCsvMsg{}), "Export CSV");
    }
    html.close("div");
    html.close("section");
    if (panel.viewer) {
        // The viewer gets the closed day's date from the figures and the panel's message as its
        // status, so an action's progress shows there too.
        const std::string date = textOr(panel.figures, "date");
        documents::viewA4Viewer(html, *panel.viewer, closureDocument(panel, context), {.status = panel.message.text, .today = date});
    }
}

}  // namespace kaldeo::closure
