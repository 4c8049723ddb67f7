/*
 * Runs the school-lists panel of the counter screen: updateSchoolLists takes each panel message,
 * changes `CounterScreen::lists` and returns `ui::Effects` (table reads, record writes and
 * deletes, a PDF render, focus moves) whose answers come back later as further messages. Reads set
 * `loading`, and `SchoolListsReadMsg` clears it and keeps only records of the current training
 * mode. Saves and deletions set a busy flag that blocks a second request until their answer
 * arrives, and a success triggers a fresh read. List indexes carried by messages are positions in
 * `panel.records`, so they hold only until the next read replaces it. Adding to the basket and
 * exporting both price the list against the loaded catalogue and finder, and refuse while either
 * is absent.
 */
#include <algorithm>

#include "app/counter/counter_screen.h"
#include "core/amounts.h"
#include "core/documents/pdf_layout.h"
#include "core/overloaded.h"

namespace kaldeo::counter {

namespace {

// `loading` is raised before the read is sent, and the `SchoolListsReadMsg` handler lowers it
// whether the read succeeded or not.
ui::Effects readLists(CounterScreen& screen, const CounterContext& context) {
    screen.lists.loading = true;
    return {context.source.readTable(schoolListsDefinition(), std::string(SchoolListsReadMsg::wire), Json::object())};
}

// Indexes arrive as signed 64-bit values from messages, so a negative index or one past the end
// gives nullptr and every caller then returns no effect. The position is in the training-filtered
// `panel.records`, not in the raw read.
const Json* listAt(const CounterScreen& screen, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= screen.lists.records.size()) return nullptr;
    return &screen.lists.records[static_cast<std::size_t>(index)];
}

// Chooses the singular only for exactly one, e.g. 1 gives "1 article", while 0 and 3 give "0
// articles" and "3 articles".
std::string articleCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " article" : " articles"); }

// Writes the panel-wide notice, distinct from the editor's own message shown under its scan field.
void tellPanel(CounterScreen& screen, std::string message, bool isError) {
    screen.lists.message = {std::move(message), isError};
}

// An article found by the list's scanner field joins the list; anything else is said under it.
void scanIntoList(SchoolListEditor& editor, const CounterScreen& screen) {
    // While the catalogue or finder is still missing, the typed text is kept so the same entry can
    // be retried once they load.
    if (!screen.finder || !screen.catalogue) {
        editor.message = {"Catalogue en cours de lecture, réessayez dans un instant.", true};
        return;
    }
    const ArticleMatch match = screen.finder->find(editor.scanText);
    switch (match.kind) {
        // An empty search leaves both the text and the previous message untouched.
        case ArticleMatch::Kind::Empty: return;
        case ArticleMatch::Kind::Found: {
            // Only the first matching row is used, and the scan text is cleared so the next scan
            // starts fresh.
            const std::size_t row = match.rows.front();
            const std::string designation(screen.catalogue->textOf(row, "designation"));
            addToSchoolList(editor.list, screen.catalogue->textOf(row, "code_article"), designation);
            editor.scanText.clear();
            editor.message = {"Ajouté à la liste : " + designation, false};
            return;
        }
        // The text is kept so the user can narrow it, e.g. three rows give "3 articles
        // correspondent : saisissez le code de l'article.".
        case ArticleMatch::Kind::Several:
            editor.message = {std::to_string(match.rows.size()) + " articles correspondent : saisissez le code de l'article.", true};
            return;
        // Both cases clear the text and show the match's own message as an error.
        case ArticleMatch::Kind::WrongCheckDigit:
        case ArticleMatch::Kind::Unknown:
            editor.scanText.clear();
            editor.message = {match.message, true};
            return;
    }
}

