#pragma once
// Native commands: a name, the named arguments it takes with their kinds, and a handler. The table
// checks the arguments before the handler runs, so a handler only sees well-formed input.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo::host {

enum class ArgKind { Text, Boolean, Port };

struct ArgSpec {
    std::string name;
    ArgKind kind;
};

// A command's answer: its result value (text, null or a document), or a French error text.
using CommandResult = Result<Json>;
using CommandHandler = std::function<CommandResult(const Json& args)>;

class CommandTable {
public:
    void add(std::string name, std::vector<ArgSpec> args, CommandHandler handler);
    CommandResult invoke(const std::string& name, const Json& args) const;
    std::vector<std::string> names() const;

private:
    struct Command {
        std::vector<ArgSpec> args;
        CommandHandler handler;
    };
    std::map<std::string, Command> commands_;
};

}  // namespace kaldeo::host
