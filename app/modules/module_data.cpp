#include "app/modules/module_data.h"

#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

using ui::Html;

std::optional<ModuleMsg> decodeModuleMsg(const Json& message) {
    if (textOr(message, "type") != "tableLoaded") return std::nullopt;
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer || !findModuleById(textOr(answer->contexte, "module"))) return std::nullopt;
    return TableLoadedMsg{std::move(*answer)};
}

ui::Effects loadModule(ModuleData& data, const ModuleDefinition& module) {
    ModuleRecords& records = data.byModule[module.id];
    records.loading = true;
    records.error.clear();
    return {ui::NativeCommand{"lire_table", Json{{"table", module.table}}, "tableLoaded", Json{{"module", module.id}}}};
}

ui::Effects updateModuleData(ModuleData& data, const ModuleMsg& message) {
    const auto& loaded = std::get<TableLoadedMsg>(message);
    ModuleRecords& records = data.byModule[textOr(loaded.answer.contexte, "module")];
    records.loading = false;
    if (!loaded.answer.ok || !loaded.answer.resultat.is_array()) {
        records.error = "Lecture des enregistrements impossible : " + loaded.answer.erreur;
        return {};
    }
    records.records.clear();
    records.records.reserve(loaded.answer.resultat.size());
    for (const Json& record : loaded.answer.resultat)
        if (record.is_object()) records.records.push_back(record);
    records.loaded = true;
    return {};
}

std::vector<const Json*> visibleRecords(const ModuleRecords& records, bool trainingMode) {
    std::vector<const Json*> visible;
    visible.reserve(records.records.size());
    for (const Json& record : records.records)
        if (booleanOr(record, "est_formation", false) == trainingMode) visible.push_back(&record);
    return visible;
}

std::string countLine(const std::vector<const Json*>& visible, const RolePermissions& rights) {
    std::string line = std::to_string(visible.size()) + (visible.size() > 1 ? " éléments" : " élément");
    bool onlyExamples = !visible.empty();
    for (const Json* record : visible) onlyExamples = onlyExamples && booleanOr(*record, "est_exemple", false);
    if (onlyExamples) line += " (exemples)";
    if (!rights.peutEcrire) line += " · Lecture seule";
    return line;
}

void viewModuleScreen(Html& html, const ModuleDefinition& module, const ModuleRecords& records, bool trainingMode,
                      const RolePermissions& rights) {
    html.open("section", {{"class", "ecran"}, ui::testId("ecran-module"), {"data-module", module.id}, {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "ecran-entete"}});
    html.icon(module.icone, 26);
    html.open("div");
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, module.nom);
    if (records.loaded)
        html.element("p", {{"class", "ligne-compte"}, ui::testId("compte-" + module.id)}, countLine(visibleRecords(records, trainingMode), rights));
    else if (records.loading)
        html.element("p", {{"class", "ligne-compte"}, {"aria-busy", "true"}}, "Chargement des enregistrements...");
    html.close("div");
    html.close("div");
    if (!records.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}}, records.error);
    html.element("div", {{"class", "ecran-zone"}, ui::testId("zone-ecran")}, "");
    html.close("section");
}

}  // namespace kaldeo::modules
