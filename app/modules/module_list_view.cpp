/*
 * Renders one module's screen as HTML: a header with the record count (or a context bar outside
 * the list), error and message boxes, then the list, form or record view, then the overlays. The
 * list is built top to bottom from indicator cards, the search and status bar, an optional ticket
 * banner, the tools, the older-records notice and the selection bar. After these comes a loading
 * notice, an empty state, or one of two tables: the wide one, or the phone one on compact screens
 * outside alignment mode. Both tables draw only a window of rows around the view, computed from
 * the scroll state in ModuleScreen. Spacer rows of matching height stand for the rest, so the
 * heights here must agree with the style sheet. User actions are attached as message values that
 * the runtime sends back when the element is used.
 */
#include <algorithm>

#include "app/documents/orientation_selector.h"
#include "app/modules/module_documents.h"
#include "app/modules/module_presentation.h"
#include "app/modules/module_screen.h"
#include "app/modules/module_views.h"
#include "app/modules/record_text.h"
#include "core/amounts.h"
#include "core/record_list.h"

namespace kaldeo::modules {

using ui::Html;
using ui::onClick;
using ui::testId;

namespace {

// Row heights the style sheet gives the list tables, the wide one by the module's density; the
// drawn window of rows relies on them.
int wideRowHeight(Density density) {
    switch (density) {
        case Density::Compact: return 33;
        case Density::Normal: return 41;
        // Confort leaves the switch and falls to the final return, so it gets 49, the same as the
        // phone row height.
        case Density::Confort: break;
    }
    return 49;
}
// Phone rows have one height whatever the module's density, because the compact table has no
// density setting.
constexpr int phoneRowHeight = 49;

// A half-open range [begin, end) of positions in the whole filtered list, not of rows in the
// table. It may be empty, but begin never exceeds end.
struct RowWindow {
    std::size_t begin;
    std::size_t end;
};

// The rows to draw around those in view, on multiples of ten so that a small scroll redraws nothing,
// as positions in the list; only those whose rows were received (all, for a table read whole).
RowWindow rowWindow(const ModuleScreen& screen) {
    // screen.visible holds only the received part of the list, starting at position listStart. The
    // window is therefore clamped twice: to the list length and to what was received.
    const std::size_t total = screen.listLength;
    // The subtraction is guarded because the values are unsigned. Taking rowMargin as 15 for the
    // example, with firstRowInView 47: (47 - 15) / 10 * 10 = 30.
    const std::size_t begin = std::min(total, (screen.firstRowInView > rowMargin ? screen.firstRowInView - rowMargin : 0) / 10 * 10);
    // Rounding down and then adding 10 keeps the end at least one full decade past the last row in
    // view. With firstRowInView 47, rowsInView 12 and a margin of 15: (47 + 12 + 15) / 10 * 10 +
    // 10 = 80.
    const std::size_t end = std::min(total, (screen.firstRowInView + screen.rowsInView + rowMargin) / 10 * 10 + 10);
    // One past the last list position whose row is held in screen.visible.
    const std::size_t received = screen.listStart + screen.visible.size();
    // Moves the start into the received range. If the wanted rows lie wholly before listStart, the
    // window starts at listStart; if they lie wholly after the received rows, it starts at
    // received.
    const std::size_t first = std::min(std::max(begin, screen.listStart), received);
    // Clamps the end to the received rows and never below the start. For example, with listStart
    // 100, 50 rows received and begin 30, end 80: first = 100, end = max(100, min(80, 150)) = 100.
    // The window is empty and only spacers are drawn.
    return {first, std::max(first, std::min(end, received))};
}

// Stands in for undrawn rows with one row of their combined height, so the scroll height and
// position match a fully drawn table. Zero rows emits nothing. The cell spans every column and is
// hidden from assistive technology.
void spacerRow(Html& html, std::size_t rows, int rowHeight, int columns) {
    if (rows == 0) return;
    html.open("tr", {{"class", "ligne-espace"}, {"aria-hidden", "true"}, {"style", "height:" + std::to_string(rows * rowHeight) + "px"}});
    html.element("td", {{"colspan", std::to_string(columns)}}, "");
    html.close("tr");
}

// Uses the plural only above one, so 0 and 1 both read "élément". It notes when only example
// records are listed and when the role cannot write.
std::string countLine(const ModuleScreen& screen, const RolePermissions& rights) {
    const std::size_t n = screen.listLength;
    std::string line = std::to_string(n) + (n > 1 ? " éléments" : " élément");
    if (screen.listOnlyExamples) line += " (exemples)";
    if (!rights.peutEcrire) line += " · Lecture seule";
    return line;
}

// A missing or non-boolean est_exemple value counts as not an example.
bool isExample(const RecordTable& table, std::size_t row) { return table.booleanOf(row, "est_exemple").value_or(false); }

// Pairs each indicator definition with the value at the same index and stops at the shorter list,
// so missing values drop the trailing cards. Amounts are formatted in the currency; other values
// are cut to an integer, so 3.7 shows "3".
void viewIndicators(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, std::string_view devise) {
    if (module.indicateurs.empty()) return;
    html.open("div", {{"class", "cartes-indicateurs"}, testId("indicateurs-" + module.id)});
    for (std::size_t i = 0; i < module.indicateurs.size() && i < screen.indicatorValues.size(); ++i) {
        const Indicator& indicator = module.indicateurs[i];
        const double value = screen.indicatorValues[i];
        html.open("div", {{"class", "carte-indicateur"}, {"title", indicator.libelle}});
        html.element("span", {{"class", "carte-libelle"}}, indicator.libelle);
        html.element("strong", {{"class", "carte-valeur"}},
                     indicator.estMontant ? formatAmount(value, devise) : std::to_string(static_cast<long long>(value)));
        html.close("div");
    }
    html.close("div");
}

// The search field sends SearchChangedMsg on every input. The add button appears only for roles
// that write.
void viewListBar(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RolePermissions& rights) {
    html.open("div", {{"class", "barre-liste"}});
    html.single("input", {{"type", "search"}, {"class", "champ-recherche"}, {"id", "recherche-" + module.id}, testId("recherche-" + module.id),
                          {"placeholder", "Rechercher…"}, {"aria-label", "Rechercher dans " + module.nom}, {"value", screen.query.recherche},
                          {"autocomplete", "off"}, ui::onInput(SearchChangedMsg{})});
    // A module without a status field gets no status filter at all.
    if (const FieldDefinition* status = module.statusField()) {
        html.open("select", {{"class", "filtre-statut"}, testId("filtre-statut-" + module.id), {"aria-label", "Filtrer par statut"},
                             {"title", "Filtrer par statut"}, ui::onChange(StatusFilterChangedMsg{})});
        // "Tous" carries the allStatuses value and is selected when no status filter is set. Each
        // status option is selected when it equals the current filter.
        html.element("option", {{"value", std::string(allStatuses)}, ui::attrIf(!screen.query.statut, "selected")}, "Tous");
        for (const std::string& option : status->options)
            html.element("option", {{"value", option}, ui::attrIf(screen.query.statut == option, "selected")}, option);
        html.close("select");
    }
    if (rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal bouton-ajouter"}, testId("ajouter-" + module.id),
                                {"title", "Ajouter " + module.objetCentral}, {"aria-label", "Ajouter " + module.objetCentral},
                                onClick(NewRecordMsg{})},
                     "+");
    html.close("div");
}

// "Alignement", with the number of customisations when there are any.
void viewAlignmentToggle(Html& html, const ModuleScreen& screen, const ModuleDefinition& module) {
    // The count shown on the button is how many alignments in screen.alignment differ from the
    // defaults, as customisationCount reports it.
    const std::size_t count = customisationCount(screen.alignment);
    html.element("button", {{"type", "button"}, {"class", screen.alignMode ? "bouton bouton-secondaire actif" : "bouton bouton-secondaire"},
                            testId("alignement-cellules-" + module.id), {"aria-pressed", screen.alignMode ? "true" : "false"},
                            {"title", "Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau"},
                            onClick(ToggleAlignmentModeMsg{})},
                 count > 0 ? "Alignement (" + std::to_string(count) + ")" : "Alignement");
}

// Importer CSV for the roles that write, CSV, the list orientation and the alignment mode; on
// phones behind the "Outils" toggle.
void viewListTools(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const ModuleViewContext& context) {
    // The "ouvert" class is what shows the contents; the toggle button flips it through
    // ToggleToolsMsg.
    html.open("div", {{"class", screen.toolsOpen ? "outils-liste ouvert" : "outils-liste"}});
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-outils"}, testId("outils-" + module.id),
                         {"aria-expanded", screen.toolsOpen ? "true" : "false"}, onClick(ToggleToolsMsg{})});
    html.icon("parametres").element("span", {}, "Outils").element("span", {{"aria-hidden", "true"}}, screen.toolsOpen ? "▴" : "▾");
    html.close("button");
    html.open("div", {{"class", "outils-contenu"}});
    if (context.rights.peutEcrire) {
        // The visible label wraps a hidden file input, so a press on the label opens the file
        // picker. While a CSV import runs, the label is marked busy and the input is disabled.
        html.open("label", {{"class", "bouton bouton-secondaire bouton-fichier"}, ui::attrIf(screen.importingCsv, "aria-busy", "true")});
        html.icon("importer").element("span", {}, "Importer CSV");
        html.single("input", {{"type", "file"}, {"accept", ".csv,text/csv"}, {"class", "visuellement-masque"}, testId("csv-import-" + module.id),
                              ui::attrIf(screen.importingCsv, "disabled"),
                              context.hostReadsFiles ? ui::onHeldFile(CsvFileHeldMsg{}) : ui::onTextFile(CsvChosenMsg{})});
        html.close("label");
    }
    // Exporting and previewing are disabled on an empty list; the blank form stays available
    // because it needs no records.
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("csv-export-" + module.id),
                         ui::attrIf(screen.listLength == 0, "disabled"), onClick(ExportCsvMsg{})});
    html.icon("exporter").element("span", {}, "CSV");
    html.close("button");
    // Each orientation option gets its own click message for the list kind; the selector marks
    // screen.listeOrientation as the current one.
    documents::viewOrientationSelector(
        html, {"orientation-liste", OrientationKind::Liste, screen.listeOrientation, documents::SelectorForm::Compact},
        [](Orientation orientation) { return onClick(ChooseOrientationMsg{OrientationKind::Liste, orientation}); });
    viewAlignmentToggle(html, screen, module);
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("apercu-" + module.id),
                         ui::attrIf(screen.listLength == 0, "disabled"), onClick(OpenDocumentViewerMsg{})});
    html.icon("apercu").element("span", {}, "Aperçu");
    html.close("button");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("fiche-vierge-" + module.id),
                         onClick(ExportBlankFormMsg{})});
    html.icon("fiche-vierge").element("span", {}, "Fiche vierge");
    html.close("button");
    html.close("div");
    html.close("div");
}

