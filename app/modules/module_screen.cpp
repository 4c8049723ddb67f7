/*
 * Keeps the module screen's list in step with its query and its tables. There are two paths. When
 * a module's records are local, refreshList sorts and filters them in memory, and visible holds
 * row indexes into records.records. When they are paged, the list is asked of the host through
 * readListPage, and the answers return as ListPageLoadedMsg carrying a request number or
 * listVersion. listStart and listLength place the held rows within the whole list, while
 * selection, totals and indicators follow the visible rows. The same state also drives opening a
 * module, reading its tables and closing layers on back.
 */
#include "app/modules/module_screen.h"

#include <algorithm>
#include <cmath>

#include "app/documents/layout_store.h"
#include "app/modules/module_presentation.h"
#include "app/modules/module_screen_steps.h"
#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/host_commands.h"
#include "core/stock/theoretical_stock.h"
#include "core/text_fold.h"

namespace kaldeo::modules {

namespace {

// Caps the labels offered under a reference field.
constexpr std::size_t maxSuggestions = 30;
// Rows asked of the host around those in view, so that scrolling a screen or two asks nothing more.
constexpr std::size_t pageMargin = 50;
// 150 rows cover the margin before, the rows in view and a margin after. For example, with the
// first row in view at 120, rows 70..219 are asked.
constexpr std::size_t pageRows = 150;

// Each referenced module appears once, in the order of first appearance.
std::vector<const ModuleDefinition*> referencedModules(const ModuleDefinition& module) {
    std::vector<const ModuleDefinition*> found;
    for (const FieldDefinition& field : module.champs)
        if (const ModuleDefinition* target = referencedModule(module, field.cle))
            if (std::find(found.begin(), found.end(), target) == found.end()) found.push_back(target);
    return found;
}

// Both figures are computed over the visible rows only, so a search or a filter changes them.
void recount(ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records) {
    screen.indicatorValues = indicatorValues(module, records.records, screen.visible);
    screen.totals = moneyTotals(module, records.records, screen.visible);
}

}  // namespace

// An empty entry offers every label of the current mode, up to 30. Both sides are folded before
// comparing, so case and accents do not prevent a match.
std::vector<std::string> suggestionsFor(ModuleRecords& records, std::string_view typed, bool training) {
    const std::string needle = foldForSearch(typed);
    std::vector<std::string> offered;
    const std::vector<std::string>& labels = displayLabels(records);
    for (std::size_t row = 0; row < labels.size() && offered.size() < maxSuggestions; ++row) {
        // Rows outside the current training mode are never offered.
        if (!inMode(records, row, training)) continue;
        if (needle.empty() || foldForSearch(labels[row]).find(needle) != std::string::npos) offered.push_back(labels[row]);
    }
    return offered;
}

const ModuleDefinition* referencedModule(const ModuleDefinition& module, std::string_view key) {
    const FieldDefinition* field = module.field(key);
    // Gives null for an unknown key, for a field that is not a reference, or for a reference whose
    // table has no module.
    return field && field->type == FieldType::Reference ? findModuleByTable(field->reference) : nullptr;
}

ui::Effects readRows(const ModuleDefinition& module, ModuleContext& context) {
    ui::Effects effects;
    // The module's own table and those its figures follow may be listed by the host when large;
    // referenced tables are read whole for the form's suggestions.
    std::vector<const ModuleDefinition*> listed{&module};
    // Tables followed by the module join the listed set, which is read with a size limit
    // (hostListedAbove). Referenced tables are then added once each and read whole.
    for (const std::string_view followed : tablesFollowedBy(module))
        if (const ModuleDefinition* table = findModuleByTable(followed)) listed.push_back(table);
    std::vector<const ModuleDefinition*> tables = listed;
    for (const ModuleDefinition* target : referencedModules(module))
        if (std::find(tables.begin(), tables.end(), target) == tables.end()) tables.push_back(target);
    for (const ModuleDefinition* table : tables) {
        // Each table is marked loading before its read is sent. The context's module id is what
        // TableLoadedMsg::decode uses to file the answer.
        markLoading(context.data, *table);
        const bool mayBeListed = std::find(listed.begin(), listed.end(), table) != listed.end();
        effects.push_back(mayBeListed ? context.source.readTableUpTo(*table, hostListedAbove, ui::resultAs<TableLoadedMsg>(), Json{{"module", table->id}})
                                      : context.source.readTable(*table, ui::resultAs<TableLoadedMsg>(), Json{{"module", table->id}}));
    }
    return effects;
}

std::string_view textIn(const RecordTable& table, std::size_t row, std::size_t column) {
    const RecordTable::Value& value = table.value(row, column);
    // Values that are not text read as empty, so an id lookup on them matches nothing.
    return value.kind() == RecordTable::Value::Kind::Text ? table.text(value) : std::string_view{};
}

// Only rows in view stay selected: a search, a filter or a reload that hides a selected row
// unselects it, so that "Supprimer (n)" never counts nor deletes a row the person cannot see.
void keepVisibleSelection(ModuleScreen& screen, const RecordTable& table) {
    const auto idColumn = table.column("id");
    if (screen.selection.empty()) return;
    // Without an id column no row can be matched, so the whole selection is dropped.
    if (!idColumn) return screen.selection.clear();
    IdSet kept;
    for (std::size_t row : screen.visible)
        if (const auto found = screen.selection.find(textIn(table, row, *idColumn)); found != screen.selection.end())
            kept.insert(std::move(screen.selection.extract(found).value()));
    screen.selection = std::move(kept);
}

// For a list the host computes, the selection holds only listed ids (it is emptied whenever the
// list changes), so holding as many ids as the list has rows means holding every one of them.
void refreshSelectionState(ModuleScreen& screen, const RecordTable& table) {
    const auto idColumn = table.column("id");
    // For example, with listLength 40, holding 40 ids is not enough on its own: the loop below
    // also checks each visible row's id. An empty list never counts as fully selected.
    bool all = idColumn && screen.listLength > 0 && screen.selection.size() >= screen.listLength;
    for (std::size_t i = 0; all && i < screen.visible.size(); ++i)
        all = screen.selection.contains(textIn(table, screen.visible[i], *idColumn));
    screen.allVisibleSelected = all;
}

Json listQueryArgs(const ModuleScreen& screen, const ModuleDefinition& module) {
    // The host applies the same query that refreshList applies locally: table, training mode,
    // search, sort, and optionally status and ticket.
    Json args{{"table", module.table},
              {"formation", screen.training},
              {"recherche", screen.query.recherche},
              {"tri_colonne", screen.query.triColonne},
              {"tri_sens", screen.query.triSens == SortDirection::Ascending ? "asc" : "desc"}};
    if (screen.query.statut) args["statut"] = *screen.query.statut;
    if (!screen.query.ticket.empty()) args["ticket"] = screen.query.ticket;
    return args;
}

ui::Effect requestListPage(ModuleScreen& screen, const ModuleDefinition& module, PageContent content) {
    const bool ids = content == PageContent::EveryId;
    const bool all = content == PageContent::EveryRow;
    Json args = listQueryArgs(screen, module);
    // The start is 0 for the whole list or when the first row in view lies within the margin. For
    // example, first row 30 gives 0 and first row 200 gives 150.
    args["debut"] = all || screen.firstRowInView <= pageMargin ? 0 : screen.firstRowInView - pageMargin;
    // An id request asks for no rows, only the ids of the list.
    args["nombre"] = ids ? 0 : pageRows;
    if (ids) args["ids"] = true;
    if (all) args["tout"] = true;
    // A row page takes the next pageRequests number, so each row page request carries a distinct
    // number. An id request instead carries the current listVersion and leaves pageRequests
    // unchanged.
    Json context{{"module", module.id}, {"demande", ids ? screen.listVersion : ++screen.pageRequests}};
    if (ids) context["ids"] = true;
    return ui::NativeCommand{commands::readListPage, std::move(args), ui::resultAs<ListPageLoadedMsg>(), std::move(context)};
}

bool holdsWholeList(const ModuleScreen& screen, const ModuleRecords& records) {
    // A local list is always whole. A paged list is whole only when its window starts at 0 and
    // holds all listLength rows.
    return !records.paged || (screen.listStart == 0 && screen.visible.size() == screen.listLength);
}

ui::Effects askWholeList(ModuleScreen& screen, const ModuleDefinition& module, WholeListAction action) {
    // The action is kept until the answer with every row arrives.
    screen.afterWholeList = std::move(action);
    return {requestListPage(screen, module, PageContent::EveryRow)};
}

ui::Effects askSelectedRows(ModuleScreen& screen, const ModuleDefinition& module, const Moment& now) {
    screen.selectionPdfAt = now;
    Json args = listQueryArgs(screen, module);
    // The request asks for no window rows, only the chosen ids. The context's "selection" flag
    // makes the answer decode as the selected rows for the document.
    args["nombre"] = 0;
    args["choisis"] = Json(std::vector<std::string>(screen.selection.begin(), screen.selection.end()));
    return {ui::NativeCommand{commands::readListPage, std::move(args), ui::resultAs<ListPageLoadedMsg>(),
                              Json{{"module", module.id}, {"demande", screen.listVersion}, {"selection", true}}}};
}

bool pageCovers(const ModuleScreen& screen, std::size_t first, std::size_t count) {
    // The asked range is widened by rowMargin on each side and clipped to 0 and listLength. It
    // must lie inside the held window, from listStart to listStart plus the held rows.
    const std::size_t begin = first > rowMargin ? first - rowMargin : 0;
    const std::size_t end = std::min(screen.listLength, first + count + rowMargin);
    return begin >= screen.listStart && end <= screen.listStart + screen.visible.size();
}

// A search that extends the previous one narrows the rows already found instead of walking them
// all again. A list the host computes is asked for again instead: the selection is emptied, its
// rows being unknown until the answer.
ui::Effects refreshList(ModuleScreen& screen, const ModuleDefinition& module, ModuleRecords& records, bool reorder, bool filterChanged) {
    // Paged path: the selection is emptied and listVersion is advanced before a new page is asked.
    // visible is left as it is until the answer arrives.
    if (records.paged) {
        screen.selection.clear();
        screen.allVisibleSelected = false;
        ++screen.listVersion;
        return {requestListPage(screen, module, PageContent::Rows)};
    }
    if (reorder) {
        // Reordering rebuilds the rows of the mode. Without a sort column they keep rowsOfMode's
        // order.
        screen.ordered = rowsOfMode(records, screen.training);
        if (!screen.query.triColonne.empty())
            sortRowsByRank(screen.ordered, sortRanksOf(records, module, screen.query.triColonne), screen.query.triSens);
    }
    const std::string folded = foldForSearch(screen.query.recherche);
    // The search narrows when the new folded text contains the previous one, for example "dup"
    // then "dupo". A reorder or a filter change always walks the ordered rows again.
    const bool narrows = !reorder && !filterChanged && folded.find(screen.appliedSearch) != std::string::npos;
    ListQuery query = screen.query;
    query.recherche = folded;
    screen.visible = filterRows(module, records.records, records.index, narrows ? screen.visible : screen.ordered, query);
    screen.appliedSearch = folded;
    // A local list is always held whole, starting at row 0.
    screen.listLength = screen.visible.size();
    screen.listStart = 0;
    screen.listOnlyExamples = onlyExamples(records.records, screen.visible);
    recount(screen, module, records);
    // The selection is trimmed first, because the all-selected state is computed from the trimmed
    // set.
    keepVisibleSelection(screen, records.records);
    refreshSelectionState(screen, records.records);
    // A chosen body cell is dropped when its row is no longer visible. A chosen header cell is
    // kept.
    if (screen.alignedCell && !screen.alignedCell->isHeader() && !alignedRowNumber(screen, records.records)) screen.alignedCell.reset();
    return {};
}

void saveListState(ModuleScreen& screen) {
    // The state is stored per module id, so reopening a module restores its query and its scroll
    // position.
    screen.listStates[screen.moduleId] =
        ModuleListState{screen.query, screen.scrollY};
}

void showMessage(ModuleScreen& screen, std::string text, bool isError) {
    screen.message = {std::move(text), isError};
}

// Returns allowed unchanged. When it is false, the refusal is shown as an error message.
bool allowedOrRefused(ModuleScreen& screen, bool allowed, std::string refusal) {
    if (!allowed) showMessage(screen, std::move(refusal), true);
    return allowed;
}

ui::Effects backToList(ModuleScreen& screen) {
    screen.form.reset();
    screen.ficheId.clear();
    screen.actionSheetId.reset();
    screen.subView = SubView::Liste;
    // Returns to the list's saved scroll position.
    return {ui::ScrollTo{screen.scrollY}};
}

ui::Effects leaveSubView(ModuleScreen& screen) {
    // A form with unsaved changes opens the leave guard and stays where it is. Nothing else
    // changes.
    if (screen.form && screen.form->dirty) {
        screen.form->guardOpen = true;
        return {};
    }
    return backToList(screen);
}

// Each reference field gets suggestions from its referenced module's records that match the form's
// current text for that field. byModule[] creates an empty entry for a module that has not been
// read yet.
void refreshSuggestions(RecordForm& form, const ModuleDefinition& module, ModuleContext& context, bool training) {
    for (const FieldDefinition& field : module.champs)
        if (const ModuleDefinition* target = referencedModule(module, field.cle))
            form.suggestions[field.cle] = suggestionsFor(context.data.byModule[target->id], textOr(form.values, field.cle), training);
}

ui::Effects openModuleScreen(ModuleScreen& screen, const ModuleDefinition& module, bool training, ModuleContext& context) {
    // The previous module's query and scroll are saved before the screen is switched.
    if (!screen.moduleId.empty()) saveListState(screen);
    screen.moduleId = module.id;
    screen.training = training;
    // Closes any form and record view. The scroll effect it returns is not used here.
    backToList(screen);
    screen.selection.clear();
    screen.message.clear();
    screen.deleteConfirmation.reset();
    screen.documentView.reset();
    screen.deleting = false;
    const OrientationPrefs orientations = documents::storedOrientations(context.localStore);
    screen.ficheOrientation = orientations.fiche;
    screen.listeOrientation = orientations.liste;
    screen.listeChanged = false;
    screen.alignment = documents::storedAlignment(context.localStore, module.id);
    screen.alignMode = false;
    screen.alignedCell.reset();
    const auto saved = screen.listStates.find(module.id);
    // Without a saved state, the module's default sort is used, and any direction other than "asc"
    // sorts descending.
    const ModuleListState state = saved != screen.listStates.end()
                                      ? saved->second
                                      : ModuleListState{.query = {.triColonne = module.triDefaut.colonne,
                                                                  .triSens = module.triDefaut.sens == "asc" ? SortDirection::Ascending : SortDirection::Descending}};
    screen.query = state.query;
    screen.scrollY = state.scrollY;
    screen.firstRowInView = 0;
    // A list the host computes is asked for once the table is known to be still that large.
    ModuleRecords& records = context.data.byModule[module.id];
    // A paged table shows nothing until its page arrives. A local one is walked in full, with both
    // reorder and filterChanged set.
    if (records.paged) {
        screen.visible.clear();
        screen.listLength = 0;
        screen.listStart = 0;
    } else {
        refreshList(screen, module, records, true, true);
    }
    // The tables are read on every opening, even when their rows are already held.
    return readRows(module, context);
}

void discardForm(ModuleScreen& screen) { backToList(screen); }

bool calendarOpen(const ModuleScreen& screen) {
    if (!screen.form) return false;
    // True when any date field of the form, or of its open quick creation, shows its calendar.
    const auto anyOpen = [](const std::map<std::string, ui::DateField>& dates) {
        return std::any_of(dates.begin(), dates.end(), [](const auto& entry) { return entry.second.calendarOpen; });
    };
    return anyOpen(screen.form->dates) || (screen.form->quick && anyOpen(screen.form->quick->dates));
}

// Back closes one layer at a time in a fixed order: leave guard, tools, action sheet, delete
// confirmation, quick creation, document view, then the sub-view. It returns false only on the
// plain list with nothing open, leaving back to the caller.
bool handleModuleBack(ModuleScreen& screen, ui::Effects& effects) {
    if (screen.form && screen.form->guardOpen) {
        screen.form->guardOpen = false;
        return true;
    }
    if (screen.toolsOpen) {
        screen.toolsOpen = false;
        return true;
    }
    if (screen.actionSheetId) {
        screen.actionSheetId.reset();
        return true;
    }
    if (screen.deleteConfirmation) {
        screen.deleteConfirmation.reset();
        return true;
    }
    if (screen.form && screen.form->quick) {
        screen.form->quick.reset();
        return true;
    }
    if (screen.documentView) {
        screen.documentView.reset();
        return true;
    }
    if (screen.subView != SubView::Liste) {
        const ui::Effects left = leaveSubView(screen);
        // The sub-view's effects are appended to those the caller already holds.
        effects.insert(effects.end(), left.begin(), left.end());
        return true;
    }
    return false;
}

}  // namespace kaldeo::modules
