/*
 * Renders the detail view of one record: a heading, its version, a status badge, every field as a
 * labelled value, the stock movements section, an orientation selector and the action buttons. The
 * row is looked up by the screen's record id, and every later value is read from that row of the
 * table. Which buttons appear depends on the user's rights, on whether the module has a ticket
 * field with a value, and on the screen being compact.
 */
#include "app/documents/orientation_selector.h"
#include "app/modules/module_presentation.h"
#include "app/modules/module_views.h"
#include "app/modules/record_text.h"
#include "core/text_fold.h"

namespace kaldeo::modules {

using ui::Html;
using ui::onClick;
using ui::testId;

namespace {

// Values longer than this many characters get the wide layout class; textarea fields always get
// it.
constexpr std::size_t wideValueLength = 26;

// Counts characters rather than bytes. The loop relies on decodeUtf8At moving pos past each
// character it decodes, so "é", two bytes in UTF-8, counts as one.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        decodeUtf8At(text, pos);
        ++count;
    }
    return count;
}

}  // namespace

void viewRecordView(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table,
                    const ModuleViewContext& context) {
    const std::optional<std::size_t> found = rowWithId(table, screen.ficheId);
    // An id that is not in the table renders nothing at all, not even the article.
    if (!found) return;
    const std::size_t row = *found;
    // The heading uses the module's first listed column. A module with no columns, or an empty
    // value there, falls back to the record id.
    const std::string firstColumn = module.colonnes.empty() ? "" : valueText(table, row, module.colonnes.front());
    const std::string version = valueText(table, row, "version_enregistrement");
    html.open("article", {{"class", "fiche"}, testId("fiche-" + module.id)});
    html.open("div", {{"class", "fiche-entete"}});
    html.open("div");
    // The fallback shows only the first 8 characters of the record id.
    html.element("h3", {{"class", "section-titre"}}, "Fiche " + module.objetCentral + " — " + (firstColumn.empty() ? screen.ficheId.substr(0, 8) : firstColumn));
    // A record without a stored version shows as "Version 1".
    html.element("p", {{"class", "ecran-sous-titre"}}, "Version " + (version.empty() ? "1" : version));
    html.close("div");
    if (const FieldDefinition* status = module.statusField()) statusBadge(html, valueText(table, row, status->cle));
    html.close("div");
    // Labels are looked up with at() further down, so each field in module.champs needs an entry
    // in this presentation.
    const ModulePresentation& presentation = presentationOf(module, context.devise);
    html.open("dl", {{"class", "fiche-valeurs"}});
    for (const FieldDefinition& field : module.champs) {
        const std::string text = valueText(table, row, field.cle);
        // Empty text shows the em dash and skips amount formatting, so a missing amount never
        // shows as zero.
        const std::string shown = text.empty() ? "—" : shownValue(field, text, context.devise);
        // The width test counts the shown text, so a formatted amount is measured with its
        // currency.
        const bool wide = field.type == FieldType::Textarea || characterCount(shown) > wideValueLength;
        html.open("div", {{"class", wide ? "fiche-valeur large" : "fiche-valeur"}});
        html.element("dt", {}, presentation.fields.at(field.cle).label);
        html.element("dd", {testId("valeur-" + field.cle)}, shown);
        html.close("div");
    }
    html.close("dl");
    // This adds the movement table only for modules that follow other tables; for other modules it
    // adds nothing.
    viewStockMovements(html, module, table, row, context);
    html.open("div", {{"class", "outils-fiche"}});
    documents::viewOrientationSelector(
        html, {"orientation-fiche", OrientationKind::Fiche, screen.ficheOrientation, documents::SelectorForm::Compact},
        [](Orientation orientation) { return onClick(ChooseOrientationMsg{OrientationKind::Fiche, orientation}); });
    html.close("div");
    html.open("div", {{"class", "actions-formulaire actions-fiche"}});
    // Delete needs peutSupprimer and Modify needs peutEcrire; the WhatsApp, preview, print and PDF
    // buttons are always present.
    if (context.rights.peutSupprimer)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, testId("supprimer-fiche-" + module.id),
                                onClick(AskDeleteRecordMsg{screen.ficheId, DeleteOrigin::Fiche})},
                     "Supprimer");
    if (context.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, testId("modifier-fiche-" + module.id),
                                onClick(EditRecordMsg{screen.ficheId})},
                     "Modifier");
    // The Ticket button appears only when the module defines ticketField and this record holds a
    // non-empty value in it.
    if (const std::string ticket = module.field(ticketField) ? valueText(table, row, ticketField) : ""; !ticket.empty())
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("ticket-" + module.id), {"title", "Les lignes du ticket " + ticket},
                                onClick(ShowTicketMsg{ticket})},
                     "Ticket");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("whatsapp-" + module.id),
                         onClick(SendRecordSummaryMsg{screen.ficheId})});
    html.icon("message").element("span", {}, "WhatsApp");
    html.close("button");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("apercu-fiche-" + module.id),
                         onClick(OpenDocumentViewerMsg{screen.ficheId, {}})});
    html.icon("apercu").element("span", {}, "Aperçu");
    html.close("button");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("imprimer-" + module.id),
                         onClick(PrintRecordMsg{screen.ficheId, {}})});
    html.icon("imprimer").element("span", {}, "Imprimer");
    html.close("button");
    // On a compact screen the PDF button sends the same viewer message as the preview button
    // instead of an export, and its label changes to match.
    if (context.compactScreen)
        html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, testId("pdf-" + module.id),
                             onClick(OpenDocumentViewerMsg{screen.ficheId, {}})});
    else
        html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, testId("pdf-" + module.id),
                             onClick(ExportRecordPdfMsg{screen.ficheId, {}})});
    html.icon("document").element("span", {}, context.compactScreen ? "PDF interne" : "Exporter PDF");
    html.close("button");
    html.close("div");
    html.close("article");
}

}  // namespace kaldeo::modules
