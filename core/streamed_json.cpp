/*
 * Delimits and checks JSON values read from a ByteReader without building a tree. captureValue
 * returns a value's raw text: it tracks bracket depth and passes strings whole through
 * captureString, so brackets and quotes inside strings are not counted. readString decodes a
 * captured string with JsonScanner. skipValue walks arrays and objects element by element and
 * checks only their leaves with isValidJson.
 */
#include "core/streamed_json.h"

#include "core/json_scanner.h"

namespace kaldeo {

namespace {

// A negative value, which the functions here treat as the end of the text, also ends a bare value
// such as a number or literal.
bool isDelimiter(int c) { return c < 0 || c == ',' || c == ']' || c == '}' || c == ':' || c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Appends the string that starts at the reader's quote, quotes included.
bool captureString(ByteReader& reader, std::string& out, std::size_t maxBytes) {
    out += static_cast<char>(reader.take());
    for (;;) {
        const int c = reader.take();
        if (c < 0 || out.size() >= maxBytes) return false;
        out += static_cast<char>(c);
        if (c == '"') return true;
        // The byte after a backslash is copied unread, so an escaped quote does not close the
        // string.
        if (c == '\\') {
            const int escaped = reader.take();
            if (escaped < 0) return false;
            out += static_cast<char>(escaped);
        }
    }
}

}  // namespace

std::optional<std::string> captureValue(ByteReader& reader, std::size_t maxBytes) {
    reader.skipSpace();
    std::string out;
    const int first = reader.peek();
    if (first == '"') {
        if (!captureString(reader, out, maxBytes)) return std::nullopt;
        return out;
    }
    if (first != '[' && first != '{') {
        while (!isDelimiter(reader.peek())) {
            if (out.size() >= maxBytes) return std::nullopt;
            out += static_cast<char>(reader.take());
        }
        if (out.empty()) return std::nullopt;
        return out;
    }
    // Starts at 0, and the first character, always an opening bracket, raises it to 1; the loop
    // stops once the matching closing bracket brings it back to 0. Example: "[1,[2]]" goes 1, 2,
    // 1, 0.
    std::size_t depth = 0;
    do {
        const int c = reader.peek();
        if (c < 0 || out.size() >= maxBytes) return std::nullopt;
        if (c == '"') {
            if (!captureString(reader, out, maxBytes)) return std::nullopt;
            continue;
        }
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') --depth;
        out += static_cast<char>(reader.take());
    } while (depth > 0);
    return out;
}

std::optional<std::string> readString(ByteReader& reader, std::size_t maxBytes) {
    reader.skipSpace();
    if (reader.peek() != '"') return std::nullopt;
    const auto text = captureValue(reader, maxBytes);
    if (!text) return std::nullopt;
    return JsonScanner(*text).string();
}

bool skipValue(ByteReader& reader, std::size_t depthLeft, std::size_t maxLeafBytes) {
    reader.skipSpace();
    const int first = reader.peek();
    if (first != '[' && first != '{') {
        const auto leaf = captureValue(reader, maxLeafBytes);
        return leaf && isValidJson(*leaf);
    }
    // depthLeft counts the levels still allowed: a call with 0 refuses any array or object but
    // still accepts a leaf.
    if (depthLeft == 0) return false;
    const bool object = first == '{';
    const char close = object ? '}' : ']';
    reader.take();
    if (reader.consume(close)) return true;
    do {
        // In an object each member needs a decoded string key and a colon before its value is
        // skipped.
        if (object && (!readString(reader, maxLeafBytes) || !reader.consume(':'))) return false;
        if (!skipValue(reader, depthLeft - 1, maxLeafBytes)) return false;
    } while (reader.consume(','));
    return reader.consume(close);
}

}  // namespace kaldeo
