/*
 * Wraps nlohmann::json with a depth check before parsing and with accessors that test a value's
 * kind before reading it, giving nullopt or nullptr instead of throwing. readJson refuses text
 * that nests too deeply using a scan, then parses with exceptions turned off; parseJson drops the
 * reason. The typed accessors all go through member, so a non-object, a missing key and a value of
 * the wrong kind all give the same empty result. The Or forms substitute a fallback for that empty
 * result.
 */
#include "core/json_access.h"

#include <algorithm>
#include <cmath>

namespace kaldeo {

namespace {

// The deepest nesting of brackets and braces outside strings, counted without recursion; the scan
// stops as soon as the limit is passed.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
    // depth is the current nesting level; deepest is the highest level seen so far.
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings are never counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stopping at the first level past the limit still returns more than the limit: 65
            // opening brackets give 65.
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

}  // namespace

bool exceedsJsonDepth(std::string_view text) { return nestingDepth(text, maxJsonDepth) > maxJsonDepth; }

Result<Json> readJson(std::string_view text) {
    // The scan runs before the parse, so text nested too deeply never reaches the recursive
    // parser.
    if (exceedsJsonDepth(text))
        return makeError("JSON refusé : plus de 64 niveaux d'imbrication.", "nesting deeper than maxJsonDepth");
    // With exceptions disabled, invalid text yields a discarded value instead of throwing.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return makeError("JSON invalide.", "not valid JSON");
    return parsed;
}

std::optional<Json> parseJson(std::string_view text) {
    auto parsed = readJson(text);
    if (!parsed.ok()) return std::nullopt;
    return std::move(parsed).value();
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    if (it == value.end()) return nullptr;
    return &*it;
}

std::optional<std::string> textAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    if (!found || !found->is_string()) return std::nullopt;
    return found->get_ref<const std::string&>();
}

std::optional<double> numberAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    if (!found || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<std::int64_t> integerAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    if (!found || !found->is_number()) return std::nullopt;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    double number = found->get<double>();
    // The bound stays below 2^53, so every accepted double converts to an exact integer: 3.0 gives
    // 3, while 3.5 gives nullopt.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::uint64_t> unsignedAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    // is_number_integer is also true for stored unsigned values, so unsigned is tested first. A
    // negative integer or a float such as 2.0 gives nullopt.
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_number_integer() && value->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value->get<std::int64_t>());
    return std::nullopt;
}

std::optional<bool> booleanAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    if (!found || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

const Json* objectAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found && found->is_object() ? found : nullptr;
}

const Json* arrayAt(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found && found->is_array() ? found : nullptr;
}

std::string textOr(const Json& object, std::string_view key, std::string fallback) {
    auto text = textAt(object, key);
    // The fallback is returned when the key is missing or its value is not a string.
    return text ? *text : std::move(fallback);
}

double numberOr(const Json& object, std::string_view key, double fallback) {
    return numberAt(object, key).value_or(fallback);
}

bool booleanOr(const Json& object, std::string_view key, bool fallback) {
    return booleanAt(object, key).value_or(fallback);
}

std::string dumpJson(const Json& value) {
    // An indent of -1 gives compact output. The replace handler turns invalid UTF-8 into U+FFFD
    // instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kaldeo
