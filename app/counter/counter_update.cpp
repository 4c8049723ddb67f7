/*
 * Handles every message of the counter screen and turns each into changes of the CounterScreen
 * plus the effects the shell runs. A sale goes through a fixed order: openCounter asks for the
 * catalogue, the catalogue's answer builds the finder that scans need, scans and choices fill the
 * basket, and validate sends the ticket while keeping its receipt in pending. ticketWritten then
 * moves pending into receipt, and printing, the A4 invoice and the messaging summary all need that
 * receipt. An unknown code opens the quick creation, whose answer puts the new article in the
 * basket and reads the catalogue again.
 */
#include <algorithm>

#include "app/counter/counter_screen.h"
#include "core/amounts.h"
#include "core/counter/ticket.h"
#include "core/counter/ticket_documents.h"
#include "core/documents/document_files.h"
#include "core/documents/pdf_layout.h"
#include "core/messaging_link.h"
#include "core/overloaded.h"
#include "core/record_list.h"

namespace kaldeo::counter {

namespace {

// Module ids looked up in the module catalogue: the articles read, searched and quick-created
// here, and the sale module whose field choices start each basket.
constexpr std::string_view catalogueModule = "module1";
constexpr std::string_view salesModule = "module2";

// The basket's client and payment as a new ticket starts them: the first choices of the sale
// module, for a client at the counter.
void startBasket(CounterScreen& screen) {
    const ModuleDefinition& sales = *findModuleById(salesModule);
    // A fresh Basket drops the lines and the received amount of the ticket before.
    screen.basket = Basket{};
    // The client profile takes the last option of its field and the payment mode the first: with
    // options {A, B, C}, profil_client becomes C and mode_paiement becomes A.
    for (const FieldDefinition& field : sales.champs)
        if (field.cle == "profil_client") screen.basket.profilClient = field.options.back();
        else if (field.cle == "mode_paiement") screen.basket.modePaiement = field.options.front();
    screen.basket.nomClient = "Client comptoir";
    // Cleared with the basket so that the received-amount field shows empty again, and the client
    // is taken to pay the new total.
    screen.receivedText.clear();
}

// The scanner field gets the focus back after each step of a scan, so that the next code the
// scanner types lands there.
ui::Effects focusScanner() { return {ui::Focus{std::string(scanFieldId)}}; }

// A catalogue without a prix_unitaire column gives a price of 0 instead of failing the scan.
double priceOf(const RecordTable& table, std::size_t row) {
    const auto column = table.column("prix_unitaire");
    return column ? numericValue(table, table.value(row, *column)) : 0;
}

// Needs a catalogue and a row of it. Besides the basket line, it clears the offered choices and
// the unknown code, which hides the creation button, and it drops the last ticket and its receipt,
// so that a new sale hides the previous ticket's actions.
ui::Effects addRow(CounterScreen& screen, std::size_t row) {
    const RecordTable& table = *screen.catalogue;
    const std::string designation(table.textOf(row, "designation"));
    addArticle(screen.basket, table.textOf(row, "code_article"), designation, priceOf(table, row));
    screen.scanText.clear();
    screen.choices.clear();
    screen.unknownCode.clear();
    screen.scanNotice = {"Ajouté : " + designation, false};
    screen.lastTicket = nullptr;
    screen.receipt.reset();
    return focusScanner();
}

// Until the catalogue's answer has built the finder, Enter only shows a notice and keeps the typed
// text, so pressing Enter again after the read still works.
ui::Effects scan(CounterScreen& screen) {
    if (!screen.finder) {
        screen.scanNotice = {"Catalogue en cours de lecture, réessayez dans un instant.", true};
        return {};
    }
    const ArticleMatch match = screen.finder->find(screen.scanText);
    screen.choices.clear();
    screen.unknownCode.clear();
    // The field is emptied for the next scan, whose keys would otherwise follow these; only words
    // that found several articles stay, to be made more precise.
    if (match.kind != ArticleMatch::Kind::Several) screen.scanText.clear();
    // Several gives no focus effect and keeps the words, so they can be refined; Unknown keeps the
    // code, which both the creation button and openArticleCreation need.
    switch (match.kind) {
        case ArticleMatch::Kind::Empty: return focusScanner();
        case ArticleMatch::Kind::Found: return addRow(screen, match.rows.front());
        case ArticleMatch::Kind::Several:
            screen.choices = match.rows;
            screen.scanNotice = {std::to_string(match.rows.size()) + " articles correspondent : choisissez le bon.", false};
            return {};
        case ArticleMatch::Kind::WrongCheckDigit:
            screen.scanNotice = {match.message, true};
            return focusScanner();
        case ArticleMatch::Kind::Unknown:
            screen.unknownCode = match.code;
            screen.scanNotice = {match.message, true};
            return focusScanner();
    }
    // Reached only for a kind the switch does not list.
    return {};
}

// Turns the message's signed line into a basket index; with two lines, -1 or 2 give nothing, so a
// click on a line removed meanwhile is ignored.
std::optional<std::size_t> lineIndex(const CounterScreen& screen, std::int64_t line) {
    if (line < 0 || static_cast<std::size_t>(line) >= screen.basket.lines.size()) return std::nullopt;
    return static_cast<std::size_t>(line);
}

// Checks run in this order: an answer still awaited (a second click is ignored), the role, the
// basket's own rules as ticketRecords applies them, then the random source, so a basket error
// shows even on a device without one.
ui::Effects validate(CounterScreen& screen, const CounterContext& context, const Moment& now) {
    if (screen.validating) return {};
    if (!context.rights.peutEcrire) {
        screen.message = {"Rôle Lecteur : la vente n'est pas autorisée.", true};
        return {};
    }
    auto records = ticketRecords(screen.basket, now);
    if (!records.ok()) {
        screen.message = {records.error().message, true};
        return {};
    }
    if (!context.random) {
        screen.message = {"Vente impossible : source aléatoire indisponible sur cet appareil.", true};
        return {};
    }
    // The ticket gets its own uuid, and its number is the numero_facture of the first record.
    Ticket ticket{context.random->uuidV4(), textOr(records.value().front(), "numero_facture"), {}};
    // Each record becomes a ticket line with a fresh uuid as its id.
    for (Json& line : records.value()) {
        line["id"] = context.random->uuidV4();
        ticket.lines.push_back(std::move(line));
    }
    // The receipt is built now from the basket as validated, because startBasket replaces the
    // basket once the write succeeds.
    screen.pending = Receipt{ticket.numero, receiptDateTime(now.epochMs, now.utcOffsetMinutes), context.actingUser, screen.basket};
    screen.validating = true;
    screen.message.clear();
    // The ticket number travels in the write's context and comes back in the answer, where
    // ticketWritten reads it.
    return {context.source.writeTicket(ticket, modules::WriteContext{context.actingUser, context.training}, std::string(TicketWrittenMsg::wire),
                                       Json{{"ticket", ticket.numero}})};
}

ui::Effects ticketWritten(CounterScreen& screen, const bridge::CommandAnswer& answer) {
    // Cleared on both outcomes, so the validate button is enabled again.
    screen.validating = false;
    if (!answer.ok) {
        // The basket stays as it was, to be corrected and validated again.
        screen.message = {answer.erreur, true};
        screen.pending.reset();
        return {};
    }
    const std::string numero = textOr(answer.contexte, "ticket");
    const Json* lines = arrayAt(answer.resultat, "lignes");
    // Without lignes in the result the last ticket is an empty array, and the view then shows no
    // "Nouveau ticket" button.
    screen.lastTicket = lines ? *lines : Json::array();
    screen.receipt = std::move(screen.pending);
    screen.pending.reset();
    // The store's own message wins; otherwise, for ticket T-12, the text is "Ticket T-12
    // enregistré.".
    screen.message = {answer.message.empty() ? "Ticket " + numero + " enregistré." : answer.message, false};
    // The next ticket starts at once, with the receipt of the written one still shown.
    startBasket(screen);
    return focusScanner();
}

ui::Effects openArticleCreation(CounterScreen& screen, const CounterContext& context, const Moment& now) {
    // Only a scan that found no article leaves a code here.
    if (screen.unknownCode.empty()) return {};
    if (!context.rights.peutEcrire) {
        screen.scanNotice = {"Rôle Lecteur : création refusée.", true};
        return {};
    }
    const ModuleDefinition& catalogue = *findModuleById(catalogueModule);
    screen.creation = modules::startQuickCreation(catalogue, "code_article", now);
    // The unknown code is put in before computeFields, so fields computed from the code take it
    // into account.
    screen.creation->values["code_article"] = screen.unknownCode;
    computeFields(catalogue, screen.creation->values);
    // Matches the id viewArticleField gives the designation field: "caisse-article-" followed by
    // the field's key.
    return {ui::Focus{"caisse-article-designation"}};
}

ui::Effects submitArticleCreation(CounterScreen& screen, const CounterContext& context) {
    const ModuleDefinition& catalogue = *findModuleById(catalogueModule);
    // When quickCreationToSave gives nothing, no write is sent and the dialog stays as it is;
    // callers check that a creation is open.
    const std::optional<Json> record = modules::quickCreationToSave(*screen.creation, catalogue);
    if (!record) return {};
    return {context.source.writeRecord(catalogue, *record, 0, modules::WriteContext{context.actingUser, context.training},
                                       std::string(ArticleCreatedMsg::wire), Json::object())};
}

// The new article goes into the basket as written (on a phone whose change waits in the queue, as
// it was sent), and the catalogue is read again so that the next scan of its code finds it.
ui::Effects articleCreated(CounterScreen& screen, const CounterContext& context, const bridge::CommandAnswer& answer) {
    // An answer arriving after the dialog was closed changes nothing.
    if (!screen.creation) return {};
    modules::QuickCreation& quick = *screen.creation;
    quick.saving = false;
    if (!answer.ok) {
        quick.error = answer.erreur.empty() ? "Création rapide refusée." : answer.erreur;
        return {};
    }
    // The store's result is used only when it is an object holding a designation; otherwise the
    // values as typed in the dialog stand for the article.
    const Json& written = answer.resultat.is_object() && member(answer.resultat, "designation") ? answer.resultat : quick.values;
    const std::string designation = textOr(written, "designation");
    addArticle(screen.basket, textOr(written, "code_article"), designation, numericValue(written, "prix_unitaire"));
    screen.creation.reset();
    screen.unknownCode.clear();
    screen.scanNotice = {"Article « " + recordDisplayLabel(written) + " » créé et ajouté : " + designation, false};
    screen.lastTicket = nullptr;
    screen.receipt.reset();
    // openCounter leaves the basket alone, since it now holds the new line, and also reads the
    // school lists again.
    ui::Effects effects = openCounter(screen, context);
    effects.push_back(focusScanner().front());
    return effects;
}

// Writes the line under the validate button, which also carries the validation's outcome.
void showOutcome(CounterScreen& screen, std::string message, bool isError) {
    screen.message = {std::move(message), isError};
}

// Does nothing until a ticket has been written. The lines come from the shop profile's receipt
// settings, the same ones the view uses, and are sent both as a print document and as a PDF layout
// titled "Ticket" plus the ticket number, in portrait.
ui::Effects printReceipt(CounterScreen& screen, const CounterContext& context, const Moment& now) {
    if (!screen.receipt) return {};
    const ReceiptSettings settings = receiptSettings(context.profile);
    const std::vector<std::string> lines = receiptLines(*screen.receipt, context.profile, settings.closingLine, settings.width);
    return {bridge::printDocument(receiptPrintDocument(lines, settings.width), receiptPdfLayout(lines, settings.width), "Ticket " + screen.receipt->numero,
                                  "Portrait", now.epochMs, ui::resultAs<ReceiptPrintedMsg>())};
}

void receiptPrinted(CounterScreen& screen, const bridge::BridgeOutcome& outcome) {
    const bridge::SaveFileResult printed = bridge::printDocumentResult(outcome, "Portrait");
    // On a phone, or when the host answered in "fenetre" mode, the bridge's own message is shown;
    // otherwise one of two fixed texts is shown.
    if (outcome.environment == bridge::HostEnvironment::Mobile || textOr(outcome.value, "mode") == "fenetre")
        return showOutcome(screen, printed.message, !printed.ok);
    showOutcome(screen, printed.ok ? "Ticket de caisse envoyé vers l'imprimante." : "Impression impossible.", !printed.ok);
}

ui::Effects exportInvoice(CounterScreen& screen, const CounterContext& context) {
    if (!screen.receipt) return {};
    const std::string fileName = ticketInvoiceFileName(*screen.receipt);
    // The file name is also put in the call's context under nomFichier.
    ui::BridgeCall saving = bridge::saveLocalFile(fileName, "application/pdf", "", false, ui::resultAs<InvoiceSavedMsg>());
    saving.context["nomFichier"] = fileName;
    showOutcome(screen, "Préparation de la facture A4…", false);
    ui::Effects effects;
    // The invoice layout is rendered to a PDF first, and the save call runs with that result.
    effects.emplace_back(ui::PdfRender{pdfLayout(ticketInvoice(*screen.receipt, context.profile)), std::move(saving)});
    return effects;
}

void invoiceSaved(CounterScreen& screen, const bridge::BridgeOutcome& outcome) {
    const PdfExportOutcome ended = bridge::pdfExportOutcome(outcome);
    showOutcome(screen, pdfExportMessage(PdfExportKind::Document, Orientation::Portrait, ended), !ended.ok);
}

}  // namespace

// Gives nothing when the message is not a command answer. A refused read keeps the store's error
// and no table.
std::optional<CatalogueReadMsg> CatalogueReadMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    CatalogueReadMsg read{std::nullopt, answer->erreur};
    if (answer->ok) {
        // The table's text beside the message is used when present; otherwise the answer's result
        // is dumped and parsed. A parse failure leaves no table and the error "réponse illisible".
        read.table = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
        if (!read.table) read.error = "réponse illisible";
    }
    return read;
}