// On a secondary device holding the recent window of a large table: what the list leaves out, and
// the search that finds it on the principal.
void viewOlderRecords(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const ModuleViewContext& context) {
    // Shown only when the context carries a window description and the screen is not in training
    // mode.
    if (!context.window || screen.training) return;
    html.open("div", {{"class", "fiches-anciennes"}, testId("fiches-anciennes-" + module.id)});
    html.element("p", {},
                 "Sur ce téléphone : les fiches depuis le " + textOr(*context.window, "depuis") +
                     " et celles encore ouvertes. Les plus anciennes restent sur l'appareil maître (" +
                     displayNumericInput(std::to_string(integerAt(*context.window, "total").value_or(0)), NumericKind::Entier, false) +
                     " fiches en tout).");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("rechercher-anciennes-" + module.id),
                            ui::attrIf(screen.searchingOlder, "aria-busy", "true"), ui::attrIf(screen.searchingOlder, "disabled"),
                            onClick(SearchOlderMsg{})},
                 "Rechercher dans les fiches plus anciennes");
    html.close("div");
}

// Drawn only while something is selected. The delete button needs the delete right and shows the
// selection size; the PDF export is offered to every role.
void viewSelectionBar(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RolePermissions& rights) {
    if (screen.selection.empty()) return;
    html.open("div", {{"class", "barre-selection"}, {"role", "region"}, {"aria-label", "Sélection"}});
    if (rights.peutSupprimer)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, testId("supprimer-selection-" + module.id),
                                onClick(AskDeleteSelectionMsg{})},
                     "Supprimer (" + std::to_string(screen.selection.size()) + ")");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, testId("pdf-selection-" + module.id),
                         onClick(ExportSelectionPdfMsg{})});
    html.icon("document").element("span", {}, "Exporter PDF sélection");
    html.close("button");
    html.close("div");
}

