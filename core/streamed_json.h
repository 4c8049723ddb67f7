#pragma once
// JSON read from a ByteReader, one value at a time, for documents too large to hold: the caller
// walks the outer structure and keeps only the values it wants, each of them small.
#include <cstddef>
#include <optional>
#include <string>

#include "core/byte_reader.h"

namespace kaldeo {

// The text of the next value (white space before it skipped), as it stands: a string up to its
// closing quote, an array or object up to its matching bracket, any other value up to the next
// delimiter. nullopt when the text ends first or when the value is longer than `maxBytes`. The
// text is only delimited here: whoever keeps it checks it.
std::optional<std::string> captureValue(ByteReader& reader, std::size_t maxBytes);

// A string, decoded, with the JSON library's checks; nullopt for anything else.
std::optional<std::string> readString(ByteReader& reader, std::size_t maxBytes);

// Reads the next value without keeping it, checking it as the JSON library would accept it:
// arrays and objects are followed element by element, so that their size does not matter, and
// each other value (at most `maxLeafBytes`) is checked whole. False for anything refused, nesting
// deeper than `depthLeft` levels included.
bool skipValue(ByteReader& reader, std::size_t depthLeft, std::size_t maxLeafBytes);

}  // namespace kaldeo