ui::Effects openCounter(CounterScreen& screen, const CounterContext& context) {
    // Only a basket still equal to a default one is started, so coming back to the screen keeps a
    // sale in progress.
    if (screen.basket == Basket{}) startBasket(screen);
    screen.catalogueLoading = true;
    ui::Effects reads{context.source.readTable(*findModuleById(catalogueModule), std::string(CatalogueReadMsg::wire), Json::object())};
    // The school lists' reads, if any, follow the catalogue's.
    for (ui::Effect& read : reopenSchoolLists(screen, context)) reads.push_back(std::move(read));
    return reads;
}

ui::Effects updateCounter(CounterScreen& screen, const CounterContext& context, const CounterMsg& message) {
    return std::visit(
        Overloaded{
            [&](const CatalogueReadMsg& m) -> ui::Effects {
                screen.catalogueLoading = false;
                // A failed read keeps whatever catalogue and finder were built before.
                if (!m.table) {
                    screen.scanNotice = {"Lecture du catalogue impossible : " + m.error, true};
                    return {};
                }
                screen.catalogue = *m.table;
                screen.finder = ArticleFinder::build(*screen.catalogue);
                // Offered choices are row numbers of the previous table, so they are dropped.
                screen.choices.clear();
                return {};
            },
            [&](const ScanTypedMsg& m) -> ui::Effects {
                screen.scanText = m.text;
                return {};
            },
            [&](const ScanEnteredMsg&) { return scan(screen); },
            [&](const ChooseArticleMsg& m) -> ui::Effects {
                // A negative row becomes 0, and any row is accepted only if the last search
                // offered it, so a stale choice button does nothing.
                const auto row = static_cast<std::size_t>(std::max<std::int64_t>(m.row, 0));
                if (std::find(screen.choices.begin(), screen.choices.end(), row) == screen.choices.end()) return {};
                return addRow(screen, row);
            },
            [&](const QuantityTypedMsg& m) -> ui::Effects {
                const auto line = lineIndex(screen, m.line);
                // Text that does not parse as an integer leaves the quantity unchanged.
                const auto quantity = parseNumericInput(m.text, NumericKind::Entier);
                if (line && quantity) setQuantity(screen.basket, *line, *quantity);
                return {};
            },
            [&](const QuantityStepMsg& m) -> ui::Effects {
                if (const auto line = lineIndex(screen, m.line))
                    setQuantity(screen.basket, *line, screen.basket.lines[*line].quantite + static_cast<double>(m.step));
                return {};
            },
            [&](const PriceTypedMsg& m) -> ui::Effects {
                const auto line = lineIndex(screen, m.line);
                const auto price = parseNumericInput(m.text, NumericKind::Montant);
                // Only a role that may write changes a price, and only to a value of 0 or more:
                // "-5" is ignored.
                if (context.rights.peutEcrire && line && price && *price >= 0) screen.basket.lines[*line].prixUnitaire = *price;
                return {};
            },
            [&](const RemoveLineMsg& m) -> ui::Effects {
                if (const auto line = lineIndex(screen, m.line)) removeLine(screen.basket, *line);
                // The focus returns to the scanner even when the line was not found.
                return focusScanner();
            },
            [&](const TicketFieldMsg& m) -> ui::Effects {
                // Field names other than these four are ignored.
                if (m.field == "profil_client") screen.basket.profilClient = m.text;
                else if (m.field == "nom_client") screen.basket.nomClient = m.text;
                else if (m.field == "mode_paiement") screen.basket.modePaiement = m.text;
                else if (m.field == "montant_recu") {
                    // The raw text is kept for the field, and the amount takes whatever the parse
                    // gives.
                    screen.receivedText = m.text;
                    screen.basket.montantRecu = parseNumericInput(m.text, NumericKind::Montant);
                }
                return {};
            },
            [&](const ValidateTicketMsg& m) { return validate(screen, context, m.now); },
            [&](const TicketWrittenMsg& m) { return ticketWritten(screen, m.answer); },
            [&](const NewTicketMsg&) -> ui::Effects {
                // The basket was already restarted when the ticket was written; this only hides
                // that ticket's receipt and message.
                screen.lastTicket = nullptr;
                screen.receipt.reset();
                screen.message.clear();
                return focusScanner();
            },
            [&](const PrintReceiptMsg& m) { return printReceipt(screen, context, m.now); },
            [&](const ReceiptPrintedMsg& m) -> ui::Effects {
                receiptPrinted(screen, m.outcome);
                return {};
            },
            [&](const ExportInvoiceMsg&) { return exportInvoice(screen, context); },
            [&](const InvoiceSavedMsg& m) -> ui::Effects {
                invoiceSaved(screen, m.outcome);
                return {};
            },
            [&](const SendTicketSummaryMsg&) -> ui::Effects {
                // Without a written ticket there is nothing to send.
                if (!screen.receipt) return {};
                return {bridge::shareViaMessaging(ticketSummary(*screen.receipt, context.profile), defaultContactNumber,
                                                  ui::resultAs<TicketSummarySentMsg>())};
            },
            [&](const TicketSummarySentMsg& m) -> ui::Effects {
                // Whatever the outcome, the bridge's message is shown as information, never as an
                // error.
                showOutcome(screen, bridge::shareViaMessagingResult(m.outcome).message, false);
                return {};
            },
            [&](const OpenArticleCreationMsg& m) { return openArticleCreation(screen, context, m.now); },
            [&](const ArticleFieldMsg& m) -> ui::Effects {
                if (!screen.creation) return {};
                const ModuleDefinition& catalogue = *findModuleById(catalogueModule);
                const FieldDefinition* field = catalogue.field(m.key);
                // Unknown keys and computed fields are ignored; computed fields are only set by
                // computeFields.
                if (!field || field->type == FieldType::Calcule) return {};
                screen.creation->values[m.key] = modules::fieldValue(*field, m.text);
                computeFields(catalogue, screen.creation->values);
                return {};
            },
            [&](const SubmitArticleCreationMsg&) { return screen.creation ? submitArticleCreation(screen, context) : ui::Effects{}; },
            [&](const CloseArticleCreationMsg&) -> ui::Effects {
                // Closing keeps the unknown code, so the creation button stays offered.
                screen.creation.reset();
                return focusScanner();
            },
            [&](const ArticleCreatedMsg& m) { return articleCreated(screen, context, m.answer); },
        },
        message);
}

}  // namespace kaldeo::counter
