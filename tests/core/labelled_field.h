#pragma once
// A field definition with only a label and its mandatory flag, for module definitions built in tests.
#include <string>

#include "core/catalogue/module_definition.h"

namespace kaldeo::testing {

inline FieldDefinition field(std::string libelle, bool obligatoire) {
    FieldDefinition f;
    f.cle = libelle;
    f.libelle = std::move(libelle);
    f.obligatoire = obligatoire;
    return f;
}

}  // namespace kaldeo::testing