// Tells an empty store from filters that hide everything. When screen.ordered is empty it offers
// to create the first record (writers only); otherwise it offers to clear the filters.
void viewEmptyState(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RolePermissions& rights) {
    html.open("div", {{"class", "etat-vide"}, testId("etat-vide-" + module.id)});
    if (screen.ordered.empty()) {
        html.element("p", {}, "Aucun élément enregistré dans " + module.nom + ".");
        if (rights.peutEcrire)
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, onClick(NewRecordMsg{})}, "Créer le premier élément");
    } else {
        html.element("p", {}, "Aucun résultat ne correspond à votre recherche ou à vos filtres.");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(ClearFiltersMsg{})}, "Effacer les filtres");
    }
    html.close("div");
}

// Cells of a column shown whole never shrink below their content; the others are cut with an
// ellipsis and carry their whole text as a tooltip. The chosen cell of the alignment mode is outlined.
std::string cellClass(bool whole, bool number, bool chosen) {
    // For example, a whole number column gets "entier nombre", and a cut column gets "coupe"
    // whether or not it holds numbers.
    std::string classes = !whole ? "coupe" : number ? "entier nombre" : "entier";
    return chosen ? classes + " cellule-choisie" : classes;
}

// A cell's resolved alignment (every member set), as the style sheet reads it.
struct AlignWords {
    std::string h, v, pad;
};
// Fills members that are still unset with Left, Middle and Normal, so the data attributes always
// carry a value.
AlignWords alignWords(const CellAlignment& resolved) {
    return {std::string(alignmentValue(resolved.h.value_or(HorizontalAlignment::Left))), std::string(alignmentValue(resolved.v.value_or(VerticalAlignment::Middle))),
            std::string(densityValue(resolved.pad.value_or(Density::Normal)))};
}

