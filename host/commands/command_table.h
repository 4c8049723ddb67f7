#pragma once
// Native commands: a name, the named arguments it takes with their kinds, and a handler. The table
// checks the arguments before the handler runs, so a handler only sees well-formed input.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo::host {

// File: a file's text, or {"fichierRetenu": "<name>"} for a file the host holds (held_files.h).
enum class ArgKind { Text, Boolean, Port, Count, Object, Array, File };

struct ArgSpec {
    std::string name;
    ArgKind kind;
    bool required = true;
};

// A command's answer: its result value (text, null or a document), or a French error text.
using CommandResult = Result<Json>;
// The arguments belong to the call: a handler may take a large member apart instead of copying it.
using CommandHandler = std::function<CommandResult(Json& args)>;

// How a result travels: as a JSON value, or, for large documents, as JSON text that is placed in
// the answer without being parsed and written again.
enum class ResultForm { Value, JsonText };

class CommandTable {
public:
    void add(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler, ResultForm form = ResultForm::Value);
    CommandResult invoke(const std::string& name, Json args) const;
    // The answer as the page receives it: {"ok":true,"resultat":…} or {"ok":false,"erreur":…}.
    std::string answer(const std::string& name, Json args) const;
    bool has(const std::string& name) const { return commands_.count(name) > 0; }
    std::vector<std::string> names() const;

private:
    struct Command {
        std::vector<ArgSpec> args;
        CommandHandler handler;
        ResultForm form;
    };
    std::map<std::string, Command> commands_;
};

}  // namespace kaldeo::host
