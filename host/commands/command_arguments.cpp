#include "host/commands/command_arguments.h"

#include <fstream>
#include <optional>

#include "core/byte_order_mark.h"
#include "core/json_scanner.h"

namespace kaldeo::host {

namespace {

// A text member left encoded in the command's text, to be decoded in place once all is read.
struct LongText {
    std::string name;
    std::size_t begin = 0, end = 0;
};

// Texts from this size on are taken in place when the caller hands the command's text over.
constexpr std::size_t longTextBytes = 1 << 20;

// An object, its texts and objects read by the scanner; nullopt for anything the scanner does not
// accept, which the caller then hands to the JSON library for its verdict. Objects nested deeper
// than the JSON limit end the reading, so that the library gives its refusal; other values are
// parsed apart, under the same limit. With `longText`, the first long text member is only located,
// and left null.
std::optional<Json> objectOf(JsonScanner& scan, std::optional<LongText>* longText, std::size_t depth = 1) {
    if (depth > maxJsonDepth || !scan.consume('{')) return std::nullopt;
    Json object = Json::object();
    if (scan.consume('}')) return object;
    for (;;) {
        auto name = scan.string();
        if (!name || !scan.consume(':')) return std::nullopt;
        // A later member of the same name would win over the long text: the library decides then.
        if (longText && *longText && (*longText)->name == *name) return std::nullopt;
        if (scan.peek('"')) {
            JsonScanner ahead = scan;
            const auto extent = longText && !*longText ? ahead.stringExtent() : std::nullopt;
            if (extent && extent->second - extent->first >= longTextBytes) {
                *longText = LongText{*name, extent->first, extent->second};
                object[*name] = nullptr;
                scan = ahead;
            } else {
                auto text = scan.string();
                if (!text) return std::nullopt;
                object[*name] = std::move(*text);
            }
        } else if (scan.peek('{')) {
            auto inner = objectOf(scan, nullptr, depth + 1);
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
    JsonScanner scan(text);
    if (scan.peek('{')) {
        auto object = objectOf(scan, nullptr);
        if (object && scan.atEnd()) return std::move(*object);
    }
    return readJson(text);
}

Result<Json> readCommandArguments(std::string&& text) {
    if (text.size() < longTextBytes) return readCommandArguments(std::string_view(text));
    JsonScanner scan(text);
    std::optional<LongText> longText;
    auto object = scan.peek('{') ? objectOf(scan, &longText) : std::nullopt;
    if (!object || !scan.atEnd()) return readJson(text);
    if (longText) {
        const auto length = decodeStringInPlace(text, longText->begin, longText->end);
        if (!length) return readJson(text);
        text.resize(*length);
        (*object)[longText->name] = std::move(text);
    }
    return std::move(*object);
}

Result<Json> readCommandWithFile(const std::shared_ptr<http::ReceivedFile>& body, HeldFiles* holding) {
    std::ifstream in(body->path(), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || in.eof()) return makeError("JSON invalide.", "no line of arguments before the file");
    Json args = KALDEO_TRY(readCommandArguments(std::move(line)));
    if (!args.is_object()) return makeError("JSON invalide.", "the arguments are not an object");
    const Json marker = Json{{"fichierRetenu", true}};
    std::optional<std::string> place;
    for (const auto& [name, value] : args.items()) {
        if (value != marker) continue;
        if (place) return makeError("Fichier attendu à deux places.", "two members mark the file's place");
        place = name;
    }
    if (!place) return makeError("Aucun argument ne reçoit le fichier.", "no member marks the file's place");
    std::uint64_t offset = static_cast<std::uint64_t>(in.tellg());
    char start[3] = {};
    in.read(start, 3);
    if (in.gcount() == 3 && std::string_view(start, 3) == utf8ByteOrderMark) offset += 3;
    if (holding) {
        const auto name = holding->hold(HeldFile{body, offset});
        if (!name) return makeError("Réception du fichier impossible.", "random source failed");
        args[*place] = Json{{"fichierRetenu", *name}};
        return args;
    }
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    std::string text(body->size() - offset, '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return makeError("Lecture du fichier impossible.", "received file not read back");
    args[*place] = std::move(text);
    return args;
}

}  // namespace kaldeo::host
