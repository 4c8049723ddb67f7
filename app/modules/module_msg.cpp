/*
 * Decodes the module screen's messages that carry more than a plain list of fields. Each decode
 * reads the message's JSON, and for answers from the host also the JSON text that may travel
 * beside it, and returns nothing when the message cannot be used. Table and list-page answers are
 * tied to a module through the answer's context and are dropped when that module is unknown.
 * Scroll values are clamped into ranges. Date messages are sent either to the form or to its quick
 * creation, according to a prefix on the field name.
 */
#include "app/modules/module_msg.h"

#include <algorithm>
#include <map>

#include "core/json_scanner.h"

namespace kaldeo::modules {

std::optional<ApplyAlignmentMsg> ApplyAlignmentMsg::decode(const Json& message, std::string_view) {
    const CellAlignment partial = readCellAlignment(message);
    // An alignment with no member set equals the default-constructed one and carries nothing to
    // apply, so the message is refused.
    if (partial == CellAlignment{}) return std::nullopt;
    return ApplyAlignmentMsg{partial};
}

void ApplyAlignmentMsg::encodeInto(Json& message) const { message.update(cellAlignmentJson(partial)); }

std::optional<ListScrolledMsg> ListScrolledMsg::decode(const Json& message, std::string_view) {
    // Missing or out-of-range values fall back. The first row is at least 0 (default 0). The count
    // is clamped to 1..200 (default 30), so -5 gives 1 and 500 gives 200. The scroll offset is at
    // least 0.
    return ListScrolledMsg{static_cast<std::size_t>(std::max<std::int64_t>(0, integerAt(message, "premier").value_or(0))),
                           static_cast<std::size_t>(std::clamp<std::int64_t>(integerAt(message, "nombre").value_or(30), 1, 200)),
                           std::max(0.0, numberOr(message, "defilement", 0))};
}

std::optional<TableLoadedMsg> TableLoadedMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    const std::string moduleId = textOr(answer->contexte, "module");
    // The module comes from the context the read was sent with. An answer naming no known module
    // is dropped instead of being filed under an empty id.
    if (!findModuleById(moduleId)) return std::nullopt;
    LoadedTable loaded{moduleId, std::nullopt, answer->erreur};
    // A table too large to send comes as {"enregistrements": count} instead of its array.
    if (answer->ok && !payload.empty() && memberText(payload, "enregistrements")) {
        // The flag is set and no table is parsed, so the count itself is never read.
        loaded.tooLarge = true;
    } else if (answer->ok) {
        // Without side text, the answer's result is serialized again, so that one reader parses
        // both forms.
        loaded.table = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
        // A payload that does not parse gives an error, not an empty table.
        if (!loaded.table) loaded.error = "réponse illisible";
    }
    return TableLoadedMsg{std::move(loaded)};
}

std::optional<ListPageLoadedMsg> ListPageLoadedMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    // The module, the request number and the selection flag come back from the context the request
    // set. A missing request number reads as 0.
    ListPageLoadedMsg loaded{textOr(answer->contexte, "module"), static_cast<std::uint64_t>(integerAt(answer->contexte, "demande").value_or(0)),
                             std::nullopt, answer->erreur, booleanOr(answer->contexte, "selection", false)};
    if (!findModuleById(loaded.moduleId)) return std::nullopt;
    // A failed answer keeps its error and carries no page.
    if (!answer->ok) return loaded;
    const std::string text = payload.empty() ? dumpJson(answer->resultat) : std::string(payload);
    // The members are read apart: the rows may be the whole list, which only the record table's own
    // reader should walk.
    std::map<std::string, std::string_view, std::less<>> members;
    JsonScanner scanner(text);
    // Each top-level member is kept as raw text. A comma is required before every member except
    // the first. Any malformed piece ends the loop with readable false. With a repeated key, the
    // later value wins.
    bool readable = scanner.consume('{');
    while (readable && !scanner.consume('}')) {
        if (!members.empty()) readable = scanner.consume(',');
        const auto key = readable ? scanner.string() : std::nullopt;
        const auto value = key && scanner.consume(':') ? scanner.valueText() : std::nullopt;
        readable = value.has_value();
        if (readable) members[*key] = *value;
    }
    // A member is parsed only when asked for. An absent member or one that does not parse gives a
    // null Json.
    const auto memberJson = [&](std::string_view key) {
        const auto found = members.find(key);
        return found == members.end() ? Json() : parseJson(found->second).value_or(Json());
    };
    const auto rows = members.find("lignes");
    // The page needs both a fully scanned object and a "lignes" member that parses as a table.
    std::optional<RecordTable> table = readable && rows != members.end() ? RecordTable::parse(rows->second) : std::nullopt;
    if (!table) {
        loaded.error = "réponse illisible";
        return loaded;
    }
    ListPage page;
    const auto count = [&](std::string_view key) {
        const Json value = memberJson(key);
        // Only unsigned integers count. Negative, fractional or missing values read as 0.
        return value.is_number_unsigned() ? static_cast<std::size_t>(value.get<std::uint64_t>()) : std::size_t{0};
    };
    page.total = count("total");
    page.debut = count("debut");
    // Only a literal true turns the flag on.
    page.onlyExamples = memberJson("exemples_seuls") == Json(true);
    const Json indicators = memberJson("indicateurs");
    if (indicators.is_array())
        for (const Json& value : indicators) page.indicators.push_back(value.is_number() ? value.get<double>() : 0);
    const Json totals = memberJson("totaux");
    if (totals.is_object())
        for (const auto& [key, value] : totals.items()) page.totals[key] = value.is_number() ? value.get<double>() : 0;
    const Json ids = memberJson("ids");
    // The ids are set only when "ids" is an array. An array holding no strings gives an empty
    // list, which differs from having no list. Entries that are not strings are skipped.
    if (ids.is_array()) {
        page.ids.emplace();
        page.ids->reserve(ids.size());
        for (const Json& id : ids)
            if (id.is_string()) page.ids->push_back(id.get_ref<const std::string&>());
    }
    page.rows = std::move(*table);
    loaded.page = std::move(page);
    return loaded;
}

std::optional<CsvChosenMsg> CsvChosenMsg::decode(const Json& message, std::string_view) {
    CsvChosenMsg chosen;
    ui::readValue(message, "instant", chosen.now);
    // The text stays none when there is no "fichier" object.
    if (const Json* file = objectAt(message, "fichier")) chosen.text = textAt(*file, "texte");
    return chosen;
}

std::optional<CsvFileHeldMsg> CsvFileHeldMsg::decode(const Json& message, std::string_view) {
    CsvFileHeldMsg held;
    ui::readValue(message, "instant", held.now);
    // Only the presence of "fichier" is recorded here, since the host reads the file itself.
    held.chosen = objectAt(message, "fichier") != nullptr;
    return held;
}

std::optional<DateMsg> DateMsg::decode(const Json& message, std::string_view payload) {
    auto date = ui::DateInputMsg::decode(message, payload);
    if (!date) return std::nullopt;
    // For example, the field "rapide:echeance" becomes "echeance" with quick set to true. A field
    // without the prefix is left unchanged.
    const bool quick = date->champ.starts_with(quickDatePrefix);
    if (quick) date->champ.erase(0, quickDatePrefix.size());
    return DateMsg{std::move(*date), quick};
}

}  // namespace kaldeo::modules
