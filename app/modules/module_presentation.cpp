/*
 * Derives a module's presentation (field labels, form and quick-creation rows, phone widths,
 * compact and wide list columns) and caches it per module id and currency. The cache is a
 * function-local static map. An entry is built on first demand and is never removed or rebuilt, so
 * callers receive a reference that remains valid across later insertions.
 */
#include "app/modules/module_presentation.h"

#include "app/modules/record_form.h"

namespace kaldeo::modules {

const ModulePresentation& presentationOf(const ModuleDefinition& module, std::string_view devise) {
    static std::map<std::string, ModulePresentation, std::less<>> computed;
    // For example, module "clients" with currency "EUR" uses the key "clients|EUR".
    const std::string key = module.id + "|" + std::string(devise);
    if (const auto found = computed.find(key); found != computed.end()) return found->second;
    ModulePresentation presentation;
    for (const FieldDefinition& field : module.champs) presentation.fields.emplace(field.cle, presentField(field, devise));
    presentation.formRows = formLayout(module.champs);
    std::vector<FieldDefinition> quickFields;
    // The quick-creation fields arrive as pointers and are copied into values so that formLayout
    // can take them like the module's own fields.
    for (const FieldDefinition* field : quickCreationFields(module)) quickFields.push_back(*field);
    presentation.quickRows = formLayout(quickFields);
    presentation.phoneWidths = phoneColumns(module.champs, devise);
    presentation.compactColumns = compactColumns(module, 3);
    for (const std::string& key : module.colonnes)
        if (const FieldDefinition* field = module.field(key); field && presentation.listColumns.size() < 6) presentation.listColumns.push_back(field);
    presentation.listWidths = listColumnWidths(presentation.listColumns);
    for (const CompactColumn& column : presentation.compactColumns) {
        const FieldDefinition* field = module.field(column.cle);
        // One flag is kept per compact column, in the same order. A column whose key names no
        // field counts as not shown whole.
        presentation.compactWhole.push_back(field && shownWholeInList(*field));
    }
    return computed.emplace(key, std::move(presentation)).first->second;
}

}  // namespace kaldeo::modules
