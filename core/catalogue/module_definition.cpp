/*
 * Linear lookups over a module's field list: the field with a given key, or the first field of
 * status type. Either one returns nullptr when no field matches.
 */
#include "core/catalogue/module_definition.h"

namespace kaldeo {

const FieldDefinition* ModuleDefinition::field(std::string_view cle) const {
    for (const FieldDefinition& candidate : champs)
        if (candidate.cle == cle) return &candidate;
    return nullptr;
}

const FieldDefinition* ModuleDefinition::statusField() const {
    for (const FieldDefinition& candidate : champs)
        if (candidate.type == FieldType::Statut) return &candidate;
    return nullptr;
}

}  // namespace kaldeo
