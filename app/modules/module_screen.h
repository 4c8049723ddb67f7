#pragma once
// The generic module screen: indicator cards, the searchable, filterable and sortable list of a
// module's records with selection and deletion, the alignment of its table's cells, and its two
// sub-views, the record form and the record view. One screen serves the five modules; its list
// settings are kept per module for the life of the page.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>
#include <string>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/documents/a4_viewer.h"
#include "app/modules/module_data.h"
#include "app/modules/document_msg.h"
#include "app/modules/module_msg.h"
#include "app/modules/record_form.h"
#include "app/modules/record_source.h"
#include "app/ui/date_input.h"
#include "app/ui/effect.h"
#include "app/ui/notice.h"
#include "core/documents/doc_orientation.h"
#include "core/documents/table_alignment.h"
#include "core/record_list.h"
#include "core/roles.h"

namespace kaldeo::modules {

enum class SubView { Liste, Formulaire, Fiche };

// Rows a list draws beyond those in view, on each side: enough for a scroll of a few hundred
// pixels to find its rows drawn, few enough that drawing the list again stays quick.
inline constexpr std::size_t rowMargin = 10;

// Record ids, looked up by the text views of a read table without copying them.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};
using IdSet = std::unordered_set<std::string, IdHash, std::equal_to<>>;

// List settings of one module, restored when it is shown again.
struct ModuleListState {
    ListQuery query;
    double scrollY = 0;
};

struct DeleteConfirmation {
    std::vector<std::string> ids;
    std::string label;
};

// The A4 viewer over the screen and the document it shows, built again from the current records
// whenever they are read again or the orientation changes.
struct DocumentView {
    std::string recordId;  // the record sheet shown; empty for the register of the listed records
    Moment now;            // the last press on the viewer: the document's date and the files' names
    A4Document document;
    documents::A4Viewer viewer;
};

// The cell the alignment bar acts on: a body cell, or a header cell (record id headerRecordId).
struct AlignedCell {
    std::string recordId;
    std::string key;
    bool isHeader() const { return recordId == headerRecordId; }
};

// What needs every row of a list the host computes (the register of the whole list in the viewer):
// asked of it first, then done.
using WholeListAction = std::variant<OpenDocumentViewerMsg>;

struct ModuleScreen {
    std::string moduleId;
    bool training = false;
    SubView subView = SubView::Liste;
    ListQuery query;
    std::map<std::string, ModuleListState> listStates;  // module id → its last list settings
    double scrollY = 0;
    IdSet selection;
    bool allVisibleSelected = false;
    ui::Notice message;
    std::string ficheId;
    std::optional<DeleteConfirmation> deleteConfirmation;
    std::optional<std::string> actionSheetId;
    std::optional<RecordForm> form;
    bool deleting = false;
    bool toolsOpen = false;     // the list tools, behind their toggle on phones
    bool importingCsv = false;  // an import is being written
    bool searchingOlder = false;  // a search beyond the recent window awaits the host
    std::optional<DocumentView> documentView;

    // Orientations of the module's documents, read whenever a module is shown; `listeChanged`
    // once the list orientation was chosen during this visit (the blank form then follows it).
    Orientation ficheOrientation = Orientation::Portrait;
    Orientation listeOrientation = Orientation::Landscape;
    bool listeChanged = false;

    // The module's table alignment, read whenever a module is shown. A chosen body cell's row is
    // always among the visible rows.
    ModuleAlignment alignment;
    bool alignMode = false;
    AlignScope alignScope = AlignScope::Cellule;
    std::optional<AlignedCell> alignedCell;

    // The list as shown, recomputed when the rows, the mode, the search, the filter or the sort
    // change: the rows of the mode in sort order, those that pass the search and the filter, the
    // indicator values over them and, for the phone table, the money column totals.
    std::vector<std::size_t> ordered;
    std::vector<std::size_t> visible;
    std::string appliedSearch;  // folded search text `visible` was filtered with
    std::vector<double> indicatorValues;
    std::map<std::string, double> totals;

    // The list's length and where `visible` starts in it: the whole list for a table read whole; for
    // a table the host lists, its count and the window of rows last received, with whether every
    // listed row is an example.
    std::size_t listLength = 0;
    std::size_t listStart = 0;
    bool listOnlyExamples = false;
    // Numbers of the latest request for rows and of the list's latest change (search, filter, sort,
    // reload): answers to older ones are dropped.
    std::uint64_t pageRequests = 0;
    std::uint64_t listVersion = 0;
    std::optional<WholeListAction> afterWholeList;
    // When the selection's PDF was asked for, while the host sends the selected rows of its list.
    std::optional<Moment> selectionPdfAt;

    // Rows the runtime reported in view; the table draws only the rows around them.
    std::size_t firstRowInView = 0;
    std::size_t rowsInView = 30;

    bool dirty() const { return form && form->dirty; }
};

// What a module screen update needs from the rest of the application.
struct ModuleContext {
    ModuleData& data;
    std::map<std::string, std::string>& localStore;  // the page's "kaldeo-" local storage keys
    const RolePermissions& rights;
    const std::string& actingUser;
    const RecordSource& source;
    const Json& profile;  // the organisation profile, merged over its defaults: what documents print
};

struct ModuleOutcome {
    ui::Effects effects;
    bool dataChanged = false;  // records were written or deleted: the home counts are stale
};

// Shows a module (or the same one in another mode): back to its list with its saved settings,
// every dialog closed, the rows read again.
ui::Effects openModuleScreen(ModuleScreen& screen, const ModuleDefinition& module, bool training, ModuleContext& context);

ModuleOutcome updateModuleList(ModuleScreen& screen, ModuleContext& context, ListMsg&& message);

// Stores the orientation chosen for a kind of document (from the screen's selectors or from the
// document viewer over it) and makes it the screen's current one.
ui::Effects chooseModuleOrientation(ModuleScreen& screen, std::map<std::string, std::string>& localStore, OrientationKind kind,
                                    Orientation orientation);

// The orientation of the module's blank entry form: the stored one for blank forms, or the list
// orientation once that was changed during this visit.
Orientation blankFormOrientation(const ModuleScreen& screen, const std::map<std::string, std::string>& localStore);
ModuleOutcome updateRecordForm(ModuleScreen& screen, ModuleContext& context, FormMsg&& message);

// The back request reaching the module screen: true when the screen used it (closing a dialog
// or leaving a sub-view), false when the shell should go back in its history.
bool handleModuleBack(ModuleScreen& screen, ui::Effects& effects);

// The shell's leave-form dialog was confirmed: the form is dropped without saving.
void discardForm(ModuleScreen& screen);

// A calendar of the form or of its quick creation is open.
bool calendarOpen(const ModuleScreen& screen);

struct ModuleViewContext {
    const ModuleData& data;
    const RolePermissions& rights;
    std::string_view devise;
    bool compactScreen;
    bool hostReadsFiles;  // the principal: a chosen CSV file goes unread to its host
    // On a secondary device, the host's recent window of the module's table, {total, depuis};
    // null when the device holds the whole table.
    const Json* window = nullptr;
    // Drawn between the screen's heading and its list: the day's closure in the cash book.
    std::function<void(ui::Html&)> aboveList;
};
void viewModuleScreen(ui::Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const ModuleViewContext& context);

}  // namespace kaldeo::modules