// A cell counts as chosen only in alignment mode, and only when its record id and column key both
// match the chosen cell.
bool isChosen(const ModuleScreen& screen, std::string_view recordId, std::string_view key) {
    return screen.alignMode && screen.alignedCell && screen.alignedCell->recordId == recordId && screen.alignedCell->key == key;
}

// Numbers, amounts, dates, codes and statuses are shown whole, and so is a text column whose
// first visible values are all short, such as the codes of picked records.
bool shownWhole(bool wholeByType, const RecordTable& table, const std::vector<std::size_t>& rows, std::string_view key) {
    // A column the table does not have is treated as whole, since it has no text to cut.
    const auto index = table.column(key);
    if (wholeByType || !index) return true;
    std::string text;
    // Samples at most shortTextSample of the first visible rows. One buffer is reused for every
    // value, so each returned view is valid only until the next call.
    return holdsOnlyShortTexts(std::min(rows.size(), shortTextSample), [&](std::size_t i) -> std::string_view {
        text.clear();
        appendValueText(text, table, table.value(rows[i], *index));
        return text;
    });
}

// Used on wide screens and in alignment mode. It draws the sortable header, optional check boxes,
// the aligned cells and an actions column with Ouvrir and, for writers, Modifier.
void viewWideTable(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table,
                   const ModuleViewContext& context) {
    const bool ascending = screen.query.triSens == SortDirection::Ascending;
    const ModulePresentation& presentation = presentationOf(module, context.devise);
    const std::vector<const FieldDefinition*>& columns = presentation.listColumns;
    const std::vector<ListColumnWidth>& widths = presentation.listWidths;
    std::vector<bool> whole;
    // widths is indexed in parallel with columns, so the presentation must give at least one width
    // per list column.
    for (std::size_t c = 0; c < columns.size(); ++c) whole.push_back(shownWhole(widths[c].entier, table, screen.visible, columns[c]->cle));
    // Deleting is the one thing done with a selection: no check boxes without the right.
    const bool selectable = context.rights.peutSupprimer;
    // The data columns, plus the actions column, plus the check-box column when rows are
    // selectable. Spacer rows span this count.
    const int columnCount = static_cast<int>(columns.size()) + (selectable ? 2 : 1);
    const bool allSelected = screen.allVisibleSelected;
    const auto isNumber = [](const FieldDefinition& field) {
        return isAmountField(field) || field.type == FieldType::Entier || field.type == FieldType::Decimal;
    };
    const bool aligning = screen.alignMode;
    const ModuleAlignment& alignment = screen.alignment;
    // The header row is addressed with headerRecordId as its record id, so header alignments are
    // stored and chosen like any cell's.
    const std::string header(headerRecordId);
    // The global density sets both the drawn row height and the spacer heights, so the two stay
    // equal.
    const int rowHeight = wideRowHeight(alignment.densiteGlobale);
    html.open("div", {{"class", "tableau-defilant"}});
    html.open("table", {{"class", aligning ? "tableau tableau-liste mode-alignement" : "tableau tableau-liste"}, testId("tableau-" + module.id),
                        {"data-densite", alignWords(CellAlignment{.pad = alignment.densiteGlobale}).pad}});
    html.open("thead");
    html.open("tr");
    if (selectable) {
        html.open("th", {{"class", "colonne-case"}});
        html.single("input", {{"type", "checkbox"}, {"aria-label", "Tout sélectionner"}, {"title", "Tout sélectionner"},
                              ui::attrIf(allSelected, "checked"), ui::onChange(ToggleAllRowsMsg{})});
        html.close("th");
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const FieldDefinition* field = columns[c];
        std::string label = field->libelle;
        if (screen.query.triColonne == field->cle) label += ascending ? " [A-Z]" : " [Z-A]";
        // The whole cell sorts (or, aligning, is chosen), not only its button: a press beside a
        // short header counts.
        const SelectAlignCellMsg choose{header, field->cle};
        // In alignment mode a press chooses the header cell; otherwise it sorts by that column.
        // The same attribute goes on both the cell and its button.
        const ui::Attr press = aligning ? onClick(choose) : onClick(SortByMsg{field->cle});
        const AlignWords words = alignWords(resolveAlignment(alignment, header, field->cle, field->type));
        const char* tooltip = aligning ? "Cliquer pour aligner cette colonne" : "Cliquer pour trier (double-clic pour aligner)";
        html.open("th", {{"class", cellClass(whole[c], isNumber(*field), isChosen(screen, header, field->cle))},
                         ui::attrIf(!whole[c], "style", "width:" + std::to_string(widths[c].pourcentage) + "%"),
                         ui::attrIf(screen.query.triColonne == field->cle, "aria-sort", ascending ? "ascending" : "descending"),
                         {"title", tooltip}, {"data-col-key", field->cle}, {"data-align-h", words.h}, {"data-align-v", words.v},
                         {"data-align-pad", words.pad}, press, ui::attrIf(!aligning, "data-on-dblclick", ui::messageText(choose))});
        html.element("button", {{"type", "button"}, {"class", "tri"}, {"title", tooltip}, press}, label);
        html.close("th");
    }
    html.element("th", {{"class", "colonne-actions"}}, "Actions");
    html.close("tr");
    html.close("thead");
    // A cell chooses itself for aligning: one message for the whole body, which the runtime
    // completes with the row's key and the cell's column.
    html.open("tbody", {ui::onScroll(ListScrolledMsg{}), {"data-hauteur-ligne", std::to_string(rowHeight)},
                        {aligning ? "data-on-cell-click" : "data-on-cell-dblclick", ui::messageText(SelectAlignCellMsg{})}});
    std::vector<CellAlignment> columnAlignments;
    // Column alignments are resolved once here. Each cell then resolves its own alignment against
    // its column's entry instead of from scratch.
    for (const FieldDefinition* field : columns) columnAlignments.push_back(resolveColumnAlignment(alignment, field->cle, field->type));
    const RowWindow window = rowWindow(screen);
    spacerRow(html, window.begin, rowHeight, columnCount);
    for (std::size_t i = window.begin; i < window.end; ++i) {
        // rowWindow keeps i within [listStart, received), so this index stays inside
        // screen.visible.
        const std::size_t row = screen.visible[i - screen.listStart];
        const std::string id(table.textOf(row, "id"));
        html.open("tr", {{"data-key", id}, ui::attrIf(screen.selection.contains(id), "class", "selectionnee")});
        if (selectable) {
            html.open("td", {{"class", "colonne-case"}});
            html.single("input", {{"type", "checkbox"}, {"aria-label", "Sélectionner"}, ui::attrIf(screen.selection.contains(id), "checked"),
                                  ui::onChange(ToggleRowMsg{id})});
            html.close("td");
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const FieldDefinition& field = *columns[c];
            const std::string text = valueText(table, row, field.cle);
            // Empty values and statuses are kept raw; a status is drawn as a badge from its raw
            // text.
            const std::string shown = text.empty() || field.type == FieldType::Statut ? text : shownValue(field, text, context.devise);
            const AlignWords words = alignWords(resolveCellAlignment(alignment, id, field.cle, columnAlignments[c]));
            html.open("td", {{"class", cellClass(whole[c], isNumber(field), isChosen(screen, id, field.cle))},
                             ui::attrIf(!whole[c] && !shown.empty(), "title", shown), {"data-col-key", field.cle},
                             {"data-align-h", words.h}, {"data-align-v", words.v}, {"data-align-pad", words.pad}});
            // The example badge goes in the first column only, ahead of that cell's value.
            if (c == 0 && isExample(table, row)) html.element("span", {{"class", "badge gris"}}, "EXEMPLE");
            if (field.type == FieldType::Statut) statusBadge(html, text);
            else html.text(shown);
            html.close("td");
        }
        html.open("td", {{"class", "colonne-actions"}});
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, testId("ouvrir-ligne-" + module.id),
                                onClick(OpenRecordMsg{id})},
                     "Ouvrir");
        if (context.rights.peutEcrire) {
            html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit icone-seule"}, testId("modifier-ligne-" + module.id),
                                 {"title", "Modifier"}, {"aria-label", "Modifier"}, onClick(EditRecordMsg{id})});
            html.icon("crayon", 16);
            html.close("button");
        }
        html.close("td");
        html.close("tr");
    }
    // The trailing spacer covers the list positions after the window; when the window reaches the
    // end, it has zero rows and draws nothing.
    spacerRow(html, screen.listLength - window.end, rowHeight, columnCount);
    html.close("tbody");
    html.close("table");
    html.close("div");
}

