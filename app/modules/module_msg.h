#pragma once
// Messages of the module screen: those of its list (search, filter, sort, selection, deletion,
// the rows read, document orientation, cell alignment) and those of its record form (entry,
// saving, quick creation, dates).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/bridge/host_bridge.h"
#include "core/documents/doc_orientation.h"
#include "app/modules/module_data.h"
#include "app/ui/date_input.h"
#include "app/ui/message_codec.h"
#include "core/catalogue/module_catalogue.h"
#include "core/documents/table_alignment.h"
#include "core/wire_texts.h"

namespace kaldeo::modules {

// ---- the list ----

// The runtime adds the typed "valeur" to what the view writes.
struct SearchChangedMsg {
    static constexpr std::string_view wire = "searchChanged";
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &SearchChangedMsg::text)}; }
};
// The status filter's choice that shows every status.
inline constexpr std::string_view allStatuses = "TOUS";
struct StatusFilterChangedMsg {
    static constexpr std::string_view wire = "statusFilterChanged";
    std::string status;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &StatusFilterChangedMsg::status)}; }
};
struct SortByMsg {
    static constexpr std::string_view wire = "sortBy";
    std::string column;
    static constexpr auto fields() { return std::tuple{ui::field("colonne", &SortByMsg::column)}; }
};
struct ClearFiltersMsg { static constexpr std::string_view wire = "clearFilters"; };
// The list narrowed to the lines of one ticket, and back to every record.
struct ShowTicketMsg {
    static constexpr std::string_view wire = "showTicket";
    std::string numero;
    static constexpr auto fields() { return std::tuple{ui::field("ticket", &ShowTicketMsg::numero)}; }
};
struct ClearTicketMsg { static constexpr std::string_view wire = "clearTicket"; };
// The rows in view as the page scrolls: {premier, nombre, defilement}, added by the runtime.
struct ListScrolledMsg {
    static constexpr std::string_view wire = "listScrolled";
    std::size_t first = 0;
    std::size_t count = 30;
    double scrollY = 0;
    static std::optional<ListScrolledMsg> decode(const Json& message, std::string_view payload);
};
struct ToggleRowMsg {
    static constexpr std::string_view wire = "toggleRow";
    std::string id;
    static constexpr auto fields() { return std::tuple{ui::field("id", &ToggleRowMsg::id)}; }
};
struct ToggleAllRowsMsg { static constexpr std::string_view wire = "toggleAllRows"; };
struct AskDeleteSelectionMsg { static constexpr std::string_view wire = "askDeleteSelection"; };
// Where a single deletion was asked: a list row or the record view.
enum class DeleteOrigin { Ligne, Fiche };
constexpr std::array<WireText<DeleteOrigin>, 2> wireTexts(DeleteOrigin) {
    return {{{DeleteOrigin::Ligne, "ligne"}, {DeleteOrigin::Fiche, "fiche"}}};
}
struct AskDeleteRecordMsg {
    static constexpr std::string_view wire = "askDeleteRecord";
    std::string id;
    DeleteOrigin origin = DeleteOrigin::Ligne;
    static constexpr auto fields() {
        return std::tuple{ui::field("id", &AskDeleteRecordMsg::id), ui::field("depuis", &AskDeleteRecordMsg::origin)};
    }
};
struct CancelDeleteMsg { static constexpr std::string_view wire = "cancelDelete"; };
struct ConfirmDeleteMsg { static constexpr std::string_view wire = "confirmDelete"; };
// its context holds the module and the ids
using RecordsDeletedMsg = bridge::AnswerMsg<"recordsDeleted">;
struct OpenRecordMsg {
    static constexpr std::string_view wire = "openRecord";
    std::string id;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenRecordMsg::id)}; }
};
struct OpenActionSheetMsg {
    static constexpr std::string_view wire = "openActionSheet";
    std::string id;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenActionSheetMsg::id)}; }
};
struct CloseActionSheetMsg { static constexpr std::string_view wire = "closeActionSheet"; };
struct DismissMessageMsg { static constexpr std::string_view wire = "dismissMessage"; };
// A table read: its answer, whose result may travel beside the message as JSON text.
struct TableLoadedMsg {
    static constexpr std::string_view wire = "tableLoaded";
    LoadedTable loaded;
    static std::optional<TableLoadedMsg> decode(const Json& message, std::string_view payload);
};
// A window of a list the host computed; its context holds the module and the number of the request,
// and its result travels beside the message as JSON text.
struct ListPageLoadedMsg {
    static constexpr std::string_view wire = "listPageLoaded";
    std::string moduleId;
    std::uint64_t request = 0;
    std::optional<ListPage> page;  // none when it could not be read
    std::string error;
    bool selection = false;  // the selected rows for their document, not a window of the list
    static std::optional<ListPageLoadedMsg> decode(const Json& message, std::string_view payload);
};

