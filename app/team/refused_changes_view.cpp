/*
 * Lists the changes in client.refused, each with a readable label, the host's reason and two
 * buttons. The buttons send RetryRefusedChangeMsg or DiscardRefusedChangeMsg carrying the change's
 * opUuid, which updateClient uses to find the change again. The section is marked as an alert and
 * its heading gives the number of refused changes.
 */
#include "app/team/refused_changes_view.h"

#include "core/catalogue/module_catalogue.h"
#include "core/text_cut.h"

namespace kaldeo::team {

namespace {

// "Ventes comptoir · Enregistrement · fiche 0a1b2c3d", or for a counter ticket
// "Ventes comptoir · Ticket VEN-2026-0042 · 12 lignes"
std::string changeLabel(const ChangeRequest& change) {
    // The module's name comes from the catalogue; the raw table name is used when no module owns
    // the table.
    const ModuleDefinition* module = findModuleByTable(change.table);
    const std::string name = module ? module->nom : change.table;
    switch (change.type) {
        case ChangeType::Ticket: {
            // The ticket number is read from the first line. A ticket with no lines gets an empty
            // number and "0 ligne", since only counts above one take the plural.
            const std::size_t count = change.lines ? change.lines->size() : 0;
            const std::string numero = count == 0 ? std::string() : textOr(change.lines->front(), "numero_facture");
            return name + " · Ticket " + numero + " · " + std::to_string(count) + (count > 1 ? " lignes" : " ligne");
        }
        // Record ids are cut to their first eight characters; a missing id gives an empty tail.
        case ChangeType::Delete: return name + " · Suppression · fiche " + std::string(firstCharacters(change.id.value_or(""), 8));
        case ChangeType::Upsert:
            return name + " · Enregistrement · fiche " + std::string(firstCharacters(change.record ? textOr(*change.record, "id") : "", 8));
    }
    // Reached only for a change type the switch does not name.
    return name;
}

}  // namespace

void viewRefusedChanges(ui::Html& html, const SecondaryClient& client) {
    // Nothing is rendered when no change was refused.
    if (client.refused.empty()) return;
    const auto box = html.scope("section", {{"class", "operations-refusees"}, ui::testId("operations-refusees"), {"role", "alert"}});
    html.element("h2", {{"class", "sous-titre"}}, "Opérations refusées par l'appareil maître (" + std::to_string(client.refused.size()) + ")");
    html.element("p", {{"class", "texte-attenue"}},
                 "Ces modifications n'ont pas été appliquées. Corrigez la cause indiquée puis réessayez, ou abandonnez-les.");
    html.open("ul", {{"class", "liste-refusees"}});
    for (const RefusedChange& entry : client.refused) {
        const std::string& op = entry.change.opUuid;
        html.open("li", {{"class", "operation-refusee"}, ui::testId("operation-refusee")});
        html.element("span", {{"class", "operation-refusee-libelle"}}, changeLabel(entry.change));
        html.element("span", {{"class", "operation-refusee-raison"}}, entry.raison);
        html.open("span", {{"class", "operation-refusee-actions"}});
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::onClick(RetryRefusedChangeMsg{op}),
                                ui::testId("reessayer-operation")},
                     "Réessayer");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger bouton-petit"}, ui::onClick(DiscardRefusedChangeMsg{op}),
                                ui::testId("abandonner-operation")},
                     "Abandonner");
        html.close("span");
        html.close("li");
    }
    html.close("ul");
}

}  // namespace kaldeo::team