// The phone table has no check boxes and no alignment attributes. A press on a row opens the
// record, and a menu button opens the action sheet. A totals footer is added when totals exist.
void viewPhoneTable(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table,
                    const ModuleViewContext& context) {
    const bool ascending = screen.query.triSens == SortDirection::Ascending;
    const ModulePresentation& presentation = presentationOf(module, context.devise);
    const std::vector<CompactColumn>& columns = presentation.compactColumns;
    // The data columns plus the menu column.
    const int columnCount = static_cast<int>(columns.size()) + 1;
    std::vector<bool> whole;
    for (std::size_t c = 0; c < columns.size(); ++c)
        whole.push_back(shownWhole(presentation.compactWhole[c], table, screen.visible, columns[c].cle));
    // The column's own alignment word, followed by whether the column is whole or cut, for example
    // "aligne-" + align + " coupe".
    const auto alignClass = [&](std::size_t c) { return "aligne-" + columns[c].align + (whole[c] ? " entier" : " coupe"); };
    html.open("table", {{"class", "tableau tableau-liste tableau-compact"}, testId("tableau-" + module.id)});
    html.open("thead");
    html.open("tr");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const CompactColumn& column = columns[c];
        std::string label = column.libelleCourt;
        if (screen.query.triColonne == column.cle) label += ascending ? " ▲" : " ▼";
        const SortByMsg sort{column.cle};
        // The sort message is attached to both the header cell and its button, so a press anywhere
        // in the header sorts.
        html.open("th", {{"class", alignClass(c)}, onClick(sort)});
        html.element("button", {{"type", "button"}, {"class", "tri"}, onClick(sort)}, label);
        html.close("th");
    }
    html.element("th", {{"class", "colonne-menu"}}, "");
    html.close("tr");
    html.close("thead");
    html.open("tbody", {ui::onScroll(ListScrolledMsg{}), {"data-hauteur-ligne", std::to_string(phoneRowHeight)}});
    const RowWindow window = rowWindow(screen);
    spacerRow(html, window.begin, phoneRowHeight, columnCount);
    for (std::size_t i = window.begin; i < window.end; ++i) {
        const std::size_t row = screen.visible[i - screen.listStart];
        const std::string id(table.textOf(row, "id"));
        // The whole row is the tap target for opening the record.
        html.open("tr", {{"data-key", id}, {"class", "ligne-touchable"}, onClick(OpenRecordMsg{id})});
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const CompactColumn& column = columns[c];
            const FieldDefinition* field = module.field(column.cle);
            const std::string text = valueText(table, row, column.cle);
            // Checked in order. Empty values and statuses stay raw. Amounts are parsed as decimals
            // and formatted in the currency, with unparsable text shown as 0. Columns with a known
            // field use that field's display. Anything else is shown as stored.
            const std::string shown = text.empty() || column.type == FieldType::Statut ? text
                                      : column.estMontant ? formatAmount(parseNumericInput(text, NumericKind::Decimal).value_or(0), context.devise)
                                      : field                ? shownValue(*field, text, context.devise)
                                                             : text;
            html.open("td", {{"class", alignClass(c)}, ui::attrIf(!whole[c] && !shown.empty(), "title", shown)});
            if (c == 0 && isExample(table, row)) html.element("span", {{"class", "badge gris"}}, "EX");
            if (column.type == FieldType::Statut) statusBadge(html, text);
            else html.text(shown);
            html.close("td");
        }
        html.open("td", {{"class", "colonne-menu"}});
        html.element("button", {{"type", "button"}, {"class", "bouton-menu-ligne"}, testId("menu-ligne-" + module.id), {"aria-label", "Actions"},
                                onClick(OpenActionSheetMsg{id})},
                     "⋮");
        html.close("td");
        html.close("tr");
    }
    spacerRow(html, screen.listLength - window.end, phoneRowHeight, columnCount);
    html.close("tbody");
    // The footer appears only when totals exist. The first cell always shows the row count, even
    // if that column has a total. Other columns show their total or stay blank, and the menu
    // column stays blank.
    if (!screen.totals.empty()) {
        html.open("tfoot");
        html.open("tr", {{"class", "ligne-total"}, testId("total-" + module.id)});
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto total = screen.totals.find(columns[c].cle);
            html.element("td", {{"class", alignClass(c)}},
                         c == 0 ? "Total (" + std::to_string(screen.listLength) + ")"
                                : total != screen.totals.end() ? formatAmount(total->second, context.devise) : "");
        }
        html.element("td", {}, "");
        html.close("tr");
        html.close("tfoot");
    }
    html.close("table");
}

