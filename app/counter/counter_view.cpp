/*
 * Renders the counter screen into Html from the CounterScreen alone, with each control carrying
 * the message the update handles for it. When the school lists are shown they replace everything
 * below the title. Otherwise the scanner form, the offered choices, the basket's lines, the client
 * and payment fields, the validation and the last receipt follow one another, with the
 * quick-creation dialog last. The role's rights hide the price inputs, the article creation and
 * the validate button, matching the update's own refusals.
 */
#include "app/counter/counter_screen.h"
#include "app/modules/record_text.h"
#include "core/amounts.h"
#include "core/counter/receipt.h"

namespace kaldeo::counter {

using modules::valueText;
using ui::Html;

namespace {

// Searches the sale module's fields in order; an absent key gives nullptr.
const FieldDefinition* saleField(std::string_view key) {
    for (const FieldDefinition& field : findModuleById("module2")->champs)
        if (field.cle == key) return &field;
    return nullptr;
}

// Truncates toward zero, so a quantity of 2.9 shows as "2".
std::string quantityText(double quantity) { return std::to_string(static_cast<long long>(quantity)); }

void viewScanner(Html& html, const CounterScreen& screen, const CounterView& view) {
    // Submitting the form is what sends ScanEnteredMsg, so the Enter a scanner types after the
    // digits starts the search.
    const auto form = html.scope("form", {{"class", "caisse-scan"}, ui::testId("caisse-formulaire-scan"), ui::onSubmit(ScanEnteredMsg{}), {"novalidate", ""}, {"role", "search"}});
    html.element("label", {{"for", std::string(scanFieldId)}, {"class", "champ-libelle"}}, "Code-barres, code article ou désignation");
    // The value follows scanText, so the field empties when the update clears it after a scan.
    html.single("input", {{"type", "text"}, {"id", std::string(scanFieldId)}, ui::testId("caisse-scan"), {"value", screen.scanText},
                          {"autocomplete", "off"}, {"spellcheck", "false"}, {"placeholder", "Scannez ou saisissez puis Entrée"},
                          ui::onInput(ScanTypedMsg{})});
    if (screen.catalogueLoading) html.element("p", {{"class", "caisse-info"}, ui::testId("caisse-chargement")}, "Lecture du catalogue…");
    if (!screen.scanNotice.empty())
        html.element("p", {{"class", screen.scanNotice.isError ? "info-boite alerte" : "info-boite"}, {"role", screen.scanNotice.isError ? "alert" : "status"},
                           ui::testId("caisse-message-scan")},
                     screen.scanNotice.text);
    // Shown only when the last scan left an unknown code and the role may write.
    if (!screen.unknownCode.empty() && view.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("caisse-creer-article"),
                                ui::onClick(OpenArticleCreationMsg{})},
                     "Créer l'article " + screen.unknownCode);
}

// The catalogue's quick creation, its fields as the catalogue's form shows them in that dialog.
void viewArticleField(Html& html, const FieldDefinition& field, const Json& values, std::string_view devise) {
    // For the designation field this gives "caisse-article-designation", the id the update focuses
    // when the dialog opens.
    const std::string id = "caisse-article-" + field.cle;
    const Json* value = member(values, field.cle);
    const auto box = html.scope("div", {{"class", "champ-form"}});
    html.element("label", {{"for", id}, {"class", "champ-libelle"}}, field.libelle + (field.obligatoire ? " *" : ""));
    // A select marks as selected the option equal to the current value's text; its message leaves
    // the text empty, as every input's message built here does.
    if (field.type == FieldType::Select || field.type == FieldType::Statut) {
        const std::string current = valueText(value);
        const auto select = html.scope("select", {{"id", id}, {"class", "champ-saisie"}, ui::testId(id), ui::onChange(ArticleFieldMsg{field.cle, {}})});
        for (const std::string& option : field.options) html.element("option", {{"value", option}, ui::attrIf(option == current, "selected")}, option);
        return;
    }
    // Computed fields are read-only and skipped by the Tab key; a number is shown as an amount in
    // the shop's currency.
    if (field.type == FieldType::Calcule) {
        html.single("input", {{"id", id}, {"class", "champ-saisie champ-calcule"}, {"readonly", ""}, {"tabindex", "-1"}, ui::testId(id),
                              {"value", value && value->is_number() ? formatAmount(*value, devise) : valueText(value)}});
        return;
    }
    // Amounts and integers only get a numeric keyboard; the value still goes out as text.
    const bool numeric = field.type == FieldType::Montant || field.type == FieldType::Entier;
    html.single("input", {{"id", id}, {"type", "text"}, {"class", "champ-saisie"}, {"autocomplete", "off"}, ui::attrIf(numeric, "inputmode", "numeric"),
                          ui::testId(id), {"value", valueText(value)}, ui::onInput(ArticleFieldMsg{field.cle, {}})});
}

void viewArticleCreation(Html& html, const modules::QuickCreation& quick, std::string_view devise) {
    const ModuleDefinition& catalogue = *findModuleById("module1");
    const auto veil = html.scope("div", {{"class", "voile-modal"}});
    const auto dialog = html.scope("div", {{"class", "modal modal-large"}, {"role", "dialog"}, {"aria-modal", "true"},
                                           {"aria-labelledby", "titre-caisse-article"}, ui::testId("caisse-creation-article")});
    html.open("div", {{"class", "feuille-entete"}});
    html.element("h2", {{"id", "titre-caisse-article"}, {"class", "modal-titre"}}, "Création rapide — " + catalogue.objetCentral);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::onClick(CloseArticleCreationMsg{})}, "Fermer");
    html.close("div");
    html.open("div", {{"class", "caisse-article-champs"}});
    // Only the fields quickCreationFields picks for the catalogue are shown, in its order.
    for (const FieldDefinition* field : modules::quickCreationFields(catalogue)) viewArticleField(html, *field, quick.values, devise);
    html.close("div");
    if (!quick.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}, ui::testId("caisse-erreur-article")}, quick.error);
    const auto actions = html.scope("div", {{"class", "modal-actions"}});
    // Disabled and marked busy while the creation's saving flag is set.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("caisse-article-ajouter"), ui::attrIf(quick.saving, "disabled"),
                            ui::attrIf(quick.saving, "aria-busy", "true"), ui::onClick(SubmitArticleCreationMsg{})},
                 "Créer et ajouter au panier");
}

