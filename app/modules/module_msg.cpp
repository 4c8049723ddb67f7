#include "app/modules/module_msg.h"

#include <algorithm>

namespace kaldeo::modules {

bool readValue(const Json& message, std::string_view key, DeleteOrigin& out) {
    const std::string origin = textOr(message, key, "ligne");
    if (origin != "ligne" && origin != "fiche") return false;
    out = origin == "fiche" ? DeleteOrigin::Fiche : DeleteOrigin::Ligne;
    return true;
}

void writeValue(Json& message, std::string_view key, DeleteOrigin origin) {
    message[std::string(key)] = origin == DeleteOrigin::Fiche ? "fiche" : "ligne";
}

bool readValue(const Json& message, std::string_view key, AlignScope& out) {
    const auto scope = textAt(message, key);
    if (scope != "cellule" && scope != "colonne") return false;
    out = scope == "colonne" ? AlignScope::Colonne : AlignScope::Cellule;
    return true;
}

void writeValue(Json& message, std::string_view key, AlignScope scope) {
    message[std::string(key)] = scope == AlignScope::Colonne ? "colonne" : "cellule";
}

std::optional<ApplyAlignmentMsg> ApplyAlignmentMsg::decode(const Json& message, std::string_view) {
    const CellAlignment partial = readCellAlignment(message);
    if (partial == CellAlignment{}) return std::nullopt;
    return ApplyAlignmentMsg{partial};
}

void ApplyAlignmentMsg::encodeInto(Json& message) const { message.update(cellAlignmentJson(partial)); }

std::optional<ListScrolledMsg> ListScrolledMsg::decode(const Json& message, std::string_view) {
    return ListScrolledMsg{static_cast<std::size_t>(std::max<std::int64_t>(0, integerAt(message, "premier").value_or(0))),
                           static_cast<std::size_t>(std::clamp<std::int64_t>(integerAt(message, "nombre").value_or(30), 1, 200)),
                           std::max(0.0, numberOr(message, "defilement", 0))};
}

std::optional<TableLoadedMsg> TableLoadedMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    const std::string moduleId = textOr(answer->contexte, "module");
    if (!findModuleById(moduleId)) return std::nullopt;
    LoadedTable loaded{moduleId, std::nullopt, answer->erreur};
    if (answer->ok) {
        loaded.table = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
        if (!loaded.table) loaded.error = "réponse illisible";
    }
    return TableLoadedMsg{std::move(loaded)};
}

std::optional<CsvChosenMsg> CsvChosenMsg::decode(const Json& message, std::string_view) {
    CsvChosenMsg chosen;
    ui::readValue(message, "instant", chosen.now);
    if (const Json* file = objectAt(message, "fichier")) chosen.text = textAt(*file, "texte");
    return chosen;
}

std::optional<CsvFileHeldMsg> CsvFileHeldMsg::decode(const Json& message, std::string_view) {
    CsvFileHeldMsg held;
    ui::readValue(message, "instant", held.now);
    held.chosen = objectAt(message, "fichier") != nullptr;
    return held;
}

std::optional<DateMsg> DateMsg::decode(const Json& message, std::string_view payload) {
    auto date = ui::DateInputMsg::decode(message, payload);
    if (!date) return std::nullopt;
    const bool quick = date->champ.starts_with(quickDatePrefix);
    if (quick) date->champ.erase(0, quickDatePrefix.size());
    return DateMsg{std::move(*date), quick};
}

}  // namespace kaldeo::modules
