#pragma once
// School lists: the articles a school asks of a class for a school year, with their quantities,
// kept as records of their own table so that a parent's list goes into the counter's basket in one
// step and prints as an A4 for the parents.
//
// A list is a record of `listes_scolaires` carrying the store's metadata like any module record
// (id, op_uuid, version, dates, deletion markers), so that it travels in backups, sync packages and
// the team snapshot, merges and conflicts like them, and waits in a phone's queue like them. Its
// fields are `ecole`, `classe`, `annee_scolaire` (texts) and `lignes`: the lines as one JSON text,
//   [{"code_article": "...", "designation": "...", "quantite": 2}, ...]
// in the list's order. The designation is the one the article had when the line was added, shown
// should the article leave the catalogue; prices are always read from the catalogue.
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/counter/article_finder.h"
#include "core/counter/basket.h"
#include "core/documents/a4_document.h"
#include "core/record_table.h"

namespace kaldeo {

inline constexpr std::string_view schoolListsTable = "listes_scolaires";

// The table's definition, for the store's checks and the record source; not one of the modules.
const ModuleDefinition& schoolListsDefinition();

struct SchoolListLine {
    std::string codeArticle;
    std::string designation;
    double quantite = 1;

    bool operator==(const SchoolListLine&) const = default;
};

struct SchoolList {
    std::string ecole;
    std::string classe;
    std::string anneeScolaire;
    std::vector<SchoolListLine> lines;

    bool operator==(const SchoolList&) const = default;
};

// The "lignes" text of the lines.
std::string schoolListLinesText(const std::vector<SchoolListLine>& lines);
// The lines a "lignes" text holds: a line without its code or whose quantity is not a whole number
// of at least 1 is left out; a text that is not an array holds none.
std::vector<SchoolListLine> readSchoolListLines(std::string_view text);

SchoolList schoolListFromRecord(const Json& record);
// The list's fields as the store writes them (without id nor metadata).
Json schoolListFields(const SchoolList& list);

// "CM2 — École Saint-Michel (2026-2027)"
std::string schoolListTitle(const SchoolList& list);

// Adds one of an article to the list: a second time raises the quantity of its line.
void addToSchoolList(SchoolList& list, std::string_view codeArticle, std::string_view designation);

// The list's lines priced from the catalogue, as the basket takes them; the codes of lines whose
// article the catalogue no longer holds are in `missing`, in list order.
struct PricedSchoolList {
    std::vector<BasketLine> lines;
    std::vector<std::string> missing;
};
PricedSchoolList priceSchoolList(const SchoolList& list, const RecordTable& catalogue, const ArticleFinder& finder);

// The A4 for parents: one row per priced line (code, designation, quantity, unit price, line
// total) and a totals row whose amount is their sum; its reference names the class, the school and
// the school year; it is dated `dateDocument` (JJ/MM/AAAA), the day it is printed.
A4Document schoolListSheet(const SchoolList& list, const std::vector<BasketLine>& priced, const Json& profile, std::string_view dateDocument);
// "liste-{classe}-{ecole}-{annee}.pdf", each part reduced to letters, digits and hyphens.
std::string schoolListFileName(const SchoolList& list);

}  // namespace kaldeo