void viewChoices(Html& html, const CounterScreen& screen, std::string_view devise) {
    // Nothing is shown without a catalogue, since the choices are rows of it.
    if (screen.choices.empty() || !screen.catalogue) return;
    const RecordTable& table = *screen.catalogue;
    const auto list = html.scope("div", {{"class", "caisse-choix"}, ui::testId("caisse-choix")});
    for (std::size_t row : screen.choices) {
        const auto price = table.column("prix_unitaire");
        // Each choice reads "designation · code · price", with a price of 0 when the table has no
        // price column, as the update's priceOf does.
        const std::string label = std::string(table.textOf(row, "designation")) + " · " + std::string(table.textOf(row, "code_article")) + " · " +
                                  formatAmount(price ? numericValue(table, table.value(row, *price)) : 0, devise);
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("caisse-choix-" + std::to_string(row)),
                                ui::onClick(ChooseArticleMsg{static_cast<std::int64_t>(row)})},
                     label);
    }
}

void viewLines(Html& html, const CounterScreen& screen, const CounterView& view) {
    // An empty basket shows a hint instead of the table.
    if (screen.basket.lines.empty()) {
        html.element("p", {{"class", "caisse-vide"}, ui::testId("caisse-panier-vide")}, "Panier vide : scannez un premier article.");
        return;
    }
    const auto table = html.scope("table", {{"class", "caisse-panier"}, ui::testId("caisse-panier")});
    html.open("thead").open("tr");
    for (const char* heading : {"Article", "Quantité", "Prix unitaire", "Total", ""}) html.element("th", {{"scope", "col"}}, heading);
    html.close("tr").close("thead");
    const auto body = html.scope("tbody");
    for (std::size_t i = 0; i < screen.basket.lines.size(); ++i) {
        const BasketLine& line = screen.basket.lines[i];
        const auto n = static_cast<std::int64_t>(i);
        // Lines are keyed by their place, so removing a line renumbers those after it on the next
        // render.
        const std::string key = std::to_string(i);
        const auto row = html.scope("tr", {ui::testId("caisse-ligne-" + key), {"data-cle", line.codeArticle}});
        html.open("td").element("span", {{"class", "caisse-designation"}}, line.designation);
        html.element("span", {{"class", "caisse-code"}}, line.codeArticle).close("td");
        html.open("td", {{"class", "caisse-quantite"}});
        // Sends a step of -1; the basket's quantity rules apply in the update.
        html.element("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Retirer un"}, ui::testId("caisse-moins-" + key),
                                ui::onClick(QuantityStepMsg{n, -1})},
                     "−");
        // Sent on change rather than on each key, so the quantity is taken once the field is left.
        html.single("input", {{"type", "text"}, {"inputmode", "numeric"}, {"class", "champ-quantite"}, {"aria-label", "Quantité"},
                              ui::testId("caisse-quantite-" + key), {"value", quantityText(line.quantite)}, ui::onChange(QuantityTypedMsg{n, {}})});
        html.element("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Ajouter un"}, ui::testId("caisse-plus-" + key),
                                ui::onClick(QuantityStepMsg{n, 1})},
                     "+");
        html.close("td");
        html.open("td", {{"class", "montant"}});
        // Writers edit the price, shown truncated to a whole number; other roles see it formatted.
        if (view.rights.peutEcrire)
            html.single("input", {{"type", "text"}, {"inputmode", "numeric"}, {"class", "champ-prix"}, {"aria-label", "Prix unitaire"},
                                  ui::testId("caisse-prix-" + key), {"value", std::to_string(static_cast<long long>(line.prixUnitaire))},
                                  ui::onChange(PriceTypedMsg{n, {}})});
        else
            html.text(formatAmount(line.prixUnitaire, view.devise()));
        html.close("td");
        // The line's total as lineTotal computes it.
        html.element("td", {{"class", "montant"}, ui::testId("caisse-total-ligne-" + key)}, formatAmount(lineTotal(line), view.devise()));
        html.open("td");
        html.element("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Retirer la ligne"}, {"title", "Retirer la ligne"},
                                ui::testId("caisse-retirer-" + key), ui::onClick(RemoveLineMsg{n})},
                     "×");
        html.close("td");
    }
}

