#pragma once
// Steps shared by the module list's and the record form's updates.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modules/module_screen.h"

namespace kaldeo::modules {

// The referenced module of a reference field, or nullptr.
const ModuleDefinition* referencedModule(const ModuleDefinition& module, std::string_view key);

// Reads the module's rows again, with the rows of the modules its references point to.
ui::Effects readRows(const ModuleDefinition& module, ModuleContext& context);

std::string_view textIn(const RecordTable& table, std::size_t row, std::size_t column);

void refreshSelectionState(ModuleScreen& screen, const RecordTable& table);
// Recomputes the list. `reorder` when the rows, the mode or the sort changed; otherwise only the
// search or the filter did (`filterChanged`).
// For a table the host lists, asks it for the list (the effect returned) instead.
ui::Effects refreshList(ModuleScreen& screen, const ModuleDefinition& module, ModuleRecords& records, bool reorder, bool filterChanged);

// What a request to the host for its list of a large table brings: the rows around those in view,
// the id of every listed row (to select them all), or every row (for a file or a register).
enum class PageContent { Rows, EveryId, EveryRow };
ui::Effect requestListPage(ModuleScreen& screen, const ModuleDefinition& module, PageContent content);
// The list's table, mode, search, status and sort, as the host's list commands take them.
Json listQueryArgs(const ModuleScreen& screen, const ModuleDefinition& module);
// Whether every row of the list is at hand: always for a table read whole.
bool holdsWholeList(const ModuleScreen& screen, const ModuleRecords& records);
// Asks the host for every row of the list, `action` to follow once they arrived.
ui::Effects askWholeList(ModuleScreen& screen, const ModuleDefinition& module, WholeListAction action);
// Asks the host for the selected rows of its list alone, for the selection's PDF asked at `now`.
ui::Effects askSelectedRows(ModuleScreen& screen, const ModuleDefinition& module, const Moment& now);
// Whether the rows received cover those in view from `first` (`count` of them) with their margin.
bool pageCovers(const ModuleScreen& screen, std::size_t first, std::size_t count);
void saveListState(ModuleScreen& screen);
void showMessage(ModuleScreen& screen, std::string text, bool isError);
// False, with the refusal shown in the message line, when the role lacks the right.
bool allowedOrRefused(ModuleScreen& screen, bool allowed, std::string refusal);

ui::Effects backToList(ModuleScreen& screen);
// Leaves the form or the record view; unsaved input holds the form behind its dialog.
ui::Effects leaveSubView(ModuleScreen& screen);

// Position from 1 of the chosen body cell's row among the visible rows; none for a header cell or
// a row not shown.
std::optional<std::size_t> alignedRowNumber(const ModuleScreen& screen, const RecordTable& table);
void toggleAlignmentMode(ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table);
void selectAlignCell(ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table, const SelectAlignCellMsg& message);
// Sets the member in the chosen cell's entry or its column's (by the scope), or with no cell chosen
// the module's density; stored at once.
ui::Effects applyAlignment(ModuleScreen& screen, ModuleContext& context, const CellAlignment& partial);
ui::Effects resetTableAlignment(ModuleScreen& screen, ModuleContext& context);

// The labels of the referenced records of the screen's mode (training or real) that contain what
// the field holds, for its suggestion list.
std::vector<std::string> suggestionsFor(ModuleRecords& records, std::string_view typed, bool training);
void refreshSuggestions(RecordForm& form, const ModuleDefinition& module, ModuleContext& context, bool training);

}  // namespace kaldeo::modules
