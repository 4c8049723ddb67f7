/*
 * Keeps named commands in a map and checks each call's arguments against the command's specs
 * before its handler runs. answer wraps invoke's outcome in the envelope the page reads. Errors
 * carry a French message for the page and an English detail.
 */
#include "host/commands/command_table.h"

#include "core/text_cut.h"

namespace kaldeo::host {

namespace {

// The French phrase for the expected kind, placed at the end of the ill-typed argument message.
std::string kindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return "un texte";
        case ArgKind::Boolean: return "un booléen";
        case ArgKind::Port: return "un numéro de port (0 à 65535)";
        case ArgKind::Count: return "un nombre entier positif ou nul";
        case ArgKind::Object: return "un objet";
        case ArgKind::Array: return "une liste";
        case ArgKind::File: return "le contenu d'un fichier";
    }
    return "";
}

bool matches(const Json& value, ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return value.is_string();
        case ArgKind::Boolean: return value.is_boolean();
        case ArgKind::Port: {
            if (!value.is_number_integer() && !value.is_number_unsigned()) return false;
            // Integers of either sign are read as int64 and must lie from 0 to 65535; for example
            // 8080 passes, while 70000 and -1 are refused.
            const auto number = value.get<std::int64_t>();
            return number >= 0 && number <= 65535;
        }
        // An unsigned number always passes; a signed one passes only when it is not negative, so
        // -3 is refused.
        case ArgKind::Count: return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
        case ArgKind::Object: return value.is_object();
        case ArgKind::Array: return value.is_array();
        // A string is the file's own text; otherwise textAt must find a fichierRetenu member
        // naming a held file.
        case ArgKind::File: return value.is_string() || textAt(value, "fichierRetenu").has_value();
    }
    return false;
}

}  // namespace

void CommandTable::add(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler, ResultForm form) {
    // Adding a name already present replaces the earlier command, with its specs, handler and
    // form.
    commands_[std::string(name)] = Command{std::move(args), std::move(handler), form};
}

CommandResult CommandTable::invoke(const std::string& name, Json args) const {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return makeError("Commande inconnue : " + echoed(name), "no such command");
    if (!args.is_object() && !(args.is_null() && found->second.args.empty()))
        return makeError("Arguments invalides pour " + echoed(name) + " : un objet JSON est attendu.", "arguments are not an object");
    for (const ArgSpec& spec : found->second.args) {
        const Json* value = member(args, spec.name);
        // Members the specs do not name are never checked. An optional argument may be absent, but
        // when it is present its kind is checked like any other.
        if (!value && !spec.required) continue;
        if (!value) return makeError("Argument manquant pour " + echoed(name) + " : " + spec.name, "missing argument");
        if (!matches(*value, spec.kind))
            return makeError("Argument invalide pour " + echoed(name) + " : " + spec.name + " doit être " + kindName(spec.kind) + ".",
                             "ill-typed argument");
    }
    if (!args.is_object()) args = Json::object();
    return found->second.handler(args);
}

std::string CommandTable::answer(const std::string& name, Json args) const {
    const CommandResult result = invoke(name, std::move(args));
    if (!result.ok()) return dumpJson(Json{{"ok", false}, {"erreur", result.error().message}});
    // found cannot be end here, because invoke succeeds only for a known name.
    const auto found = commands_.find(name);
    // A JsonText string is spliced into the answer verbatim as resultat, so it must already be
    // valid JSON; for example "[1,2]" gives {"ok":true,"resultat":[1,2]}.
    if (found->second.form == ResultForm::JsonText && result.value().is_string())
        return "{\"ok\":true,\"resultat\":" + result.value().get_ref<const std::string&>() + "}";
    return dumpJson(Json{{"ok", true}, {"resultat", result.value()}});
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> list;
    // The names come out in the map's sorted order.
    for (const auto& [name, command] : commands_) list.push_back(name);
    return list;
}

}  // namespace kaldeo::host
