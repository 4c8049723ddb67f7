/*
 * Handles the module screen's list messages: tables and paged windows arriving from the host,
 * search, status, sort and ticket filters, scrolling, row selection, confirmed deletion, CSV
 * import and export, orientation and alignment choices, and the search for older records. Each
 * query change saves the list state, then calls refreshList, whose effects may ask the host for a
 * new window. For paged modules, pageLoaded keeps only answers that match screen.pageRequests for
 * rows or screen.listVersion for ids and selections. Once the whole list is held, it can replay a
 * document action that was waiting for it. Deletion passes through deleteConfirmation and the
 * deleting flag, then the rows are read again.
 */
#include "app/modules/module_csv.h"
#include "app/modules/module_documents.h"
#include "app/modules/module_screen.h"
#include "app/modules/module_screen_steps.h"
#include "app/modules/stock_levels.h"
#include "core/overloaded.h"

namespace kaldeo::modules {

namespace {

// The label counts the items to delete, e.g. 3 gives "3 élément(s) sélectionné(s)".
std::string deleteLabel(std::size_t count) { return std::to_string(count) + " élément(s) sélectionné(s)"; }

// A table arrived: kept for every module that reads it; the list shown is recomputed when it is
// the screen's own, and the form's suggestions follow the referenced tables.
ModuleOutcome tableLoaded(ModuleScreen& screen, ModuleContext& context, LoadedTable&& loaded) {
    ModuleOutcome outcome;
    // The module id is copied first because `loaded` is moved into storeTable on the next line.
    const std::string moduleId = loaded.moduleId;
    storeTable(context.data, std::move(loaded));
    // followStock runs after every stored table; its result only counts as a change to this
    // screen's rows when the module follows other tables.
    const bool stockFollowed = followStock(context.data, moduleId);
    const ModuleDefinition* module = findModuleById(screen.moduleId);
    if (!module) return outcome;
    ModuleRecords& records = context.data.byModule[module->id];
    const bool ownRows = moduleId == module->id || (stockFollowed && !tablesFollowedBy(*module).empty());
    if (ownRows && records.paged) {
        // Shown as loading until the host's first window of the list arrives.
        records.loading = true;
        // For paged modules the effects of refreshList are returned, so the host is asked for a
        // new window.
        outcome.effects = refreshList(screen, *module, records, true, true);
    } else if (ownRows) {
        // Without paging, the list is recomputed from the stored table and its effects are
        // dropped.
        refreshList(screen, *module, records, true, true);
        // A record view whose record disappeared with this table goes back to the list.
        if (screen.subView == SubView::Fiche && !rowWithId(records.records, screen.ficheId)) outcome.effects = backToList(screen);
        // An open viewer is rebuilt from the new rows, or closed if its record or the list is
        // gone.
        refreshDocumentView(screen, *module, context);
    }
    // The form's suggestions are refreshed on every table arrival, even for a table of another
    // module.
    if (screen.form) refreshSuggestions(*screen.form, *module, context, screen.training);
    return outcome;
}

// A window of the list the host computed: kept when it answers the latest request. The id of every
// listed row answers a press on "select all" made while the list stayed the same.
ui::Effects pageLoaded(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, ListPageLoadedMsg& loaded) {
    ModuleRecords& records = context.data.byModule[module.id];
    // Windows are only expected for paged modules; for others the answer is ignored.
    if (!records.paged) return {};
    // Answers for a selection export go to exportSelectedRows, which checks them against
    // listVersion.
    if (loaded.selection) return exportSelectedRows(screen, module, context, loaded);
    if (!loaded.page) {
        // A failure is reported only for the latest row request; older failures are ignored.
        if (loaded.request != screen.pageRequests) return {};
        records.loading = false;
        records.error = "Lecture des enregistrements impossible : " + loaded.error;
        return {};
    }
    ListPage& page = *loaded.page;
    if (page.ids) {
        // An id answer for a list that has since changed is dropped, so "select all" never selects
        // rows of another filter.
        if (loaded.request != screen.listVersion) return {};
        // The selection is replaced rather than merged, and the ids are moved out of the page.
        screen.selection.clear();
        screen.selection.reserve(page.ids->size());
        for (std::string& id : *page.ids) screen.selection.insert(std::move(id));
        refreshSelectionState(screen, records.records);
        return {};
    }
    // Rows for an older request are dropped, so a slow answer cannot overwrite a newer window.
    if (loaded.request != screen.pageRequests) return {};
    records.loading = false;
    records.error.clear();
    storePageRows(records, std::move(page.rows));
    screen.visible.resize(records.records.size());
    // The whole window is visible, in host order: visible[i] is i.
    for (std::size_t row = 0; row < screen.visible.size(); ++row) screen.visible[row] = row;
    // debut is the window's offset in the whole list; visibleRowNumber adds it to give row
    // numbers.
    screen.listStart = page.debut;
    screen.listLength = page.total;
    screen.listOnlyExamples = page.onlyExamples;
    screen.indicatorValues = std::move(page.indicators);
    screen.totals = std::move(page.totals);
    refreshSelectionState(screen, records.records);
    // A document action that was waiting for the whole list runs only once this window holds all
    // of it; otherwise it stays pending.
    if (!screen.afterWholeList || !holdsWholeList(screen, records)) return {};
    WholeListAction action = std::move(*screen.afterWholeList);
    screen.afterWholeList.reset();
    // The pending action is taken and cleared before replay, so it runs once through
    // updateModuleDocuments.
    return std::visit([&](auto& m) { return updateModuleDocuments(screen, context, DocumentMsg(std::move(m))).effects; }, action);
}

}  // namespace

ModuleOutcome updateModuleList(ModuleScreen& screen, ModuleContext& context, ListMsg&& message) {
    // Table loads are handled before the module lookup, so tables are stored even when the
    // screen's module is not found.
    if (auto* loaded = std::get_if<TableLoadedMsg>(&message)) return tableLoaded(screen, context, std::move(loaded->loaded));
    ModuleOutcome outcome;
    const ModuleDefinition* found = findModuleById(screen.moduleId);
    if (!found) return outcome;
    const ModuleDefinition& module = *found;
    ModuleRecords& records = context.data.byModule[module.id];
    const RolePermissions& rights = context.rights;

    outcome.effects = std::visit(
        Overloaded{
            [&](TableLoadedMsg&) -> ui::Effects { return {}; },
            [&](ListPageLoadedMsg& m) -> ui::Effects { return m.moduleId == module.id ? pageLoaded(screen, module, context, m) : ui::Effects{}; },
            [&](SearchChangedMsg& m) -> ui::Effects {
                screen.query.recherche = std::move(m.text);
                saveListState(screen);
                return refreshList(screen, module, records, false, false);
            },
            [&](StatusFilterChangedMsg& m) -> ui::Effects {
                // An empty status or allStatuses removes the filter.
                screen.query.statut = m.status.empty() || m.status == allStatuses ? std::nullopt : std::optional(std::move(m.status));
                saveListState(screen);
                return refreshList(screen, module, records, false, true);
            },
            [&](SortByMsg& m) -> ui::Effects {
                // Sorting by a column the module does not define is ignored.
                if (!module.field(m.column)) return {};
                // A new column sorts ascending; pressing the same column again flips the
                // direction.
                if (screen.query.triColonne != m.column) {
                    screen.query.triColonne = m.column;
                    screen.query.triSens = SortDirection::Ascending;
                } else {
                    screen.query.triSens = screen.query.triSens == SortDirection::Ascending ? SortDirection::Descending : SortDirection::Ascending;
                }
                saveListState(screen);
                return refreshList(screen, module, records, true, true);
            },
            [&](ShowTicketMsg& m) -> ui::Effects {
                // Needs a ticket number and a module that defines ticketField.
                if (m.numero.empty() || !module.field(ticketField)) return {};
                screen.query.ticket = std::move(m.numero);
                screen.scrollY = 0;
                saveListState(screen);
                ui::Effects effects = refreshList(screen, module, records, false, true);
                // The effects of going back to the list follow those of the refresh.
                for (ui::Effect& effect : backToList(screen)) effects.push_back(std::move(effect));
                return effects;
            },
            [&](ClearTicketMsg&) -> ui::Effects {
                screen.query.ticket.clear();
                saveListState(screen);
                return refreshList(screen, module, records, false, true);
            },
            [&](ClearFiltersMsg&) -> ui::Effects {
                screen.query.recherche.clear();
                screen.query.statut.reset();
                screen.query.ticket.clear();
                saveListState(screen);
                return refreshList(screen, module, records, false, true);
            },
            [&](ListScrolledMsg& m) -> ui::Effects {
                screen.firstRowInView = m.first;
                screen.rowsInView = m.count;
                if (screen.subView == SubView::Liste) screen.scrollY = m.scrollY;
                // Only paged lists ask the host for rows, and only when the held window does not
                // cover the rows now in view.
                if (records.paged && !pageCovers(screen, m.first, m.count)) return {requestListPage(screen, module, PageContent::Rows)};
                return {};
            },
            [&](ToggleRowMsg& m) -> ui::Effects {
                // erase returns 0 for an absent id, which is then inserted; this toggles the row.
                if (!screen.selection.erase(m.id)) screen.selection.insert(m.id);
                refreshSelectionState(screen, records.records);
                return {};
            },
            [&](ToggleAllRowsMsg&) -> ui::Effects {
                const auto idColumn = records.records.column("id");
                // When every visible row is already selected, the whole selection is cleared,
                // including rows that are not visible.
                if (screen.allVisibleSelected) screen.selection.clear();
                else if (records.paged) return {requestListPage(screen, module, PageContent::EveryId)};
                else if (idColumn) {
                    screen.selection.reserve(screen.visible.size());
                    // Without paging, the ids of the visible rows are added; rows without an id
                    // column are left alone.
                    for (std::size_t row : screen.visible) screen.selection.emplace(textIn(records.records, row, *idColumn));
                }
                refreshSelectionState(screen, records.records);
                return {};
            },
            [&](AskDeleteSelectionMsg&) -> ui::Effects {
                // Needs the delete permission and a non-empty selection; the ids are copied into
                // the confirmation at this point.
                if (allowedOrRefused(screen, rights.peutSupprimer, std::string(deleteRefusal)) && !screen.selection.empty())
                    screen.deleteConfirmation = DeleteConfirmation{{screen.selection.begin(), screen.selection.end()}, deleteLabel(screen.selection.size())};
                return {};
            },
            [&](AskDeleteRecordMsg& m) -> ui::Effects {
                screen.actionSheetId.reset();
                if (!allowedOrRefused(screen, rights.peutSupprimer, std::string(deleteRefusal))) return {};
                const auto row = rowWithId(records.records, m.id);
                if (!row) return {};
                screen.deleteConfirmation = DeleteConfirmation{
                    {m.id}, m.origin == DeleteOrigin::Fiche ? "cette fiche (" + module.objetCentral + ")" : recordDisplayLabel(records.records, *row)};
                return {};
            },
            [&](CancelDeleteMsg&) -> ui::Effects {
                screen.deleteConfirmation.reset();
                return {};
            },
            [&](ConfirmDeleteMsg&) -> ui::Effects {
                // Nothing happens without a pending confirmation or while a deletion is still
                // running, so one confirmation sends one deletion.
                if (!screen.deleteConfirmation || screen.deleting) return {};
                // The permission is checked again at confirmation; a refusal drops the
                // confirmation.
                if (!allowedOrRefused(screen, rights.peutSupprimer, std::string(deleteRefusal))) {
                    screen.deleteConfirmation.reset();
                    return {};
                }
                screen.deleting = true;
                const std::vector<std::string> ids = screen.deleteConfirmation->ids;
                // The ids go in the call's context as well, so the answer can say which records
                // were removed.
                return {context.source.deleteRecords(module, ids, {context.actingUser, screen.training}, ui::resultAs<RecordsDeletedMsg>(),
                                                     Json{{"module", module.id}, {"ids", ids}})};
            },
            [&](RecordsDeletedMsg& m) -> ui::Effects {
                screen.deleting = false;
                // Both the flag and the confirmation are cleared whether the deletion succeeded or
                // failed.
                screen.deleteConfirmation.reset();
                if (!m.answer.ok) {
                    showMessage(screen, m.answer.erreur, true);
                    return {};
                }
                ui::Effects effects;
                // The ids come back from the call's context; each one leaves the selection, and a
                // record view showing one of them goes back to the list.
                if (const Json* ids = arrayAt(m.answer.contexte, "ids"))
                    for (const Json& id : *ids)
                        if (id.is_string()) {
                            screen.selection.erase(id.get_ref<const std::string&>());
                            if (screen.subView == SubView::Fiche && screen.ficheId == id.get_ref<const std::string&>()) effects = backToList(screen);
                        }
                // The count falls back to 0 when the result is not an integer; any message from
                // the source is appended.
                const std::int64_t count = m.answer.resultat.is_number_integer() ? m.answer.resultat.get<std::int64_t>() : 0;
                showMessage(screen, std::to_string(count) + " élément(s) supprimé(s) définitivement." + (m.answer.message.empty() ? "" : " " + m.answer.message), false);
                outcome.dataChanged = true;
                // The rows are read again after a deletion, and their effects follow those of
                // going back to the list.
                const ui::Effects reads = readRows(module, context);
                effects.insert(effects.end(), reads.begin(), reads.end());
                return effects;
            },
            [&](OpenRecordMsg& m) -> ui::Effects {
                // An id no longer among the records opens nothing; the list state is saved before
                // the record view replaces the list.
                if (!rowWithId(records.records, m.id)) return {};
                saveListState(screen);
                screen.actionSheetId.reset();
                screen.ficheId = m.id;
                screen.subView = SubView::Fiche;
                return {ui::ScrollToTop{}};
            },
            [&](OpenActionSheetMsg& m) -> ui::Effects {
                screen.actionSheetId = m.id;
                return {};
            },
            [&](CloseActionSheetMsg&) -> ui::Effects {
                screen.actionSheetId.reset();
                return {};
            },
            [&](DismissMessageMsg&) -> ui::Effects {
                screen.message.clear();
                return {};
            },
            [&](ToggleToolsMsg&) -> ui::Effects {
                screen.toolsOpen = !screen.toolsOpen;
                return {};
            },
            [&](ExportCsvMsg& m) -> ui::Effects {
                // Paged lists are exported by the host; others are exported from the rows held
                // here.
                return records.paged ? exportListedCsv(screen, module, m.now) : exportCsv(screen, module, records, m.now);
            },
            [&](CsvSavedMsg& m) -> ui::Effects {
                csvSaved(screen, m.outcome);
                return {};
            },
            [&](CsvExportedMsg& m) -> ui::Effects {
                csvExported(screen, m.answer);
                return {};
            },
            [&](CsvChosenMsg& m) -> ui::Effects { return importCsv(screen, module, context, m); },
            [&](CsvFileHeldMsg& m) -> ui::Effects { return importHeldCsv(screen, module, context, m); },
            [&](CsvImportedMsg& m) -> ui::Effects { return csvImported(screen, module, context, outcome, m.answer); },
            [&](ChooseOrientationMsg& m) { return chooseModuleOrientation(screen, context.localStore, m.kind, m.orientation); },
            [&](ToggleAlignmentModeMsg&) -> ui::Effects {
                toggleAlignmentMode(screen, module, records.records);
                return {};
            },
            [&](SelectAlignCellMsg& m) -> ui::Effects {
                selectAlignCell(screen, module, records.records, m);
                return {};
            },
            [&](SetAlignScopeMsg& m) -> ui::Effects {
                screen.alignScope = m.scope;
                return {};
            },
            [&](ApplyAlignmentMsg& m) { return applyAlignment(screen, context, m.partial); },
            [&](ResetAlignmentMsg&) { return resetTableAlignment(screen, context); },
            [&](SearchOlderMsg&) -> ui::Effects {
                // Only one older-records search runs at a time.
                if (screen.searchingOlder) return {};
                // A query that is empty once folded is refused with a hint instead of being sent.
                if (foldForSearch(screen.query.recherche).empty()) {
                    showMessage(screen, "Saisissez dans la recherche un nom, un numéro ou un mot des fiches plus anciennes.", true);
                    return {};
                }
                screen.searchingOlder = true;
                // Only a secondary device offers this search: the principal's list holds every record.
                return {ui::InAppRequest{ui::InAppRequest::Kind::SearchOlder, Json{{"table", module.table}, {"recherche", screen.query.recherche}},
                                         ui::resultAs<OlderRecordsSearchedMsg>(), Json{{"module", module.id}}}};
            },
            [&](OlderRecordsSearchedMsg& m) -> ui::Effects {
                screen.searchingOlder = false;
                if (!m.answer.ok) {
                    showMessage(screen, m.answer.erreur, true);
                    return {};
                }
                // trouvees defaults to 0; a missing "complet" counts as a complete answer, so no
                // hint is added.
                const std::int64_t count = integerAt(m.answer.resultat, "trouvees").value_or(0);
                showMessage(screen,
                            count == 0 ? std::string("Aucune fiche plus ancienne ne correspond à la recherche.")
                                       : std::to_string(count) + " fiche(s) trouvée(s) sur l'appareil maître, ajoutée(s) à la liste." +
                                             (booleanOr(m.answer.resultat, "complet", true) ? "" : " Précisez la recherche pour voir les autres."),
                            false);
                return {};
            },
        },
        message);
    return outcome;
}

}  // namespace kaldeo::modules