// The select's id and test id are "caisse-" plus the key, and its message names the same key,
// which the update matches against the ticket's fields.
void viewSelect(Html& html, std::string_view key, std::string_view label, const std::string& current) {
    const FieldDefinition* field = saleField(key);
    html.element("label", {{"for", "caisse-" + std::string(key)}, {"class", "champ-libelle"}}, label);
    const auto select = html.scope("select", {{"id", "caisse-" + std::string(key)}, ui::testId("caisse-" + std::string(key)),
                                              ui::onChange(TicketFieldMsg{std::string(key), {}})});
    // Assumes the sale module has the field; its options come from the module's definition.
    for (const std::string& option : field->options) html.element("option", {{"value", option}, ui::attrIf(option == current, "selected")}, option);
}

void viewPayment(Html& html, const CounterScreen& screen, const CounterView& view) {
    const BasketTotals totals = basketTotals(screen.basket);
    const auto box = html.scope("div", {{"class", "caisse-paiement"}});
    viewSelect(html, "profil_client", "Type client", screen.basket.profilClient);
    html.element("label", {{"for", "caisse-nom_client"}, {"class", "champ-libelle"}}, "Client / Famille / Bureau");
    html.single("input", {{"type", "text"}, {"id", "caisse-nom_client"}, ui::testId("caisse-nom_client"), {"value", screen.basket.nomClient},
                          ui::onInput(TicketFieldMsg{"nom_client", {}})});
    viewSelect(html, "mode_paiement", "Paiement", screen.basket.modePaiement);
    html.element("label", {{"for", "caisse-montant_recu"}, {"class", "champ-libelle"}}, "Montant reçu");
    // The placeholder shows the total, which is what the client pays while the field stays empty.
    html.single("input", {{"type", "text"}, {"inputmode", "numeric"}, {"id", "caisse-montant_recu"}, ui::testId("caisse-montant_recu"),
                          {"value", screen.receivedText}, {"placeholder", formatAmount(totals.total, view.devise())},
                          ui::onInput(TicketFieldMsg{"montant_recu", {}})});

    const auto summary = html.scope("dl", {{"class", "caisse-totaux"}});
    html.element("dt", {}, "Total").element("dd", {ui::testId("caisse-total")}, formatAmount(totals.total, view.devise()));
    html.element("dt", {}, "Reçu").element("dd", {ui::testId("caisse-recu")}, formatAmount(totals.recu, view.devise()));
    // While something is still owed, the rest and the payment's state are shown; otherwise the
    // change to give back.
    if (totals.reste > 0) {
        html.element("dt", {}, "Reste à payer").element("dd", {ui::testId("caisse-reste")}, formatAmount(totals.reste, view.devise()));
        html.element("dt", {}, "État").element("dd", {ui::testId("caisse-statut")}, totals.statut);
    } else {
        html.element("dt", {}, "Monnaie à rendre").element("dd", {ui::testId("caisse-monnaie")}, formatAmount(totals.monnaie, view.devise()));
    }
}

