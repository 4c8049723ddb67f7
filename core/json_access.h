#pragma once
// The only way shared code reads JSON. Every accessor checks the kind of the value before touching
// it: with JSON_NOEXCEPTION an unchecked access aborts the wasm build.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kaldeo {

using Json = nlohmann::json;

// Parses text; nullopt when it is not valid JSON.
std::optional<Json> parseJson(std::string_view text);

// Member `key` of an object, or nullptr when `value` is not an object or has no such member.
const Json* member(const Json& value, std::string_view key);

std::optional<std::string> textAt(const Json& object, std::string_view key);
std::optional<double> numberAt(const Json& object, std::string_view key);
std::optional<std::int64_t> integerAt(const Json& object, std::string_view key);
std::optional<bool> booleanAt(const Json& object, std::string_view key);
const Json* objectAt(const Json& object, std::string_view key);
const Json* arrayAt(const Json& object, std::string_view key);

std::string textOr(const Json& object, std::string_view key, std::string fallback = {});
double numberOr(const Json& object, std::string_view key, double fallback);
bool booleanOr(const Json& object, std::string_view key, bool fallback);

// Serialises without throwing on invalid UTF-8 (replaced by U+FFFD).
std::string dumpJson(const Json& value);

}  // namespace kaldeo
