/*
 * Renders the package card and the conflicts dialog from ExchangeState alone, and every button
 * posts a message that updateExchange handles. The busy flags disable their buttons while a
 * command is outstanding. The dialog always shows the front of the queue, so when a resolution
 * answer removes that conflict the next render shows the following one.
 */
#include "app/exchange/sync_exchange.h"

#include "core/catalogue/module_catalogue.h"
#include "core/sync_conflict_rows.h"

namespace kaldeo::exchange {

using ui::Html;

void viewPackageCard(Html& html, const ExchangeState& state) {
    const auto card = html.scope("div", {{"class", "carte"}, ui::testId("carte-paquets-sync")});
    html.element("h2", {{"class", "carte-titre"}}, "Synchronisation par paquet (sans réseau)");
    html.open("div", {{"class", "carte-actions"}});
    // While exporting, the button is both disabled and marked aria-busy, which matches the
    // exporting guard in updateExchange.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("btn-exporter-paquet-sync"),
                            ui::attrIf(state.exporting, "disabled"), ui::attrIf(state.exporting, "aria-busy", "true"),
                            ui::onClick(ExportPackageMsg{})},
                 "Exporter paquet sync (.json)");
    html.open("label", {{"class", "bouton bouton-secondaire bouton-fichier"}, ui::attrIf(state.importing, "aria-busy", "true")});
    html.element("span", {}, "Importer paquet sync (.json)");
    // The file input is visually hidden inside a label styled as a button, so clicking the label
    // opens the picker; the chosen file reaches updateExchange as a PackageChosenMsg through
    // onHeldFile.
    html.single("input", {{"type", "file"}, {"accept", "application/json"}, {"class", "visuellement-masque"}, ui::testId("btn-importer-paquet-sync"),
                          ui::attrIf(state.importing, "disabled"), ui::onHeldFile(PackageChosenMsg{})});
    html.close("label");
    html.close("div");
}

void viewConflictsDialog(Html& html, const ExchangeState& state) {
    // An empty queue renders nothing, which is how Reporter, by clearing the queue, closes the
    // dialog.
    if (state.conflicts.empty()) return;
    const SyncConflict& conflict = state.conflicts.front();
    // The module is null for a table the catalogue does not know; the raw table name is then shown
    // as the module, and conflictRows receives the null.
    const ModuleDefinition* module = findModuleByTable(conflict.table);
    const std::size_t left = state.conflicts.size();
    html.open("div", {{"class", "voile-modal"}});
    html.open("div", {{"class", "modal modal-conflits"}, {"role", "dialog"}, {"aria-modal", "true"},
                      {"aria-label", "Résolution de conflit de synchronisation"}, ui::testId("modal-conflits-sync")});
    html.open("div", {{"class", "modal-entete"}});
    // The count includes the conflict on screen: 1 gives "(1 restant)", and 3 gives "(3
    // restants)".
    html.element("h2", {{"class", "modal-titre"}},
                 "Conflit de synchronisation (" + std::to_string(left) + (left > 1 ? " restants)" : " restant)"));
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("conflit-reporter"),
                         ui::attrIf(state.resolving, "disabled"), ui::onClick(PostponeConflictsMsg{})});
    html.icon("fermer", 14).element("span", {}, "Reporter");
    html.close("button");
    html.close("div");
    html.open("p", {{"class", "ligne-conflit"}});
    // Only the first 12 characters of the record id are shown.
    html.text("Module : " + (module ? module->nom : conflict.table) + " · Fiche " + conflict.id.substr(0, 12) + " · ");
    // Any source other than wifi, such as the paquet source of imports, gets the package badge.
    html.element("span", {{"class", conflict.source == "wifi" ? "badge badge-wifi" : "badge badge-paquet"}},
                 conflict.source == "wifi" ? "Conflit Wi-Fi (HTTP 409)" : "Conflit paquet local (.json)");
    html.close("p");
    html.element("p", {{"class", "modal-texte"}},
                 "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à "
                 "conserver : aucune donnée n'est écrasée silencieusement.");
    html.open("div", {{"class", "tableau-defilant"}});
    html.open("table", {{"class", "tableau tableau-conflit"}});
    html.open("thead").open("tr");
    html.element("th", {{"scope", "col"}}, "Champ");
    // Each data cell repeats its column title in data-libelle, so both titles are built once here
    // with their version numbers.
    const std::string localTitle = "Ma version locale (v" + std::to_string(localVersionShown(conflict)) + ")";
    const std::string distantTitle = "Version distante / Maître (v" + std::to_string(recordVersion(conflict.distant)) + ")";
    html.element("th", {{"scope", "col"}}, localTitle);
    html.element("th", {{"scope", "col"}}, distantTitle);
    html.close("tr").close("thead");
    html.open("tbody");
    for (const ConflictRow& row : conflictRows(module, conflict.local, conflict.distant)) {
        // Rows whose values differ between the two versions get the difference class.
        html.open("tr", {ui::attrIf(row.differs, "class", "difference")});
        html.element("th", {{"scope", "row"}}, row.libelle);
        html.element("td", {{"data-libelle", localTitle}}, row.local);
        html.element("td", {{"data-libelle", distantTitle}}, row.distant);
        html.close("tr");
    }
    html.close("tbody").close("table");
    html.close("div");
    html.open("div", {{"class", "modal-actions"}});
    // Both choices are disabled while a resolution is pending, matching the resolving guard in
    // updateExchange.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("conflit-prendre-distant"),
                            ui::attrIf(state.resolving, "disabled"), ui::onClick(ResolveConflictMsg{ConflictChoice::Distant})},
                 "Prendre la version distante");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("conflit-garder-local"),
                            ui::attrIf(state.resolving, "disabled"), ui::attrIf(state.resolving, "aria-busy", "true"),
                            ui::onClick(ResolveConflictMsg{ConflictChoice::Local})},
                 "Garder ma version locale");
    html.close("div");
    html.close("div");
    html.close("div");
}

}  // namespace kaldeo::exchange
