// The module screen's document orientations and the alignment mode of its list table.
#include <algorithm>

#include "app/documents/layout_store.h"
#include "app/modules/module_presentation.h"
#include "app/modules/module_screen.h"
#include "app/modules/module_screen_steps.h"

namespace kaldeo::modules {

namespace {

// A column of the list table: the columns only landscape registers add cannot be aligned here.
bool isListColumn(const ModuleDefinition& module, std::string_view key) {
    // Takes listColumns from presentationOf with an empty second argument.
    const std::vector<const FieldDefinition*>& columns = presentationOf(module, "").listColumns;
    return std::any_of(columns.begin(), columns.end(), [&](const FieldDefinition* field) { return field->cle == key; });
}

std::optional<std::size_t> visibleRowNumber(const ModuleScreen& screen, const RecordTable& table, std::string_view recordId) {
    // Without an id column, no row can be located.
    const auto idColumn = table.column("id");
    if (!idColumn) return std::nullopt;
    for (std::size_t i = 0; i < screen.visible.size(); ++i)
        if (textIn(table, screen.visible[i], *idColumn) == recordId) return screen.listStart + i + 1;
    return std::nullopt;
}

}  // namespace

ui::Effects chooseModuleOrientation(ModuleScreen& screen, std::map<std::string, std::string>& localStore, OrientationKind kind,
                                    Orientation orientation) {
    ui::Effects effects;
    // storeOrientation returns both preferences and adds the effects that persist them; the screen
    // takes both values.
    const OrientationPrefs prefs = documents::storeOrientation(localStore, kind, orientation, effects);
    screen.ficheOrientation = prefs.fiche;
    screen.listeOrientation = prefs.liste;
    // listeChanged marks a list orientation chosen on this screen, which blankFormOrientation then
    // prefers over the stored blank-form preference.
    if (kind == OrientationKind::Liste) screen.listeChanged = true;
    return effects;
}

Orientation blankFormOrientation(const ModuleScreen& screen, const std::map<std::string, std::string>& localStore) {
    return screen.listeChanged ? screen.listeOrientation : documents::storedOrientations(localStore).vierge;
}

std::optional<std::size_t> alignedRowNumber(const ModuleScreen& screen, const RecordTable& table) {
    // Header cells stand for a whole column and have no row number.
    if (!screen.alignedCell || screen.alignedCell->isHeader()) return std::nullopt;
    return visibleRowNumber(screen, table, screen.alignedCell->recordId);
}

void toggleAlignmentMode(ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table) {
    screen.alignMode = !screen.alignMode;
    const std::vector<const FieldDefinition*>& columns = presentationOf(module, "").listColumns;
    // Turning the mode off keeps the chosen cell; turning it on picks a cell only when none is
    // chosen and there is a visible row and a list column.
    if (!screen.alignMode || screen.alignedCell || screen.visible.empty() || columns.empty()) return;
    // The default cell is the first visible row's first list column, with cell scope.
    screen.alignedCell = AlignedCell{std::string(table.textOf(screen.visible.front(), "id")), columns.front()->cle};
    screen.alignScope = AlignScope::Cellule;
}

void selectAlignCell(ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table, const SelectAlignCellMsg& message) {
    const bool header = message.recordId == headerRecordId;
    // The key must be a list column, and a non-header cell must belong to a visible row; anything
    // else is ignored.
    if (!isListColumn(module, message.key) || (!header && !visibleRowNumber(screen, table, message.recordId))) return;
    screen.alignedCell = AlignedCell{message.recordId, message.key};
    // Picking a header cell selects its column scope, and picking any other cell selects that one
    // cell.
    screen.alignScope = header ? AlignScope::Colonne : AlignScope::Cellule;
    screen.alignMode = true;
}

ui::Effects applyAlignment(ModuleScreen& screen, ModuleContext& context, const CellAlignment& partial) {
    ModuleAlignment changed;
    if (!screen.alignedCell) {
        // With no cell chosen, only a density change applies; a change without pad does nothing.
        if (!partial.pad) return {};
        changed = setDensity(screen.alignment, *partial.pad);
    } else if (screen.alignScope == AlignScope::Colonne) {
        changed = setColumnAlignment(screen.alignment, screen.alignedCell->key, partial);
    } else {
        changed = setCellAlignment(screen.alignment, screen.alignedCell->recordId, screen.alignedCell->key, partial);
    }
    ui::Effects effects;
    // The stored result, not `changed` itself, becomes the screen's alignment.
    screen.alignment = documents::storeAlignment(context.localStore, screen.moduleId, changed, effects);
    return effects;
}

ui::Effects resetTableAlignment(ModuleScreen& screen, ModuleContext& context) {
    ui::Effects effects;
    // Clears the module's stored alignment and shows the reset settings that are returned.
    screen.alignment = documents::resetAlignment(context.localStore, screen.moduleId, effects);
    return effects;
}

}  // namespace kaldeo::modules
