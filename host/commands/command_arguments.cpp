#include "host/commands/command_arguments.h"

#include "host/json_scanner.h"

namespace kaldeo::host {

namespace {

// An object, its texts and objects read by the scanner; nullopt for anything the scanner does not
// accept, which the caller then hands to the JSON library for its verdict. Recursion is bounded:
// the whole text was checked against the nesting limit first.
std::optional<Json> objectOf(JsonScanner& scan) {
    if (!scan.consume('{')) return std::nullopt;
    Json object = Json::object();
    if (scan.consume('}')) return object;
    for (;;) {
        auto name = scan.string();
        if (!name || !scan.consume(':')) return std::nullopt;
        if (scan.peek('"')) {
            auto text = scan.string();
            if (!text) return std::nullopt;
            object[*name] = std::move(*text);
        } else if (scan.peek('{')) {
            auto inner = objectOf(scan);
            if (!inner) return std::nullopt;
            object[*name] = std::move(*inner);
        } else {
            const auto valueText = scan.valueText();
            auto value = valueText ? parseJson(*valueText) : std::nullopt;
            if (!value) return std::nullopt;
            object[*name] = std::move(*value);
        }
        if (scan.consume(',')) continue;
        if (scan.consume('}')) return object;
        return std::nullopt;
    }
}

}  // namespace

Result<Json> readCommandArguments(std::string_view text) {
    if (!exceedsJsonDepth(text)) {
        JsonScanner scan(text);
        if (scan.peek('{')) {
            auto object = objectOf(scan);
            if (object && scan.atEnd()) return std::move(*object);
        }
    }
    return readJson(text);
}

}  // namespace kaldeo::host
