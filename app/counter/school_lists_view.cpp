/*
 * Renders the school-lists panel from `CounterScreen::lists` into `Html`, wiring each control to a
 * message that updateSchoolLists handles. viewSchoolLists draws the heading and panel notice, then
 * either the editor alone when one is open, or the list cards followed by the deletion dialog when
 * a deletion is pending. Cards and editor rows pass their current position as the message index,
 * so an index matches `panel.records` or the editor's lines as they were when drawn. Buttons for
 * creating, editing and deleting appear only with the matching rights.
 */
#include "app/counter/counter_screen.h"
#include "core/amounts.h"

namespace kaldeo::counter {

using ui::Html;

namespace {

// The cast truncates toward zero, e.g. 2.7 shows as "2".
std::string quantityText(double quantity) { return std::to_string(static_cast<long long>(quantity)); }

// An empty notice draws nothing. An error gets the alert class and role "alert", anything else
// role "status".
void viewMessage(Html& html, const ui::Notice& message, std::string_view id) {
    if (message.empty()) return;
    html.element("p", {{"class", message.isError ? "info-boite alerte" : "info-boite"}, {"role", message.isError ? "alert" : "status"}, ui::testId(std::string(id))},
                 message.text);
}

void viewEditorField(Html& html, std::string_view key, std::string_view label, const std::string& value, std::string_view placeholder) {
    // The id is "liste-" plus the key, except "annee_scolaire", which becomes "liste-annee". E.g.
    // "ecole" gives "liste-ecole", the id `NewSchoolListMsg` focuses.
    const std::string id = key == "annee_scolaire" ? "liste-annee" : "liste-" + std::string(key);
    const auto box = html.scope("div", {{"class", "champ-form"}});
    html.element("label", {{"for", id}, {"class", "champ-libelle"}}, std::string(label) + " *");
    // The key carried by `SchoolListFieldMsg` selects which list field the update changes.
    html.single("input", {{"type", "text"}, {"id", id}, {"class", "champ-saisie"}, ui::testId(id), {"value", value}, {"autocomplete", "off"},
                          {"placeholder", std::string(placeholder)}, ui::onInput(SchoolListFieldMsg{std::string(key), {}})});
}

void viewEditor(Html& html, const SchoolListEditor& editor) {
    const auto box = html.scope("section", {{"class", "liste-edition"}, {"aria-labelledby", "titre-liste-edition"}, ui::testId("liste-edition")});
    // Only an editor opened from an existing record has an id, hence the "Modifier" heading.
    html.element("h3", {{"id", "titre-liste-edition"}, {"class", "caisse-sous-titre"}}, editor.id ? "Modifier la liste" : "Nouvelle liste");
    {
        const auto fields = html.scope("div", {{"class", "liste-champs"}});
        viewEditorField(html, "ecole", "École", editor.list.ecole, "École Saint-Michel");
        viewEditorField(html, "classe", "Classe", editor.list.classe, "CM2");
        viewEditorField(html, "annee_scolaire", "Année scolaire", editor.list.anneeScolaire, "2026-2027");
    }
    {
        // Submitting the form, e.g. pressing Enter in the scan field, sends
        // `SchoolListScanEnteredMsg`. The input's id "liste-scan" is the one the update refocuses
        // after each scan.
        const auto form = html.scope("form", {{"class", "caisse-scan"}, ui::testId("liste-formulaire-scan"), ui::onSubmit(SchoolListScanEnteredMsg{}),
                                              {"novalidate", ""}});
        html.element("label", {{"for", "liste-scan"}, {"class", "champ-libelle"}}, "Ajouter un article : code-barres, code article ou désignation");
        html.single("input", {{"type", "text"}, {"id", "liste-scan"}, ui::testId("liste-scan"), {"value", editor.scanText}, {"autocomplete", "off"},
                              {"spellcheck", "false"}, {"placeholder", "Scannez ou saisissez puis Entrée"}, ui::onInput(SchoolListScanTypedMsg{})});
    }
    // The scan result or validation error appears just under the scan form.
    viewMessage(html, editor.message, "liste-message-scan");
    if (!editor.list.lines.empty()) {
        const auto table = html.scope("table", {{"class", "caisse-panier"}, ui::testId("liste-lignes")});
        html.open("thead").open("tr");
        for (const char* heading : {"Article", "Quantité", ""}) html.element("th", {{"scope", "col"}}, heading);
        html.close("tr").close("thead");
        const auto body = html.scope("tbody");
        // The row index serves both as the test-id suffix and as the line index in quantity and
        // removal messages, and `data-cle` carries the article code.
        for (std::size_t i = 0; i < editor.list.lines.size(); ++i) {
            const SchoolListLine& line = editor.list.lines[i];
            const auto n = static_cast<std::int64_t>(i);
            const std::string key = std::to_string(i);
            const auto row = html.scope("tr", {ui::testId("liste-ligne-" + key), {"data-cle", line.codeArticle}});
            html.open("td").element("span", {{"class", "caisse-designation"}}, line.designation);
            html.element("span", {{"class", "caisse-code"}}, line.codeArticle).close("td");
            html.open("td", {{"class", "caisse-quantite"}});
            // `onChange` sends the quantity when the field is committed rather than on each
            // keystroke, and the update ignores values below 1.
            html.single("input", {{"type", "text"}, {"inputmode", "numeric"}, {"class", "champ-quantite"}, {"aria-label", "Quantité"},
                                  ui::testId("liste-quantite-" + key), {"value", quantityText(line.quantite)}, ui::onChange(SchoolListQuantityMsg{n, {}})});
            html.close("td");
            html.open("td");
            html.element("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Retirer la ligne"}, {"title", "Retirer la ligne"},
                                    ui::testId("liste-retirer-" + key), ui::onClick(SchoolListRemoveLineMsg{n})},
                         "×");
            html.close("td");
        }
    }
    const auto actions = html.scope("div", {{"class", "caisse-ticket-actions"}});
    // While a save is in flight the button is disabled and marked busy, matching the update's
    // `saving` guard.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("liste-enregistrer"), ui::attrIf(editor.saving, "disabled"),
                            ui::attrIf(editor.saving, "aria-busy", "true"), ui::onClick(SaveSchoolListMsg{})},
                 "Enregistrer la liste");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("liste-annuler"), ui::onClick(CancelSchoolListMsg{})},
                 "Annuler");
}