// On a secondary device whose host cut the module's table to its recent window: the list's search
// sent to the host, over the records the window left out; the answer gives {trouvees, complet}.
struct SearchOlderMsg { static constexpr std::string_view wire = "searchOlderRecords"; };
using OlderRecordsSearchedMsg = bridge::AnswerMsg<"olderRecordsSearched">;

// The list tools: shown behind a toggle on phones; CSV export and import.
struct ToggleToolsMsg { static constexpr std::string_view wire = "toggleListTools"; };
struct ExportCsvMsg {
    static constexpr std::string_view wire = "exportCsv";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ExportCsvMsg::now)}; }
};
// The saving of an exported file; its context holds the file name and the number of records.
using CsvSavedMsg = bridge::OutcomeMsg<"csvSaved">;
// The export of a list the host computes, which it writes itself: {ok, chemin, nomFichier, lignes, message}.
using CsvExportedMsg = bridge::AnswerMsg<"csvExported">;
// A chosen file, read by the runtime as UTF-8 text; no text when it could not be read or decoded.
struct CsvChosenMsg {
    static constexpr std::string_view wire = "csvChosen";
    Moment now;
    std::optional<std::string> text;
    static std::optional<CsvChosenMsg> decode(const Json& message, std::string_view payload);
};
// A chosen file that the runtime holds for the host, which reads it (the principal's own store):
// {fichier: {nom, taille}}, absent when nothing was chosen.
struct CsvFileHeldMsg {
    static constexpr std::string_view wire = "csvFileHeld";
    Moment now;
    bool chosen = false;
    static std::optional<CsvFileHeldMsg> decode(const Json& message, std::string_view payload);
};
// the number of records written
using CsvImportedMsg = bridge::AnswerMsg<"csvImported">;

// An orientation chosen for a kind of document: stored at once for every later print and PDF.
struct ChooseOrientationMsg {
    static constexpr std::string_view wire = "chooseDocumentOrientation";
    OrientationKind kind = OrientationKind::Liste;
    Orientation orientation = Orientation::Landscape;
    static constexpr auto fields() {
        return std::tuple{ui::field("genre", &ChooseOrientationMsg::kind), ui::field("orientation", &ChooseOrientationMsg::orientation)};
    }
};

// Alignment mode of the list table: a cell (or a header cell, record id headerRecordId) is chosen,
// and the bar's buttons set its entry or its column's.
struct ToggleAlignmentModeMsg { static constexpr std::string_view wire = "toggleAlignmentMode"; };
// Chooses a cell and turns the mode on; a header cell takes the scope "colonne", a body cell "cellule".
struct SelectAlignCellMsg {
    static constexpr std::string_view wire = "selectAlignCell";
    std::string recordId;
    std::string key;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &SelectAlignCellMsg::recordId), ui::field("cle", &SelectAlignCellMsg::key)}; }
};
enum class AlignScope { Cellule, Colonne };
constexpr std::array<WireText<AlignScope>, 2> wireTexts(AlignScope) {
    return {{{AlignScope::Cellule, "cellule"}, {AlignScope::Colonne, "colonne"}}};
}
struct SetAlignScopeMsg {
    static constexpr std::string_view wire = "setAlignScope";
    AlignScope scope = AlignScope::Cellule;
    static constexpr auto fields() { return std::tuple{ui::field("portee", &SetAlignScopeMsg::scope)}; }
};
// One member set: {"h": "right"}, {"v": "top"} or {"pad": "confort"}.
struct ApplyAlignmentMsg {
    static constexpr std::string_view wire = "applyAlignment";
    CellAlignment partial;
    static std::optional<ApplyAlignmentMsg> decode(const Json& message, std::string_view payload);
    void encodeInto(Json& message) const;
};
struct ResetAlignmentMsg { static constexpr std::string_view wire = "resetAlignment"; };

