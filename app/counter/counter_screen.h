#pragma once
// The "Caisse rapide" screen: a scanner field (a scanner types the code's digits then Enter, as a
// keyboard would), the basket it fills, the client and the payment, and the validation that writes
// the basket as one ticket of sale records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/bridge/host_bridge.h"
#include "app/modules/record_form.h"
#include "app/modules/record_source.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"
#include "app/ui/notice.h"
#include "core/catalogue/module_catalogue.h"
#include "core/counter/article_finder.h"
#include "core/counter/basket.h"
#include "core/counter/receipt.h"
#include "core/counter/school_list.h"
#include "core/random_stream.h"
#include "core/record_table.h"
#include "core/roles.h"

namespace kaldeo::counter {

// The id of the scanner field, which takes the focus when the screen opens and after each scan.
inline constexpr std::string_view scanFieldId = "caisse-scan";

// A school list being written: its fields, its lines and the field that adds articles to it.
struct SchoolListEditor {
    std::optional<std::string> id;  // none for a new list
    std::int64_t baseVersion = 0;
    bool training = false;  // the mode it was begun in, the only one it may be saved in
    SchoolList list;
    std::string scanText;
    ui::Notice message;  // under the list's scanner field
    bool saving = false;
};

// A list whose deletion waits for confirmation, then for the store's answer.
struct SchoolListDeletion {
    std::string id;
    std::string title;
    bool deleting = false;
};

// The school lists, shown in place of the basket until one is added to it.
struct SchoolListsPanel {
    bool shown = false;
    bool loading = false;
    std::vector<Json> records;  // the lists of the current mode (training or real), in the table's order
    std::optional<SchoolListEditor> editor;
    std::optional<SchoolListDeletion> deletion;
    ui::Notice message;
};

struct CounterScreen {
    std::optional<RecordTable> catalogue;
    std::optional<ArticleFinder> finder;
    bool catalogueLoading = false;

    std::string scanText;
    std::vector<std::size_t> choices;  // catalogue rows a designation search offered
    ui::Notice scanNotice;             // under the scanner field
    std::string unknownCode;           // what the quick creation of an article would start with
    // The quick creation of the catalogue article an unknown code asked for; the new article goes
    // into the basket once written.
    std::optional<modules::QuickCreation> creation;

    Basket basket;
    std::string receivedText;  // the amount received as typed; empty: the client pays the total
    bool validating = false;
    ui::Notice message;  // the outcome of the last validation
    Json lastTicket;  // the lines of the ticket just written, null when none
    std::optional<Receipt> pending;  // the ticket being written, as its receipt will show it
    std::optional<Receipt> receipt;  // the receipt of the ticket just written

    SchoolListsPanel lists;
};

// The catalogue as read for the counter (the table's array text beside the message).
struct CatalogueReadMsg {
    static constexpr std::string_view wire = "counterCatalogueRead";
    std::optional<RecordTable> table;
    std::string error;
    static std::optional<CatalogueReadMsg> decode(const Json& message, std::string_view payload);
};
// The runtime adds the typed "valeur".
struct ScanTypedMsg {
    static constexpr std::string_view wire = "counterScanTyped";
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &ScanTypedMsg::text)}; }
};
// Enter in the scanner field.
struct ScanEnteredMsg { static constexpr std::string_view wire = "counterScanEntered"; };
struct ChooseArticleMsg {
    static constexpr std::string_view wire = "counterChooseArticle";
    std::int64_t row = 0;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &ChooseArticleMsg::row)}; }
};
struct QuantityTypedMsg {
    static constexpr std::string_view wire = "counterQuantityTyped";
    std::int64_t line = 0;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &QuantityTypedMsg::line), ui::field("valeur", &QuantityTypedMsg::text)}; }
};
struct QuantityStepMsg {
    static constexpr std::string_view wire = "counterQuantityStep";
    std::int64_t line = 0;
    std::int64_t step = 1;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &QuantityStepMsg::line), ui::field("pas", &QuantityStepMsg::step)}; }
};
struct PriceTypedMsg {
    static constexpr std::string_view wire = "counterPriceTyped";
    std::int64_t line = 0;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &PriceTypedMsg::line), ui::field("valeur", &PriceTypedMsg::text)}; }
};
struct RemoveLineMsg {
    static constexpr std::string_view wire = "counterRemoveLine";
    std::int64_t line = 0;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &RemoveLineMsg::line)}; }
};
// One of the ticket's fields: "profil_client", "nom_client", "mode_paiement" or "montant_recu".
struct TicketFieldMsg {
    static constexpr std::string_view wire = "counterTicketField";
    std::string field;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("champ", &TicketFieldMsg::field), ui::field("valeur", &TicketFieldMsg::text)}; }
};
struct ValidateTicketMsg {
    static constexpr std::string_view wire = "counterValidate";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ValidateTicketMsg::now)}; }
};
// The store's answer: {lignes, enregistre}.
using TicketWrittenMsg = bridge::AnswerMsg<"counterTicketWritten">;
struct NewTicketMsg { static constexpr std::string_view wire = "counterNewTicket"; };