// Drawn only while screen.actionSheetId is set. If no row has that id, the title falls back to the
// id itself and the ticket action is left out.
void viewActionSheet(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table,
                     const RolePermissions& rights) {
    if (!screen.actionSheetId) return;
    const std::string& id = *screen.actionSheetId;
    const std::optional<std::size_t> row = rowWithId(table, id);
    const std::string title = row ? recordDisplayLabel(table, *row) : id;
    // The veil behind the sheet closes it on a press, as do the Retour and Fermer buttons.
    html.open("div", {{"class", "voile-modal"}, onClick(CloseActionSheetMsg{})});
    html.close("div");
    html.open("div", {{"class", "feuille-actions"}, {"role", "dialog"}, {"aria-modal", "true"}, {"aria-label", title}, testId("feuille-actions-" + module.id)});
    html.open("div", {{"class", "feuille-entete"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, onClick(CloseActionSheetMsg{})}, "Retour");
    html.element("strong", {{"class", "feuille-titre"}}, title);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, onClick(CloseActionSheetMsg{})}, "Fermer");
    html.close("div");
    html.element("button", {{"type", "button"}, {"class", "feuille-action"}, testId("action-ouvrir-" + module.id),
                            onClick(OpenRecordMsg{id})},
                 "Ouvrir la fiche détaillée");
    // The ticket action needs a found row, a ticket field in the module and a non-empty value in
    // that row.
    if (const std::string ticket = row && module.field(ticketField) ? valueText(table, *row, ticketField) : ""; !ticket.empty())
        html.element("button", {{"type", "button"}, {"class", "feuille-action"}, testId("action-ticket-" + module.id), onClick(ShowTicketMsg{ticket})},
                     "Ticket " + ticket + " : toutes ses lignes");
    if (rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "feuille-action"}, testId("action-modifier-" + module.id),
                                onClick(EditRecordMsg{id})},
                     "Modifier l'enregistrement");
    html.element("button", {{"type", "button"}, {"class", "feuille-action"}, testId("action-pdf-ligne-" + module.id),
                            onClick(OpenDocumentViewerMsg{id, {}})},
                 "Consulter / PDF A4 interne");
    html.element("button", {{"type", "button"}, {"class", "feuille-action"}, testId("action-imprimer-ligne-" + module.id),
                            onClick(PrintRecordMsg{id, {}})},
                 "Imprimer A4");
    // Deleting from the sheet is tagged with DeleteOrigin::Ligne and needs the delete right.
    if (rights.peutSupprimer)
        html.element("button", {{"type", "button"}, {"class", "feuille-action danger"}, testId("action-supprimer-" + module.id),
                                onClick(AskDeleteRecordMsg{id, DeleteOrigin::Ligne})},
                     "Supprimer");
    html.close("div");
}

