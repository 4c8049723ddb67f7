#include "app/modules/module_data.h"

#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

using ui::Html;

std::optional<ModuleMsg> decodeModuleMsg(const Json& message, std::string_view payload) {
    if (textOr(message, "type") != "tableLoaded") return std::nullopt;
    const auto answer = bridge::decodeCommandAnswer(message);
    const std::string moduleId = answer ? textOr(answer->contexte, "module") : "";
    if (!answer || !findModuleById(moduleId)) return std::nullopt;
    TableLoadedMsg loaded{moduleId, std::nullopt, answer->erreur};
    if (answer->ok) {
        loaded.table = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
        if (!loaded.table) loaded.error = "réponse illisible";
    }
    return loaded;
}

ui::Effects loadModule(ModuleData& data, const ModuleDefinition& module) {
    ModuleRecords& records = data.byModule[module.id];
    records.loading = true;
    records.error.clear();
    return {ui::NativeCommand{"lire_table", Json{{"table", module.table}}, "tableLoaded", Json{{"module", module.id}}}};
}

ui::Effects updateModuleData(ModuleData& data, ModuleMsg&& message) {
    auto& loaded = std::get<TableLoadedMsg>(message);
    ModuleRecords& records = data.byModule[loaded.moduleId];
    records.loading = false;
    if (!loaded.table) {
        records.error = "Lecture des enregistrements impossible : " + loaded.error;
        return {};
    }
    records.records = std::move(*loaded.table);
    records.loaded = true;
    return {};
}

std::vector<std::size_t> visibleRows(const RecordTable& records, bool trainingMode) {
    std::vector<std::size_t> visible;
    visible.reserve(records.size());
    for (std::size_t row = 0; row < records.size(); ++row)
        if (records.booleanOf(row, "est_formation").value_or(false) == trainingMode) visible.push_back(row);
    return visible;
}

std::string countLine(const RecordTable& records, const std::vector<std::size_t>& visible, const RolePermissions& rights) {
    std::string line = std::to_string(visible.size()) + (visible.size() > 1 ? " éléments" : " élément");
    bool onlyExamples = !visible.empty();
    for (std::size_t row : visible) onlyExamples = onlyExamples && records.booleanOf(row, "est_exemple").value_or(false);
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
        html.element("p", {{"class", "ligne-compte"}, ui::testId("compte-" + module.id)},
                     countLine(records.records, visibleRows(records.records, trainingMode), rights));
    else if (records.loading)
        html.element("p", {{"class", "ligne-compte"}, {"aria-busy", "true"}}, "Chargement des enregistrements...");
    html.close("div");
    html.close("div");
    if (!records.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}}, records.error);
    html.element("div", {{"class", "ecran-zone"}, ui::testId("zone-ecran")}, "");
    html.close("section");
}

}  // namespace kaldeo::modules