// The quick creation of the article whose code was not found, started with that code; its fields,
// its submission, its closing and the store's answer (the record as written).
struct OpenArticleCreationMsg {
    static constexpr std::string_view wire = "counterOpenArticleCreation";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &OpenArticleCreationMsg::now)}; }
};
struct ArticleFieldMsg {
    static constexpr std::string_view wire = "counterArticleField";
    std::string key;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("cle", &ArticleFieldMsg::key), ui::field("valeur", &ArticleFieldMsg::text)}; }
};
struct SubmitArticleCreationMsg { static constexpr std::string_view wire = "counterSubmitArticleCreation"; };
struct CloseArticleCreationMsg { static constexpr std::string_view wire = "counterCloseArticleCreation"; };
using ArticleCreatedMsg = bridge::AnswerMsg<"counterArticleCreated">;

// The school lists: shown and read, hidden again; a new one or one of those read (by its place) to
// write, its fields, its articles, its saving and the store's answer; one added to the basket; its
// A4 for parents saved as a PDF, and the save's answer.
struct ShowSchoolListsMsg { static constexpr std::string_view wire = "counterShowLists"; };
struct SchoolListsReadMsg {
    static constexpr std::string_view wire = "counterListsRead";
    std::vector<Json> records;
    std::string error;  // empty when read
    static std::optional<SchoolListsReadMsg> decode(const Json& message, std::string_view payload);
};
struct HideSchoolListsMsg { static constexpr std::string_view wire = "counterHideLists"; };
struct NewSchoolListMsg { static constexpr std::string_view wire = "counterNewList"; };
struct EditSchoolListMsg {
    static constexpr std::string_view wire = "counterEditList";
    std::int64_t list = 0;
    static constexpr auto fields() { return std::tuple{ui::field("liste", &EditSchoolListMsg::list)}; }
};
// "ecole", "classe" or "annee_scolaire".
struct SchoolListFieldMsg {
    static constexpr std::string_view wire = "counterListField";
    std::string field;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("champ", &SchoolListFieldMsg::field), ui::field("valeur", &SchoolListFieldMsg::text)}; }
};
struct SchoolListScanTypedMsg {
    static constexpr std::string_view wire = "counterListScanTyped";
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &SchoolListScanTypedMsg::text)}; }
};
struct SchoolListScanEnteredMsg { static constexpr std::string_view wire = "counterListScanEntered"; };
struct SchoolListQuantityMsg {
    static constexpr std::string_view wire = "counterListQuantity";
    std::int64_t line = 0;
    std::string text;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &SchoolListQuantityMsg::line), ui::field("valeur", &SchoolListQuantityMsg::text)}; }
};
struct SchoolListRemoveLineMsg {
    static constexpr std::string_view wire = "counterListRemoveLine";
    std::int64_t line = 0;
    static constexpr auto fields() { return std::tuple{ui::field("ligne", &SchoolListRemoveLineMsg::line)}; }
};
struct SaveSchoolListMsg { static constexpr std::string_view wire = "counterSaveList"; };
struct CancelSchoolListMsg { static constexpr std::string_view wire = "counterCancelList"; };
using SchoolListSavedMsg = bridge::AnswerMsg<"counterListSaved">;
struct AddSchoolListMsg {
    static constexpr std::string_view wire = "counterAddList";
    std::int64_t list = 0;
    static constexpr auto fields() { return std::tuple{ui::field("liste", &AddSchoolListMsg::list)}; }
};
struct ExportSchoolListMsg {
    static constexpr std::string_view wire = "counterExportList";
    std::int64_t list = 0;
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("liste", &ExportSchoolListMsg::list), ui::field("instant", &ExportSchoolListMsg::now)}; }
};
using SchoolListSheetSavedMsg = bridge::OutcomeMsg<"counterListSheetSaved">;
// A list's deletion asked (by its place), given up, confirmed; the store's answer.
struct AskDeleteSchoolListMsg {
    static constexpr std::string_view wire = "counterAskDeleteList";
    std::int64_t list = 0;
    static constexpr auto fields() { return std::tuple{ui::field("liste", &AskDeleteSchoolListMsg::list)}; }
};
struct CancelDeleteSchoolListMsg { static constexpr std::string_view wire = "counterCancelDeleteList"; };
struct ConfirmDeleteSchoolListMsg { static constexpr std::string_view wire = "counterConfirmDeleteList"; };
using SchoolListDeletedMsg = bridge::AnswerMsg<"counterListDeleted">;