// One card per list: what it is, its articles and its price today, and what can be done with it.
void viewList(Html& html, const CounterScreen& screen, const Json& record, std::size_t index, const CounterView& view) {
    // The price is computed on each render and only while the catalogue and finder are loaded;
    // otherwise only the article count shows. Lines not found in the catalogue add nothing to the
    // total.
    const SchoolList list = schoolListFromRecord(record);
    const auto n = static_cast<std::int64_t>(index);
    const std::string key = std::to_string(index);
    const auto card = html.scope("li", {{"class", "liste-carte"}, ui::testId("liste-" + key)});
    html.element("p", {{"class", "liste-titre"}}, schoolListTitle(list));
    // Same singular rule as the update's count text: exactly one gives "article".
    std::string detail = std::to_string(list.lines.size()) + (list.lines.size() == 1 ? " article" : " articles");
    if (screen.finder && screen.catalogue) {
        double total = 0;
        for (const BasketLine& line : priceSchoolList(list, *screen.catalogue, *screen.finder).lines) total += lineTotal(line);
        detail += " · " + formatAmount(total, view.devise());
    }
    html.element("p", {{"class", "liste-detail"}, ui::testId("liste-detail-" + key)}, detail);
    const auto actions = html.scope("div", {{"class", "caisse-ticket-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("liste-ajouter-" + key), ui::onClick(AddSchoolListMsg{n})},
                 "Ajouter la liste");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("liste-a4-" + key), ui::onClick(ExportSchoolListMsg{n, {}})},
                 "A4 parents (PDF)");
    // Edit and delete buttons follow the screen's rights, and the update checks them again when
    // the messages arrive.
    if (view.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("liste-modifier-" + key),
                                ui::onClick(EditSchoolListMsg{n})},
                     "Modifier");
    if (view.rights.peutSupprimer)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("liste-supprimer-" + key),
                                ui::onClick(AskDeleteSchoolListMsg{n})},
                     "Supprimer");
}

void viewDeletion(Html& html, const SchoolListDeletion& deletion) {
    const auto veil = html.scope("div", {{"class", "voile-modal"}});
    // A modal alert dialog labelled by its own heading, drawn over the panel through its veil.
    const auto dialog = html.scope("div", {{"class", "modal"}, {"role", "alertdialog"}, {"aria-modal", "true"}, {"aria-labelledby", "titre-suppression-liste"},
                                           ui::testId("modal-suppression-liste")});
    html.element("h2", {{"id", "titre-suppression-liste"}, {"class", "modal-titre"}}, "Confirmer la suppression");
    html.element("p", {}, "Voulez-vous supprimer définitivement la liste «\u00a0" + deletion.title +
                              "\u00a0»\u00a0? Cette opération est enregistrée dans le journal d'audit SHA-256.");
    const auto actions = html.scope("div", {{"class", "modal-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("annuler-suppression-liste"),
                            ui::onClick(CancelDeleteSchoolListMsg{})},
                 "Annuler");
    // Disabled and busy while `deleting` is set, matching the update's guard against a second
    // deletion.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, ui::testId("confirmer-suppression-liste"),
                            ui::attrIf(deletion.deleting, "disabled"), ui::attrIf(deletion.deleting, "aria-busy", "true"),
                            ui::onClick(ConfirmDeleteSchoolListMsg{})},
                 "Confirmer la suppression");
}

}  // namespace

void viewSchoolLists(Html& html, const CounterScreen& screen, const CounterView& view) {
    const SchoolListsPanel& panel = screen.lists;
    const auto section = html.scope("section", {{"class", "caisse-listes"}, {"aria-labelledby", "titre-listes"}, ui::testId("listes-scolaires")});
    {
        const auto heading = html.scope("div", {{"class", "feuille-entete"}});
        html.element("h3", {{"id", "titre-listes"}, {"class", "caisse-sous-titre"}}, "Listes scolaires");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("listes-retour"),
                                ui::onClick(HideSchoolListsMsg{})},
                     "Retour au panier");
    }
    viewMessage(html, panel.message, "listes-message");
    // An open editor replaces everything else, so neither the list cards, the loading text nor the
    // deletion dialog are drawn.
    if (panel.editor) return viewEditor(html, *panel.editor);
    if (view.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("liste-nouvelle"), ui::onClick(NewSchoolListMsg{})},
                     "Nouvelle liste");
    // The loading text wins over the empty text, and any cards already held are still drawn below
    // it while a read is pending.
    if (panel.loading) html.element("p", {{"class", "caisse-info"}, ui::testId("listes-chargement")}, "Lecture des listes…");
    else if (panel.records.empty()) html.element("p", {{"class", "caisse-vide"}, ui::testId("listes-vide")}, "Aucune liste scolaire pour l'instant.");
    {
        const auto items = html.scope("ul", {{"class", "listes"}});
        for (std::size_t i = 0; i < panel.records.size(); ++i) viewList(html, screen, panel.records[i], i, view);
    }
    // The dialog comes last so it follows the cards it covers.
    if (panel.deletion) viewDeletion(html, *panel.deletion);
}

}  // namespace kaldeo::counter
