#pragma once
// How each module's list table (and the registers printed from it) aligns and spaces its cells,
// kept on this device as one JSON object under tableAlignKey: module id → {densiteGlobale,
// colonnes: field key → CellAlignment, cellules: cell key → CellAlignment}. A cell takes its own
// entry's members first, then its column's, then the defaults of its field.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue/module_definition.h"
#include "core/documents/a4_document.h"
#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::string_view tableAlignKey = "kaldeo-table-align-v1";

struct ModuleAlignment {
    Density densiteGlobale = Density::Normal;  // spacing of every cell without its own
    std::map<std::string, CellAlignment, std::less<>> colonnes;  // field key → the column's settings
    std::map<std::string, CellAlignment, std::less<>> cellules;  // cell key → the cell's settings
    bool operator==(const ModuleAlignment&) const = default;
};

// "{record id}::{field key}"
std::string cellKey(std::string_view recordId, std::string_view fieldKey);

// An entry keeping only the members that hold one of their allowed values.
CellAlignment readCellAlignment(const Json& value);
// The members that are set, as stored: {"h": "right", "pad": "confort"}.
Json cellAlignmentJson(const CellAlignment& alignment);

// A module's settings as stored, normalised: defaults for anything but an object, "normal" for a
// density outside its values, entries reduced to their valid members and dropped when none is left,
// other members ignored.
ModuleAlignment normaliseModuleAlignment(const Json& value);
Json moduleAlignmentJson(const ModuleAlignment& settings);

// The module's settings in the stored text (none when the key is absent), or the defaults.
ModuleAlignment readModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId);

struct StoredAlignment {
    ModuleAlignment settings;  // normalised
    std::string text;          // the whole object to store
};
// The stored object with the module's member replaced by its normalised settings; the other members
// are kept as they are.
StoredAlignment storeModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId, const ModuleAlignment& settings);
StoredAlignment resetModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId);

// The entry of the cell (or of the column) with the members set in `partial` overwritten.
ModuleAlignment setCellAlignment(ModuleAlignment settings, std::string_view recordId, std::string_view fieldKey, const CellAlignment& partial);
ModuleAlignment setColumnAlignment(ModuleAlignment settings, std::string_view fieldKey, const CellAlignment& partial);
ModuleAlignment setDensity(ModuleAlignment settings, Density density);

// Every member decided: the cell's entry, else the column's, else the field's default horizontal
// alignment, "middle" and the module's density. Header cells use headerRecordId.
CellAlignment resolveAlignment(const ModuleAlignment& settings, std::string_view recordId, std::string_view fieldKey, FieldType type);
// The same in two steps, for a table drawn column by column: what a cell of the column without
// an entry of its own takes, then a cell's own entry over the column's `resolved`.
CellAlignment resolveColumnAlignment(const ModuleAlignment& settings, std::string_view fieldKey, FieldType type);
CellAlignment resolveCellAlignment(const ModuleAlignment& settings, std::string_view recordId, std::string_view fieldKey, const CellAlignment& resolved);

// Cell entries + column entries + 1 when the density is not "normal".
std::size_t customisationCount(const ModuleAlignment& settings);

// Right for numbers and for keys naming amounts or quantities, centre for dates, statuses, codes
// and references, left otherwise.
HorizontalAlignment defaultHorizontalAlignment(std::string_view key, FieldType type);

}  // namespace kaldeo