using ListMsg = std::variant<SearchChangedMsg, StatusFilterChangedMsg, SortByMsg, ClearFiltersMsg, ShowTicketMsg, ClearTicketMsg, ListScrolledMsg, ToggleRowMsg,
                             ToggleAllRowsMsg, AskDeleteSelectionMsg, AskDeleteRecordMsg, CancelDeleteMsg, ConfirmDeleteMsg,
                             RecordsDeletedMsg, OpenRecordMsg, OpenActionSheetMsg, CloseActionSheetMsg, DismissMessageMsg, TableLoadedMsg, ListPageLoadedMsg,
                             ToggleToolsMsg, ExportCsvMsg, CsvSavedMsg, CsvExportedMsg, CsvChosenMsg, CsvFileHeldMsg, CsvImportedMsg, ChooseOrientationMsg,
                             ToggleAlignmentModeMsg, SelectAlignCellMsg, SetAlignScopeMsg, ApplyAlignmentMsg, ResetAlignmentMsg,
                             SearchOlderMsg, OlderRecordsSearchedMsg>;

// ---- the record form ----

struct NewRecordMsg {
    static constexpr std::string_view wire = "newRecord";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &NewRecordMsg::now)}; }
};
struct EditRecordMsg {
    static constexpr std::string_view wire = "editRecord";
    std::string id;
    static constexpr auto fields() { return std::tuple{ui::field("id", &EditRecordMsg::id)}; }
};
// The runtime adds the typed "valeur" to what the view writes.
struct FieldChangedMsg {
    static constexpr std::string_view wire = "fieldChanged";
    std::string key;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("cle", &FieldChangedMsg::key), ui::field("valeur", &FieldChangedMsg::text)}; }
};
// A numeric field took the focus; "" when it leaves.
struct NumericFocusMsg {
    static constexpr std::string_view wire = "numericFocus";
    std::string key;
    static constexpr auto fields() { return std::tuple{ui::field("cle", &NumericFocusMsg::key)}; }
};
struct SaveRecordMsg { static constexpr std::string_view wire = "saveRecord"; };
using RecordSavedMsg = bridge::AnswerMsg<"recordSaved">;
// Retour, Annuler, Fermer of the form or of the record view.
struct LeaveSubViewMsg { static constexpr std::string_view wire = "leaveSubView"; };
struct ContinueEditingMsg { static constexpr std::string_view wire = "continueEditing"; };
struct AbandonFormMsg { static constexpr std::string_view wire = "abandonForm"; };
struct OpenQuickCreationMsg {
    static constexpr std::string_view wire = "openQuickCreation";
    std::string key;
    Moment now;
    static constexpr auto fields() {
        return std::tuple{ui::field("cle", &OpenQuickCreationMsg::key), ui::field("instant", &OpenQuickCreationMsg::now)};
    }
};
struct QuickFieldChangedMsg {
    static constexpr std::string_view wire = "quickFieldChanged";
    std::string key;
    std::string text;
    static constexpr auto fields() {
        return std::tuple{ui::field("cle", &QuickFieldChangedMsg::key), ui::field("valeur", &QuickFieldChangedMsg::text)};
    }
};
struct SubmitQuickCreationMsg { static constexpr std::string_view wire = "submitQuickCreation"; };
struct CloseQuickCreationMsg { static constexpr std::string_view wire = "closeQuickCreation"; };
using QuickCreatedMsg = bridge::AnswerMsg<"quickCreated">;
// A date field of the form, or of its quick creation when its field name carries quickDatePrefix.
inline constexpr std::string_view quickDatePrefix = "rapide:";
struct DateMsg {
    static constexpr std::string_view wire = ui::DateInputMsg::wire;
    ui::DateInputMsg input;
    bool quick = false;
    static std::optional<DateMsg> decode(const Json& message, std::string_view payload);
};

using FormMsg = std::variant<NewRecordMsg, EditRecordMsg, FieldChangedMsg, NumericFocusMsg, SaveRecordMsg, RecordSavedMsg, LeaveSubViewMsg,
                             ContinueEditingMsg, AbandonFormMsg, OpenQuickCreationMsg, QuickFieldChangedMsg, SubmitQuickCreationMsg,
                             CloseQuickCreationMsg, QuickCreatedMsg, DateMsg>;

}  // namespace kaldeo::modules
