#pragma once
// The three A4 documents the module screen builds from records: the record sheet, the register and
// the blank entry form.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/documents/a4_document.h"
#include "core/documents/printed_value.h"
#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo {


// The module's alignment settings as a register applies them: the complete alignment of one cell
// (record id, or headerRecordId for a header cell; field key; the field's type, Texte for a column
// without a field definition), and the module's density.
using AlignmentResolver = std::function<CellAlignment(std::string_view recordId, std::string_view fieldKey, FieldType type)>;
struct RegisterAlignment {
    AlignmentResolver resolve;  // none: no alignment is given
    Density densite = Density::Normal;
};

struct DocumentRequest {
    std::string titre;
    Orientation orientation = Orientation::Portrait;
    DocumentKind kind = DocumentKind::Liste;
    bool signable = true;
    std::string dateDocument;  // today, JJ/MM/AAAA
};

// The keys of a register's columns: the module's list columns, in landscape followed by the
// other fields that are not long texts, at most maxColonnes of them.
std::vector<std::string> registerColumns(const ModuleDefinition& module, Orientation orientation);

// A record sheet when the kind is Fiche and exactly one row is given, otherwise a register of the
// rows in the given order. `profile` is the merged organisation profile; its currency writes money.
// Only registers use `alignment`.
A4Document buildDocument(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows,
                         const DocumentRequest& request, const Json& profile, const RegisterAlignment& alignment = {});

// The form filled by hand away from the computer: a row number, the first fields that are not
// computed, and two columns for reporting each line into the application.
A4Document buildBlankForm(const ModuleDefinition& module, const Json& profile, Orientation orientation, std::string dateDocument);

}  // namespace kaldeo
