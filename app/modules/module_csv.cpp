/*
 * Runs the CSV tools of a module screen as pairs: a function that starts the action and returns
 * its effect, and a handler that reports the answer in the information line. exportCsv builds the
 * file in the page from the visible rows and saves it, while exportListedCsv asks the host to
 * write the list it computes. importCsv parses a file already read as text and sends the records
 * to the record source. importHeldCsv asks the host to import a file it holds. Both imports set
 * importingCsv, which csvImported clears, and each starting function first closes the tools menu.
 */
#include "app/modules/module_csv.h"

#include "app/modules/module_screen_steps.h"
#include "core/app_info.h"
#include "core/base64.h"
#include "core/csv_records.h"
#include "core/folder_name.h"
#include "core/host_commands.h"

namespace kaldeo::modules {

ui::Effects exportCsv(ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records, const Moment& now) {
    screen.toolsOpen = false;
    // Rows are taken in screen.visible order, so the file follows the list as shown; an empty list
    // saves nothing.
    if (screen.visible.empty()) return {};
    std::vector<Json> listed;
    listed.reserve(screen.visible.size());
    for (std::size_t row : screen.visible) listed.push_back(records.records.record(row));
    const std::string name = csvFileName(module.id, now);
    // The CSV text crosses the bridge base64-encoded, with a UTF-8 text/csv type.
    ui::BridgeCall saving = bridge::saveLocalFile(name, "text/csv;charset=utf-8", textToBase64(moduleCsv(module, listed)), false,
                                                  ui::resultAs<CsvSavedMsg>());
    // The row count rides in the call's context and returns with the outcome, where csvSaved reads
    // it for its message.
    saving.context["lignes"] = listed.size();
    return {std::move(saving)};
}

void csvSaved(ModuleScreen& screen, const bridge::BridgeOutcome& outcome) {
    // The file name is read back from the outcome's context under nomFichier.
    const bridge::SaveFileResult saved = bridge::saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
    if (!saved.ok) return showMessage(screen, saved.message, true);
    const std::int64_t count = integerAt(outcome.context, "lignes").value_or(0);
    showMessage(screen, std::to_string(count) + " ligne(s) CSV exportée(s). " + saved.message, false);
}

ui::Effects exportListedCsv(ModuleScreen& screen, const ModuleDefinition& module, const Moment& now) {
    screen.toolsOpen = false;
    // Nothing is sent for an empty list; otherwise the host gets the query behind the list, with
    // the app folder and file name added.
    if (screen.listLength == 0) return {};
    showMessage(screen, "Export CSV en cours…", false);
    Json args = listQueryArgs(screen, module);
    args["dossierApp"] = appFolderName(app_info::nom);
    args["nomFichier"] = csvFileName(module.id, now);
    return {ui::NativeCommand{commands::exportListCsv, std::move(args), ui::resultAs<CsvExportedMsg>()}};
}

void csvExported(ModuleScreen& screen, const bridge::CommandAnswer& answer) {
    if (!answer.ok) return showMessage(screen, answer.erreur, true);
    // A command can succeed at the bridge yet report ok false in its result; that result's message
    // is then shown as an error.
    if (!booleanOr(answer.resultat, "ok", false)) return showMessage(screen, textOr(answer.resultat, "message"), true);
    const std::int64_t count = integerAt(answer.resultat, "lignes").value_or(0);
    showMessage(screen, std::to_string(count) + " ligne(s) CSV exportée(s). " + textOr(answer.resultat, "message"), false);
}

ui::Effects importCsv(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const CsvChosenMsg& chosen) {
    screen.toolsOpen = false;
    // Readers are refused, and a second import while one is running is ignored.
    if (!allowedOrRefused(screen, context.rights.peutEcrire, std::string(csvImportRefusal)) || screen.importingCsv) return {};
    // chosen.text is empty when the page could not read the file.
    if (!chosen.text) {
        showMessage(screen, std::string(csvUnreadable), true);
        return {};
    }
    // A parse error stops the import before anything is sent; chosen.now is passed to the parser
    // along with the text.
    auto records = recordsFromCsv(module, *chosen.text, chosen.now);
    if (!records.ok()) {
        showMessage(screen, records.error().message, true);
        return {};
    }
    screen.importingCsv = true;
    showMessage(screen, "Import de " + std::to_string(records.value().size()) + " ligne(s) en cours…", false);
    // The context carries only the module id, with no fichierRetenu, so csvImported releases no
    // held file on this path.
    return {context.source.importRecords(module, records.value(), {context.actingUser, screen.training}, ui::resultAs<CsvImportedMsg>(),
                                         Json{{"module", module.id}})};
}

ui::Effects importHeldCsv(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const CsvFileHeldMsg& held) {
    screen.toolsOpen = false;
    // Every early exit still returns ReleaseHeldFile, so a refused or repeated import does not
    // leave the file held.
    if (!allowedOrRefused(screen, context.rights.peutEcrire, std::string(csvImportRefusal)) || screen.importingCsv || !held.chosen)
        return {ui::ReleaseHeldFile{}};
    screen.importingCsv = true;
    showMessage(screen, "Import du fichier CSV en cours…", false);
    // The content is only a marker telling the host to use the file it holds; the time goes as
    // epoch milliseconds plus the UTC offset in minutes.
    return {ui::NativeCommand{commands::importCsv,
                              Json{{"table", module.table},
                                   {"contenu", {{"fichierRetenu", true}}},
                                   {"utilisateur", context.actingUser},
                                   {"formation", screen.training},
                                   {"instant", held.now.epochMs},
                                   {"decalage", held.now.utcOffsetMinutes}},
                              ui::resultAs<CsvImportedMsg>(), Json{{"module", module.id}, {"fichierRetenu", true}}}};
}

ui::Effects csvImported(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, ModuleOutcome& outcome,
                        const bridge::CommandAnswer& answer) {
    // Cleared first, so even a failed import lets the user try again.
    screen.importingCsv = false;
    // The host that read the file says in French why it refused it (an unclosed quote, no data).
    const bool heldFile = booleanOr(answer.contexte, "fichierRetenu", false);
    ui::Effects effects;
    if (heldFile) effects.push_back(ui::ReleaseHeldFile{});
    if (!answer.ok) {
        // Only the host reading a held file gives a reason worth showing; in every other failure
        // the generic unreadable message is used.
        showMessage(screen, heldFile && !answer.erreur.empty() ? answer.erreur : std::string(csvUnreadable), true);
        return effects;
    }
    // The result is the count of rows imported; anything but an integer is reported as 0.
    const std::int64_t count = answer.resultat.is_number_integer() ? answer.resultat.get<std::int64_t>() : 0;
    showMessage(screen, std::to_string(count) + " ligne(s) importée(s) depuis le fichier CSV.", false);
    outcome.dataChanged = true;
    // The table is read again so the new records appear, after the held-file release if there is
    // one.
    for (ui::Effect& effect : readRows(module, context)) effects.push_back(std::move(effect));
    return effects;
}

}  // namespace kaldeo::modules
