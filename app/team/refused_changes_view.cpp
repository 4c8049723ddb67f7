#include "app/team/refused_changes_view.h"

#include "core/catalogue/module_catalogue.h"
#include "core/text_cut.h"

namespace kaldeo::team {

namespace {

// "Ventes comptoir · Enregistrement · fiche 0a1b2c3d", or for a counter ticket
// "Ventes comptoir · Ticket VEN-2026-0042 · 12 lignes"
std::string changeLabel(const Json& change) {
    const std::string table = textOr(change, "table");
    const ModuleDefinition* module = findModuleByTable(table);
    if (const Json* lines = arrayAt(change, "lignes"); lines && textOr(change, "type") == "ticket") {
        const std::string numero = lines->empty() ? std::string() : textOr(lines->front(), "numero_facture");
        return (module ? module->nom : table) + " · Ticket " + numero + " · " + std::to_string(lines->size()) +
               (lines->size() > 1 ? " lignes" : " ligne");
    }
    const bool deletion = textOr(change, "type") == "delete";
    const Json* record = objectAt(change, "record");
    const std::string id = deletion ? textOr(change, "id") : (record ? textOr(*record, "id") : std::string());
    return (module ? module->nom : table) + (deletion ? " · Suppression" : " · Enregistrement") + " · fiche " +
           std::string(firstCharacters(id, 8));
}

}  // namespace

void viewRefusedChanges(ui::Html& html, const SecondaryClient& client) {
    if (client.refused.empty()) return;
    const auto box = html.scope("section", {{"class", "operations-refusees"}, ui::testId("operations-refusees"), {"role", "alert"}});
    html.element("h2", {{"class", "sous-titre"}}, "Opérations refusées par l'appareil maître (" + std::to_string(client.refused.size()) + ")");
    html.element("p", {{"class", "texte-attenue"}},
                 "Ces modifications n'ont pas été appliquées. Corrigez la cause indiquée puis réessayez, ou abandonnez-les.");
    html.open("ul", {{"class", "liste-refusees"}});
    for (const RefusedChange& entry : client.refused) {
        const std::string op = textOr(entry.change, "op_uuid");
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