// Drawn only while a deletion awaits confirmation. Unlike the action sheet, its veil has no click
// handler, so only the two buttons close it.
void viewDeleteConfirmation(Html& html, const ModuleScreen& screen) {
    if (!screen.deleteConfirmation) return;
    html.open("div", {{"class", "voile-modal"}});
    html.open("div", {{"class", "modal"}, {"role", "alertdialog"}, {"aria-modal", "true"}, {"aria-labelledby", "titre-suppression"},
                      testId("modal-suppression")});
    html.element("h2", {{"id", "titre-suppression"}, {"class", "modal-titre"}}, "Confirmer la suppression");
    html.element("p", {}, "Voulez-vous supprimer définitivement " + screen.deleteConfirmation->label +
                              " ? Cette opération est enregistrée dans le journal d'audit SHA-256.");
    html.open("div", {{"class", "modal-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(CancelDeleteMsg{})}, "Annuler");
    // The confirm button is disabled and marked busy while the deletion runs, so a second press
    // sends nothing.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, testId("confirmer-suppression"), ui::attrIf(screen.deleting, "disabled"),
                            ui::attrIf(screen.deleting, "aria-busy", "true"), onClick(ConfirmDeleteMsg{})},
                 "Confirmer la suppression");
    html.close("div");
    html.close("div");
    html.close("div");
}

// The bars and tools are drawn before any loading check, so search and filters stay usable while
// data loads.
void viewList(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records,
              const ModuleViewContext& context) {
    viewIndicators(html, screen, module, context.devise);
    viewListBar(html, screen, module, context.rights);
    if (!screen.query.ticket.empty()) {
        html.open("div", {{"class", "bandeau-ticket"}, {"role", "status"}, testId("bandeau-ticket-" + module.id)});
        html.element("span", {}, "Ticket " + screen.query.ticket + " · " + std::to_string(screen.listLength) + (screen.listLength > 1 ? " lignes" : " ligne"));
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, testId("ticket-tout-" + module.id),
                                onClick(ClearTicketMsg{})},
                     "Toutes les ventes");
        html.close("div");
    }
    viewListTools(html, screen, module, context);
    viewOlderRecords(html, screen, module, context);
    viewSelectionBar(html, screen, module, context.rights);
    // A set that is already loaded and not paged keeps showing while it reloads. An unloaded or
    // paged set shows only the loading notice, and the function stops before any table.
    if ((!records.loaded || records.paged) && records.loading) {
        html.element("p", {{"class", "etat-vide"}, {"aria-busy", "true"}}, "Chargement des données locales...");
        return;
    }
    // The alignment bar comes before the empty check, so it shows even when no rows match.
    if (screen.alignMode) viewAlignmentBar(html, screen, module, records.records);
    if (screen.listLength == 0) return viewEmptyState(html, screen, module, context.rights);
    // Alignment mode forces the wide table, because only that table carries the alignment data
    // attributes and the cell-choosing handlers.
    if (context.compactScreen && !screen.alignMode) viewPhoneTable(html, screen, module, records.records, context);
    else viewWideTable(html, screen, module, records.records, context);
}

}  // namespace

