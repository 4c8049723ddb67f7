#pragma once
// What the screens derive from a module's fields alone (short labels, form rows, phone widths,
// compact columns), computed once per module and currency: the label rules run many patterns.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/compact_columns.h"
#include "core/field_presentation.h"
#include "core/form_layout.h"
#include "core/list_columns.h"

namespace kaldeo::modules {

struct ModulePresentation {
    std::map<std::string, FieldPresentation> fields;  // field key → presentation
    std::vector<FormLayoutEntry> formRows;             // the record form, in field order
    std::vector<FormLayoutEntry> quickRows;            // the quick creation's fields
    std::map<std::string, PhoneWidth> phoneWidths;
    std::vector<CompactColumn> compactColumns;  // the phone list's three columns
    std::vector<const FieldDefinition*> listColumns;  // the wide list's columns: the first six `colonnes`
    std::vector<ListColumnWidth> listWidths;          // how they share the table's width
    std::vector<bool> compactWhole;                   // which compact columns are shown whole
};

const ModulePresentation& presentationOf(const ModuleDefinition& module, std::string_view devise);

}  // namespace kaldeo::modules
