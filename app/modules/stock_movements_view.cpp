/*
 * Renders the movements section of a stock record: the counted inventory row, each sale and
 * delivery that changes it, and the theoretical total in the footer. Modules that follow no tables
 * get nothing. When the levels cannot be computed here, only a notice is shown. Each movement row
 * reads its date and document number back from its source table by row index.
 */
#include "app/modules/module_views.h"
#include "app/modules/record_text.h"
#include "app/modules/stock_levels.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

namespace {

// Quantities are written with the JSON number serialisation of numberJson.
std::string formatQuantity(double quantite) { return numberJson(quantite).dump(); }

// The sign is added separately from the magnitude. -3 becomes "−" (a minus sign, not a hyphen)
// followed by the text for 3, 2 becomes "+" followed by 2, and zero also gets "+".
std::string signedQuantity(double quantite) {
    const std::string digits = formatQuantity(quantite < 0 ? -quantite : quantite);
    return (quantite < 0 ? "−" : "+") + digits;
}

}  // namespace

void viewStockMovements(ui::Html& html, const ModuleDefinition& module, const RecordTable& table, std::size_t row, const ModuleViewContext& context) {
    if (tablesFollowedBy(module).empty()) return;
    html.open("section", {{"class", "mouvements-stock"}, ui::testId("mouvements-stock")});
    html.element("h4", {{"class", "section-titre"}}, "Mouvements depuis l'inventaire");
    // The record's row in this table is used as the index into the computed levels.
    const std::optional<StockLevel> level = stockLevelOf(context.data, row);
    if (!level) {
        // The principal lists the sales or the deliveries itself: its figure came with the record.
        html.element("p", {{"class", "ecran-sous-titre"}}, "Le détail des mouvements s'affiche une fois les ventes et réceptions chargées sur cet appareil.");
        html.close("section");
        return;
    }
    // The unlinked and shared-article notices are shown above the table and do not stop it from
    // rendering.
    if (level->link == ArticleLink::None)
        html.element("p", {{"class", "ecran-sous-titre"}, ui::testId("stock-sans-article")},
                     "Aucun article du catalogue relié : seules les réceptions modifient ce stock.");
    if (level->link == ArticleLink::Shared)
        html.element("p", {{"class", "message-erreur"}, ui::testId("stock-article-partage")},
                     "Cet article est relié à plusieurs fiches de stock : ses ventes ne sont retranchées d'aucune. Reliez-le à une seule fiche.");
    html.open("table", {{"class", "tableau tableau-mouvements"}});
    html.open("thead").open("tr");
    for (const char* title : {"Date", "Pièce", "Mouvement", "Quantité"}) html.element("th", {}, title);
    html.close("tr").close("thead");
    html.open("tbody");
    html.open("tr");
    // The first row describes the stock record itself: its update date, its stock code and the
    // counted quantity.
    html.element("td", {}, valueText(table, row, "date_maj")).element("td", {}, valueText(table, row, "code_stock"));
    html.element("td", {}, "Inventaire compté").element("td", {{"class", "nombre"}}, formatQuantity(level->compte));
    html.close("tr");
    for (const StockMovement& movement : level->movements) {
        const RecordTable* source = movementTable(context.data, movement.kind);
        const bool sale = movement.kind == MovementKind::Vente;
        html.open("tr", {ui::testId(sale ? "mouvement-vente" : "mouvement-reception")});
        // When the source table is no longer held, the date and number cells stay empty, but the
        // signed quantity is still shown.
        html.element("td", {}, source ? valueText(*source, movement.row, sale ? "date_vente" : "date_achat") : "");
        html.element("td", {}, source ? valueText(*source, movement.row, sale ? "numero_facture" : "numero_achat") : "");
        html.element("td", {}, sale ? "Vente" : "Réception");
        html.element("td", {{"class", "nombre"}}, signedQuantity(movement.quantite));
        html.close("tr");
    }
    html.close("tbody");
    html.open("tfoot").open("tr");
    // The label spans the first three columns, so the total sits under the quantity column.
    html.element("th", {{"colspan", "3"}}, "Stock théorique").element("th", {{"class", "nombre"}, ui::testId("stock-theorique-total")}, formatQuantity(level->theorique));
    html.close("tr").close("tfoot");
    html.close("table");
    html.close("section");
}

}  // namespace kaldeo::modules
