#pragma once
// The few columns of a module's list on a phone: the record's identifier, what best describes it,
// its amount and its status, each under a very short header.
#include <cstddef>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct CompactColumn {
    std::string cle;
    std::string libelleCourt;  // very short header ("Réf.", "Date", "Prix"…)
    FieldType type = FieldType::Texte;
    std::string align;  // "left", "center" or "right"
    bool estMontant = false;  // printed as money
};

// At most `count` columns drawn from the module's list columns (or its first `count` fields when
// it has none): the first always, then the first free text column after it (what tells the rows
// apart: a name, a title), then the other ordinary ones in order, the money column (or a figure
// following other tables' records, when the module has one) in place of the last ordinary one when
// room runs out, and the status column last.
std::vector<CompactColumn> compactColumns(const ModuleDefinition& module, std::size_t count);

}  // namespace kaldeo
