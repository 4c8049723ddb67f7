/*
 * Builds the list once, on the first call: the catalogue's definitions in catalogue order, then
 * the school lists' definition; later calls return that same list.
 */
#include "core/record_tables.h"

#include "core/catalogue/module_catalogue.h"
#include "core/counter/school_list.h"

namespace kaldeo {

const std::vector<const ModuleDefinition*>& recordTables() {
    static const std::vector<const ModuleDefinition*> tables = [] {
        std::vector<const ModuleDefinition*> all;
        for (const ModuleDefinition& module : moduleCatalogue()) all.push_back(&module);
        all.push_back(&schoolListsDefinition());
        return all;
    }();
    return tables;
}

}  // namespace kaldeo