ui::Effects saveList(CounterScreen& screen, const CounterContext& context) {
    SchoolListEditor& editor = *screen.lists.editor;
    // `saving` is raised below and lowered by `SchoolListSavedMsg`, so a second click while the
    // write is in flight sends nothing.
    if (editor.saving) return {};
    if (!context.rights.peutEcrire) {
        editor.message = {"Rôle Lecteur : création refusée.", true};
        return {};
    }
    const SchoolList& list = editor.list;
    // The fields are checked in order École, Classe, Année scolaire, and only the first empty one
    // is reported.
    for (const auto& [value, label] : {std::pair{&list.ecole, "École"}, std::pair{&list.classe, "Classe"}, std::pair{&list.anneeScolaire, "Année scolaire"}})
        if (value->empty()) {
            editor.message = {std::string("Le champ « ") + label + " » est obligatoire.", true};
            return {};
        }
    if (list.lines.empty()) {
        editor.message = {"Ajoutez au moins un article à la liste.", true};
        return {};
    }
    Json record = schoolListFields(list);
    // Only an editor opened from an existing record has an id, so a new list is written without
    // one. `baseVersion` goes with the write as the version it was based on.
    if (editor.id) record["id"] = *editor.id;
    editor.saving = true;
    return {context.source.writeRecord(schoolListsDefinition(), record, editor.baseVersion, modules::WriteContext{context.actingUser, context.training},
                                       std::string(SchoolListSavedMsg::wire), Json::object())};
}

// Each priced line joins the basket with the list's quantity, on top of what the basket holds of it.
ui::Effects addToBasket(CounterScreen& screen, const Json& record) {
    if (!screen.finder || !screen.catalogue) {
        tellPanel(screen, "Catalogue en cours de lecture, réessayez dans un instant.", true);
        return {};
    }
    const SchoolList list = schoolListFromRecord(record);
    const PricedSchoolList priced = priceSchoolList(list, *screen.catalogue, *screen.finder);
    // For each priced line, the basket quantity held before is read, `addArticle` is called, the
    // line's position is looked up again because the article may not have been in the basket
    // before, and its quantity is set to the old amount plus the list's. E.g. a basket holding 2
    // of an article and a list asking 3 ends with 5.
    for (const BasketLine& line : priced.lines) {
        const auto held = std::find_if(screen.basket.lines.begin(), screen.basket.lines.end(),
                                       [&](const BasketLine& present) { return present.codeArticle == line.codeArticle; });
        const double before = held == screen.basket.lines.end() ? 0 : held->quantite;
        addArticle(screen.basket, line.codeArticle, line.designation, line.prixUnitaire);
        const auto index = std::find_if(screen.basket.lines.begin(), screen.basket.lines.end(),
                                        [&](const BasketLine& present) { return present.codeArticle == line.codeArticle; }) -
                           screen.basket.lines.begin();
        setQuantity(screen.basket, static_cast<std::size_t>(index), before + line.quantite);
    }
    // Closes the panel and its editor and clears the last ticket, receipt and screen message
    // before showing the notice. The notice is flagged as an error when any list code was not
    // found in the catalogue.
    screen.lists.shown = false;
    screen.lists.editor.reset();
    screen.lastTicket = nullptr;
    screen.receipt.reset();
    screen.message.clear();
    screen.scanNotice = {"Liste « " + schoolListTitle(list) + " » ajoutée : " + articleCount(priced.lines.size()) + ".", !priced.missing.empty()};
    if (!priced.missing.empty()) {
        std::string codes;
        // Missing codes are joined with ", ", e.g. "A1, B2".
        for (const std::string& code : priced.missing) codes += (codes.empty() ? "" : ", ") + code;
        screen.scanNotice.text += " Absents du catalogue : " + codes + ".";
    }
    return {ui::Focus{std::string(scanFieldId)}};
}

ui::Effects exportSheet(CounterScreen& screen, const CounterContext& context, const Json& record, const Moment& now) {
    if (!screen.finder || !screen.catalogue) {
        tellPanel(screen, "Catalogue en cours de lecture, réessayez dans un instant.", true);
        return {};
    }
    const SchoolList list = schoolListFromRecord(record);
    const PricedSchoolList priced = priceSchoolList(list, *screen.catalogue, *screen.finder);
    // Only the first ten characters of the formatted receipt date and time are printed on the
    // sheet.
    const A4Document sheet = schoolListSheet(list, priced.lines, context.profile, receiptDateTime(now.epochMs, now.utcOffsetMinutes).substr(0, 10));
    const std::string fileName = schoolListFileName(list);
    // The save call rides inside the `PdfRender` effect, and its result returns as
    // `SchoolListSheetSavedMsg`. The file name is also kept in the call's context under
    // "nomFichier".
    ui::BridgeCall saving = bridge::saveLocalFile(fileName, "application/pdf", "", false, ui::resultAs<SchoolListSheetSavedMsg>());
    saving.context["nomFichier"] = fileName;
    // Shown at once, then replaced by the outcome message when the save answer arrives.
    tellPanel(screen, "Préparation de la liste A4…", false);
    ui::Effects effects;
    effects.emplace_back(ui::PdfRender{pdfLayout(sheet), std::move(saving)});
    return effects;
}

}  // namespace