// The receipt of the ticket just written as the roll will print it, with what can be done with the
// ticket: print it, its A4 invoice, its summary on WhatsApp, and the next ticket.
void viewReceipt(Html& html, const CounterScreen& screen, const CounterView& view) {
    if (screen.receipt) {
        const ReceiptSettings settings = receiptSettings(view.profile);
        const auto box = html.scope("section", {{"class", "caisse-ticket"}, {"aria-label", "Ticket de caisse"}, ui::testId("caisse-ticket")});
        std::string text;
        // Built from the same receipt settings as the printing, one line of text per roll line.
        for (const std::string& line : receiptLines(*screen.receipt, view.profile, settings.closingLine, settings.width)) text += line + "\n";
        // A 58 mm roll gets its own class for the narrower layout.
        html.element("pre", {{"class", settings.width == RollWidth::Mm58 ? "rouleau rouleau-58" : "rouleau"}, ui::testId("caisse-ticket-texte")}, text);
        const auto actions = html.scope("div", {{"class", "caisse-ticket-actions"}});
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("caisse-imprimer-ticket"), ui::onClick(PrintReceiptMsg{})},
                     "Imprimer le ticket");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("caisse-facture-a4"), ui::onClick(ExportInvoiceMsg{})},
                     "Facture A4 (PDF)");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("caisse-whatsapp"), ui::onClick(SendTicketSummaryMsg{})},
                     "WhatsApp");
    }
    // Shown only after a ticket came back with lines, whether or not its receipt is still held.
    if (screen.lastTicket.is_array() && !screen.lastTicket.empty())
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("caisse-nouveau-ticket"), ui::onClick(NewTicketMsg{})},
                     "Nouveau ticket");
}

}  // namespace

void viewCounter(Html& html, const CounterScreen& screen, const CounterView& view) {
    const auto section = html.scope("section", {{"class", "ecran ecran-caisse"}, ui::testId("ecran-caisse"), {"aria-labelledby", "titre-ecran"}});
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, "Caisse rapide");
    // The section scope still closes when the lists take over the screen.
    if (screen.lists.shown) return viewSchoolLists(html, screen, view);
    viewScanner(html, screen, view);
    viewChoices(html, screen, view.devise());
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("caisse-listes"),
                            ui::onClick(ShowSchoolListsMsg{})},
                 "Listes scolaires");
    viewLines(html, screen, view);
    viewPayment(html, screen, view);
    if (view.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("caisse-valider"), ui::onClick(ValidateTicketMsg{}),
                                ui::attrIf(screen.validating || screen.basket.lines.empty(), "disabled"),
                                ui::attrIf(screen.validating, "aria-busy", "true")},
                     screen.validating ? "Enregistrement du ticket…" : "Valider le ticket");
    if (!screen.message.empty())
        html.element("p", {{"class", screen.message.isError ? "info-boite alerte" : "info-boite"}, {"role", screen.message.isError ? "alert" : "status"},
                           ui::testId("caisse-message")},
                     screen.message.text);
    viewReceipt(html, screen, view);
    // The dialog is rendered last, after the rest of the screen.
    if (screen.creation) viewArticleCreation(html, *screen.creation, view.devise());
}

}  // namespace kaldeo::counter