void viewModuleScreen(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const ModuleViewContext& context) {
    // A module with no entry in the data falls back to this shared empty record set, so the rest
    // of the code always has a set to read.
    static const ModuleRecords none;
    const auto found = context.data.byModule.find(module.id);
    const ModuleRecords& records = found == context.data.byModule.end() ? none : found->second;
    html.open("section", {{"class", "ecran ecran-module"}, testId("ecran-module"), {"data-module", module.id}, {"aria-labelledby", "titre-ecran"}});
    if (screen.subView == SubView::Liste) {
        html.open("div", {{"class", "ecran-entete"}});
        html.icon(module.icone, 26);
        html.open("div");
        html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, module.nom);
        // The count is withheld until the records are loaded, and while a paged set reloads,
        // matching the loading rule in viewList.
        if (records.loaded && !(records.paged && records.loading))
            html.element("p", {{"class", "ligne-compte"}, testId("compte-" + module.id)}, countLine(screen, context.rights));
        html.close("div");
        html.close("div");
    } else {
        viewContextBar(html, screen, module);
    }
    // Load errors are shown in every sub-view, above any screen message.
    if (!records.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}}, records.error);
    if (!screen.message.empty()) {
        // The message box is styled as an alert only when the message is an error; the box itself
        // always has the status role.
        html.open("div", {{"class", screen.message.isError ? "info-boite alerte barre-info" : "info-boite barre-info"}, {"role", "status"},
                          testId("message-module")});
        html.element("span", {}, screen.message.text);
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, onClick(DismissMessageMsg{})}, "Fermer");
        html.close("div");
    }
    // The caller's hook is drawn only in the list sub-view, between the messages and the list.
    if (screen.subView == SubView::Liste && context.aboveList) context.aboveList(html);
    if (screen.subView == SubView::Liste) viewList(html, screen, module, records, context);
    else if (screen.subView == SubView::Formulaire && screen.form) viewRecordForm(html, *screen.form, module, screen.training, context);
    else if (screen.subView == SubView::Fiche) viewRecordView(html, screen, module, records.records, context);
    // Overlays are drawn after every sub-view. The action sheet and the delete confirmation each
    // return early when their state is absent.
    viewActionSheet(html, screen, module, records.records, context.rights);
    viewDeleteConfirmation(html, screen);
    viewDocumentViewer(html, screen);
    html.close("section");
}

}  // namespace kaldeo::modules
