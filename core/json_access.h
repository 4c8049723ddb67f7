#pragma once
// The only way shared code reads JSON. Every accessor checks the kind of the value before touching
// it: with JSON_NOEXCEPTION an unchecked access aborts the wasm build.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace kaldeo {

using Json = nlohmann::json;

// Deepest nesting of arrays and objects accepted from any text: copying, writing or comparing a
// value walks it recursively, so an unbounded depth would let a small text exhaust the stack.
inline constexpr std::size_t maxJsonDepth = 64;

// Parses text nested at most maxJsonDepth deep; nullopt when it is not valid JSON or deeper.
std::optional<Json> parseJson(std::string_view text);

// The same, saying why a text was refused (French message, precise detail).
Result<Json> readJson(std::string_view text);

// Whether arrays and objects in `text` nest deeper than maxJsonDepth (checked without parsing).
bool exceedsJsonDepth(std::string_view text);

// Member `key` of an object, or nullptr when `value` is not an object or has no such member.
const Json* member(const Json& value, std::string_view key);

std::optional<std::string> textAt(const Json& object, std::string_view key);
std::optional<double> numberAt(const Json& object, std::string_view key);
std::optional<std::int64_t> integerAt(const Json& object, std::string_view key);
// The value under `key` when it is a whole number of at least 0, up to 2^64 - 1.
std::optional<std::uint64_t> unsignedAt(const Json& object, std::string_view key);
std::optional<bool> booleanAt(const Json& object, std::string_view key);
const Json* objectAt(const Json& object, std::string_view key);
const Json* arrayAt(const Json& object, std::string_view key);

std::string textOr(const Json& object, std::string_view key, std::string fallback = {});
double numberOr(const Json& object, std::string_view key, double fallback);
bool booleanOr(const Json& object, std::string_view key, bool fallback);

// Serialises without throwing on invalid UTF-8 (replaced by U+FFFD).
std::string dumpJson(const Json& value);

}  // namespace kaldeo
