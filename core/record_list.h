#pragma once
// What the module screen computes over a module's records: the search, the status filter, the
// sort, the indicator cards, the colour of status badges and the label that names a record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo {

// A text as the search compares it: accents removed, lower case, surrounding white space trimmed.
std::string foldForSearch(std::string_view text);

// The searchable text of every row of a table, built once when the table is loaded: all of a
// row's values (every key, metadata included) turned into text as JavaScript's String would
// (18000, 1.5, true; null gives an empty text), joined with spaces, then folded.
class SearchIndex {
public:
    static SearchIndex build(const RecordTable& table);

    // Whether the row's text contains `foldedNeedle`, a text already passed through foldForSearch.
    // The empty needle matches every row.
    bool matches(std::size_t row, std::string_view foldedNeedle) const;

    // Takes in the row's values again after the row was written (or added at the end).
    void update(const RecordTable& table, std::size_t row);

private:
    struct Span {
        std::size_t begin, end;
    };
    void appendRow(const RecordTable& table, std::size_t row, std::string& scratch);

    std::string text_;         // the rows' texts one after the other
    std::vector<Span> spans_;  // where each row's text lies in text_
};

enum class SortDirection { Ascending, Descending };

// The field whose value names a ticket: the sale records written together at the counter share it.
inline constexpr std::string_view ticketField = "numero_facture";

// The list's search, status filter and sort, as the user left them.
struct ListQuery {
    std::string recherche;
    std::optional<std::string> statut;  // the only status shown; every status when absent
    std::string triColonne;
    SortDirection triSens = SortDirection::Descending;
    std::string ticket;  // when not empty, only the lines of this ticket (ticketField equal to it)
};

// The candidates that pass the status filter (when the module has a status field and a status is
// chosen, the record's status text must equal it), the ticket (when one is chosen, the record's
// ticketField text must equal it) and the search, in the candidates' order.
std::vector<std::size_t> filterRows(const ModuleDefinition& module, const RecordTable& table, const SearchIndex& index,
                                    const std::vector<std::size_t>& candidates, const ListQuery& query);

// A value as text, as JavaScript's String writes it: numbers in their shortest form (18000, 1.5),
// booleans as true and false, nothing for null or a missing value, arrays joined with commas.
void appendJsonText(std::string& out, const Json& value);
void appendValueText(std::string& out, const RecordTable& table, const RecordTable::Value& value);

// Whether a field's values are money: montant, and computed totals, remainders, values, costs,
// takings and margins (calcule whose key contains total, reste, valeur, montant, cout, recette or
// marge). The list sorts these as numbers and shows them as formatted amounts.
bool isAmountField(const FieldDefinition& field);

// The place of every row of the table in one column's ascending order, equal values sharing one
// place. Amount fields (isAmountField), entier and decimal fields compare as numbers (numeric text read as a number,
// anything else as 0); date fields compare their DD/MM/YYYY text rearranged as YYYY-MM-DD;
// everything else compares its text in French collation. Computed once per column, the ranks
// make every later sort of any rows, either way, a comparison of integers.
std::vector<std::uint32_t> sortRanks(const ModuleDefinition& module, const RecordTable& table, std::string_view column);

// Sorts `rows` by their ranks, keeping the incoming order of equal values.
void sortRowsByRank(std::vector<std::size_t>& rows, const std::vector<std::uint32_t>& ranks, SortDirection direction);

// Both at once, for a single sort.
void sortRows(const ModuleDefinition& module, const RecordTable& table, std::vector<std::size_t>& rows,
              std::string_view column, SortDirection direction);

// An indicator card's value over the visible rows, example records left out unless every visible
// row is an example.
double indicatorValue(const Indicator& indicator, const RecordTable& table, const std::vector<std::size_t>& visible);
// Every indicator of the module at once, in its order.
std::vector<double> indicatorValues(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& visible);

// The colour of a status badge, "#RRGGBB", from the lower-cased status: green when it contains
// "pay", "valid", "term", "actif", "service" or "confirm"; otherwise orange for "attent", "cours",
// "bas", "planif", "garage" or "suivi"; otherwise red for "annul", "rejet", "retard" or "suspend";
// otherwise grey for "archiv"; otherwise blue.
std::string statusBadgeColour(std::string_view status);

// The text that names a record in reference fields, action sheets and messages: the first
// non-blank value among numero_evenement, numero_contrat, immatriculation, nom_complet,
// designation, libelle, numero_dossier, code_client, code_produit, reference_article, numero and
// id; otherwise the first non-blank value, in the record's key order, of a key beginning with
// "numero", "reference" or "code"; otherwise the id ("" without one). Values are turned into text
// as String would.
//
// A Json object keeps its keys sorted, so the record's key order is alphabetical for it.
std::string recordDisplayLabel(const Json& record);
// The key order of a table row is the order of the table's columns: keys in the order they first
// appear in the table's text, which is each record's own order when all records list their keys
// alike, as the store writes them.
std::string recordDisplayLabel(const RecordTable& table, std::size_t row);

}  // namespace kaldeo