// Drops an editor opened under the other training mode and always drops a pending deletion. The
// lists are re-read only if the panel is currently shown.
ui::Effects reopenSchoolLists(CounterScreen& screen, const CounterContext& context) {
    SchoolListsPanel& panel = screen.lists;
    if (panel.editor && panel.editor->training != context.training) panel.editor.reset();
    panel.deletion.reset();
    return panel.shown ? readLists(screen, context) : ui::Effects{};
}

// Gives nullopt when the message is not a command answer, and a result with the answer's error and
// no records when the command failed. Records come from `payload` when it is non-empty, else from
// the answer's `resultat`. Anything other than an array becomes "réponse illisible", and array
// items that are not objects are dropped silently.
std::optional<SchoolListsReadMsg> SchoolListsReadMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    SchoolListsReadMsg read{{}, answer->erreur};
    if (!answer->ok) return read;
    const std::optional<Json> parsed = payload.empty() ? std::optional<Json>(answer->resultat) : parseJson(payload);
    if (!parsed || !parsed->is_array()) {
        read.error = "réponse illisible";
        return read;
    }
    for (const Json& record : *parsed)
        if (record.is_object()) read.records.push_back(record);
    return read;
}

ui::Effects updateSchoolLists(CounterScreen& screen, const CounterContext& context, const SchoolListsMsg& message) {
    SchoolListsPanel& panel = screen.lists;
    return std::visit(
        Overloaded{
            [&](const ShowSchoolListsMsg&) -> ui::Effects {
                panel.shown = true;
                panel.message.clear();
                return readLists(screen, context);
            },
            [&](const SchoolListsReadMsg& m) -> ui::Effects {
                // `loading` falls even on error, and a failed read leaves the previously shown
                // records in place.
                panel.loading = false;
                if (!m.error.empty()) {
                    tellPanel(screen, "Lecture des listes impossible : " + m.error, true);
                    return {};
                }
                // Training lists and real ones are kept apart, as the modules keep their records.
                panel.records.clear();
                for (const Json& record : m.records)
                    if (booleanOr(record, "est_formation", false) == context.training) panel.records.push_back(record);
                return {};
            },
            [&](const HideSchoolListsMsg&) -> ui::Effects {
                panel.shown = false;
                panel.editor.reset();
                return {ui::Focus{std::string(scanFieldId)}};
            },
            [&](const NewSchoolListMsg&) -> ui::Effects {
                // The editor remembers its training mode so `reopenSchoolLists` can discard it if
                // the mode changes.
                panel.editor = SchoolListEditor{};
                panel.editor->training = context.training;
                return {ui::Focus{"liste-ecole"}};
            },
            [&](const EditSchoolListMsg& m) -> ui::Effects {
                const Json* record = listAt(screen, m.list);
                if (!record) return {};
                // A record without `version_enregistrement` is treated as version 1. Focus goes to
                // the scan field, since the text fields are already filled.
                panel.editor = SchoolListEditor{textOr(*record, "id"), integerAt(*record, "version_enregistrement").value_or(1), context.training,
                                                schoolListFromRecord(*record)};
                return {ui::Focus{"liste-scan"}};
            },
            [&](const SchoolListFieldMsg& m) -> ui::Effects {
                if (!panel.editor) return {};
                SchoolList& list = panel.editor->list;
                // Any other field name is ignored.
                if (m.field == "ecole") list.ecole = m.text;
                else if (m.field == "classe") list.classe = m.text;
                else if (m.field == "annee_scolaire") list.anneeScolaire = m.text;
                return {};
            },
            [&](const SchoolListScanTypedMsg& m) -> ui::Effects {
                // Typing with no editor open changes nothing.
                if (panel.editor) panel.editor->scanText = m.text;
                return {};
            },
            [&](const SchoolListScanEnteredMsg&) -> ui::Effects {
                if (!panel.editor) return {};
                scanIntoList(*panel.editor, screen);
                return {ui::Focus{"liste-scan"}};
            },
            [&](const SchoolListQuantityMsg& m) -> ui::Effects {
                if (!panel.editor || m.line < 0 || static_cast<std::size_t>(m.line) >= panel.editor->list.lines.size()) return {};
                // Only an integer of at least 1 replaces the quantity, so "0", "-2" or "abc" leave
                // the line as it was.
                const auto quantity = parseNumericInput(m.text, NumericKind::Entier);
                if (quantity && *quantity >= 1) panel.editor->list.lines[static_cast<std::size_t>(m.line)].quantite = *quantity;
                return {};
            },
            [&](const SchoolListRemoveLineMsg& m) -> ui::Effects {
                if (!panel.editor || m.line < 0 || static_cast<std::size_t>(m.line) >= panel.editor->list.lines.size()) return {};
                auto& lines = panel.editor->list.lines;
                lines.erase(lines.begin() + m.line);
                return {};
            },
            [&](const SaveSchoolListMsg&) { return panel.editor ? saveList(screen, context) : ui::Effects{}; },
            [&](const CancelSchoolListMsg&) -> ui::Effects {
                panel.editor.reset();
                return {};
            },
            [&](const SchoolListSavedMsg& m) -> ui::Effects {
                // An answer arriving after the editor was cancelled is ignored. On failure the
                // editor stays open with its error; on success it closes and the lists are
                // re-read.
                if (!panel.editor) return {};
                panel.editor->saving = false;
                if (!m.answer.ok) {
                    panel.editor->message = {m.answer.erreur.empty() ? "Enregistrement de la liste refusé." : m.answer.erreur, true};
                    return {};
                }
                tellPanel(screen, "Liste « " + schoolListTitle(panel.editor->list) + " » enregistrée.", false);
                panel.editor.reset();
                return readLists(screen, context);
            },
            [&](const AddSchoolListMsg& m) -> ui::Effects {
                const Json* record = listAt(screen, m.list);
                return record ? addToBasket(screen, *record) : ui::Effects{};
            },
            [&](const ExportSchoolListMsg& m) -> ui::Effects {
                const Json* record = listAt(screen, m.list);
                return record ? exportSheet(screen, context, *record, m.now) : ui::Effects{};
            },
            [&](const SchoolListSheetSavedMsg& m) -> ui::Effects {
                const PdfExportOutcome ended = bridge::pdfExportOutcome(m.outcome);
                // The error flag follows the outcome's `ok`.
                tellPanel(screen, pdfExportMessage(PdfExportKind::Document, Orientation::Portrait, ended), !ended.ok);
                return {};
            },
            [&](const AskDeleteSchoolListMsg& m) -> ui::Effects {
                const Json* record = listAt(screen, m.list);
                if (!record) return {};
                // The right is checked here as well, so the message is refused even without the
                // view's button.
                if (!context.rights.peutSupprimer) {
                    tellPanel(screen, std::string(deleteRefusal), true);
                    return {};
                }
                // Keeps the id and title so that the confirmation and the final message do not
                // depend on an index into records that may be re-read.
                panel.deletion = SchoolListDeletion{textOr(*record, "id"), schoolListTitle(schoolListFromRecord(*record))};
                return {};
            },
            [&](const CancelDeleteSchoolListMsg&) -> ui::Effects {
                panel.deletion.reset();
                return {};
            },
            [&](const ConfirmDeleteSchoolListMsg&) -> ui::Effects {
                // `deleting` stops a second confirmation from sending a second deletion.
                if (!panel.deletion || panel.deletion->deleting) return {};
                panel.deletion->deleting = true;
                return {context.source.deleteRecords(schoolListsDefinition(), {panel.deletion->id}, modules::WriteContext{context.actingUser, context.training},
                                                     std::string(SchoolListDeletedMsg::wire), Json::object())};
            },
            [&](const SchoolListDeletedMsg& m) -> ui::Effects {
                if (!panel.deletion) return {};
                // The title is copied because the reset below destroys the deletion. The deletion
                // is cleared whether the answer succeeded or not.
                const std::string title = panel.deletion->title;
                panel.deletion.reset();
                if (!m.answer.ok) {
                    tellPanel(screen, m.answer.erreur.empty() ? "Suppression de la liste refusée." : m.answer.erreur, true);
                    return {};
                }
                tellPanel(screen, "Liste « " + title + " » supprimée.", false);
                return readLists(screen, context);
            },
        },
        message);
}

}  // namespace kaldeo::counter