// The receipt of the ticket just written, sent to the printer; its answer.
struct PrintReceiptMsg {
    static constexpr std::string_view wire = "counterPrintReceipt";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &PrintReceiptMsg::now)}; }
};
using ReceiptPrintedMsg = bridge::OutcomeMsg<"counterReceiptPrinted">;
// The A4 invoice of the ticket just written, saved as a PDF; the save's answer.
struct ExportInvoiceMsg { static constexpr std::string_view wire = "counterExportInvoice"; };
using InvoiceSavedMsg = bridge::OutcomeMsg<"counterInvoiceSaved">;
// The ticket's summary handed to the messaging application; its answer.
struct SendTicketSummaryMsg { static constexpr std::string_view wire = "counterSendSummary"; };
using TicketSummarySentMsg = bridge::OutcomeMsg<"counterSummarySent">;

using CounterMsg = std::variant<CatalogueReadMsg, ScanTypedMsg, ScanEnteredMsg, ChooseArticleMsg, QuantityTypedMsg, QuantityStepMsg,
                                PriceTypedMsg, RemoveLineMsg, TicketFieldMsg, ValidateTicketMsg, TicketWrittenMsg, NewTicketMsg,
                                PrintReceiptMsg, ReceiptPrintedMsg, ExportInvoiceMsg, InvoiceSavedMsg, SendTicketSummaryMsg, TicketSummarySentMsg,
                                OpenArticleCreationMsg, ArticleFieldMsg, SubmitArticleCreationMsg, CloseArticleCreationMsg, ArticleCreatedMsg>;
using SchoolListsMsg = std::variant<ShowSchoolListsMsg, SchoolListsReadMsg, HideSchoolListsMsg, NewSchoolListMsg, EditSchoolListMsg, SchoolListFieldMsg,
                                    SchoolListScanTypedMsg, SchoolListScanEnteredMsg, SchoolListQuantityMsg, SchoolListRemoveLineMsg, SaveSchoolListMsg,
                                    CancelSchoolListMsg, SchoolListSavedMsg, AddSchoolListMsg, ExportSchoolListMsg, SchoolListSheetSavedMsg,
                                    AskDeleteSchoolListMsg, CancelDeleteSchoolListMsg, ConfirmDeleteSchoolListMsg, SchoolListDeletedMsg>;

struct CounterContext {
    const RolePermissions& rights;
    const std::string& actingUser;
    bool training;
    const modules::RecordSource& source;
    std::optional<RandomStream>& random;  // the ticket's op_uuid and its lines' ids
    const Json& profile;                  // the shop's identity and the receipt's settings
};

// What the screen reads when it is shown: the catalogue, and the school lists when they are shown
// (the mode may have changed meanwhile). The shell puts the focus in the scanner field.
ui::Effects openCounter(CounterScreen& screen, const CounterContext& context);
ui::Effects updateCounter(CounterScreen& screen, const CounterContext& context, const CounterMsg& message);
// school_lists_update.cpp
ui::Effects updateSchoolLists(CounterScreen& screen, const CounterContext& context, const SchoolListsMsg& message);
// The lists read again for the current mode; a list begun in the other mode is given up.
ui::Effects reopenSchoolLists(CounterScreen& screen, const CounterContext& context);

struct CounterView {
    const RolePermissions& rights;
    const Json& profile;
    std::string devise() const { return textOr(profile, "devise", "FCFA"); }
};
void viewCounter(ui::Html& html, const CounterScreen& screen, const CounterView& view);
// school_lists_view.cpp: the lists in place of the basket.
void viewSchoolLists(ui::Html& html, const CounterScreen& screen, const CounterView& view);

}  // namespace kaldeo::counter
