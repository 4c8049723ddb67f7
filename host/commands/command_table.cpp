#include "host/commands/command_table.h"

namespace kaldeo::host {

namespace {

std::string kindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return "un texte";
        case ArgKind::Boolean: return "un booléen";
        case ArgKind::Port: return "un numéro de port (0 à 65535)";
    }
    return "";
}

bool matches(const Json& value, ArgKind kind) {
    switch (kind) {
        case ArgKind::Text: return value.is_string();
        case ArgKind::Boolean: return value.is_boolean();
        case ArgKind::Port: {
            if (!value.is_number_integer() && !value.is_number_unsigned()) return false;
            const auto number = value.get<std::int64_t>();
            return number >= 0 && number <= 65535;
        }
    }
    return false;
}

}  // namespace

void CommandTable::add(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
    commands_[std::move(name)] = Command{std::move(args), std::move(handler)};
}

CommandResult CommandTable::invoke(const std::string& name, const Json& args) const {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return makeError("Commande inconnue : " + name, "no such command");
    if (!args.is_object() && !(args.is_null() && found->second.args.empty()))
        return makeError("Arguments invalides pour " + name + " : un objet JSON est attendu.", "arguments are not an object");
    for (const ArgSpec& spec : found->second.args) {
        const Json* value = member(args, spec.name);
        if (!value) return makeError("Argument manquant pour " + name + " : " + spec.name, "missing argument");
        if (!matches(*value, spec.kind))
            return makeError("Argument invalide pour " + name + " : " + spec.name + " doit être " + kindName(spec.kind) + ".",
                             "ill-typed argument");
    }
    return found->second.handler(args.is_object() ? args : Json::object());
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> list;
    for (const auto& [name, command] : commands_) list.push_back(name);
    return list;
}

}  // namespace kaldeo::host
