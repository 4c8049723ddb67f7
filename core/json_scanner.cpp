#include "core/json_scanner.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order_mark.h"
#include "core/hex_digit.h"
#include "core/json_access.h"

namespace kaldeo {

namespace {

std::optional<unsigned> hex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return value;
}

// Writes the UTF-8 form of `code` at `out`; returns the position after it.
char* appendUtf8(char* out, unsigned code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | code >> 6);
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | code >> 12);
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | code >> 18);
        *out++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// What a JSON string may hold between its quotes, escapes aside: well-formed UTF-8 (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF) without control characters.
bool validStringText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    // Adding 0x60 to a byte below 0x80 sets its high bit exactly when the byte is at least 0x20,
    // and never carries into the next byte.
    constexpr std::uint64_t lift = 0x6060606060606060ull;
    while (p < end) {
        if (*p < 0x80) {
            // Printable ASCII goes eight bytes at a time.
            std::uint64_t word;
            while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & highBits) == 0 && ((word + lift) & highBits) == highBits)) p += 8;
            if (p < end && *p < 0x80) {
                if (*p < 0x20) return false;
                ++p;
            }
            continue;
        }
        int length;
        unsigned low = 0x80, high = 0xBF;
        if (*p >= 0xC2 && *p <= 0xDF) length = 2;
        else if (*p >= 0xE0 && *p <= 0xEF) {
            length = 3;
            if (*p == 0xE0) low = 0xA0;
            if (*p == 0xED) high = 0x9F;
        } else if (*p >= 0xF0 && *p <= 0xF4) {
            length = 4;
            if (*p == 0xF0) low = 0x90;
            if (*p == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

// Decodes the text between a string's quotes (already checked by validStringText) to `write`,
// which may be the text's own storage at or before `inside`: writing never overtakes reading.
// Without `write`, only checks the escapes. Returns the decoded length.
std::optional<std::size_t> decodeInto(std::string_view inside, char* write) {
    std::size_t length = 0;
    const auto put = [&](const char* from, std::size_t count) {
        if (write) std::memmove(write + length, from, count);
        length += count;
    };
    for (std::size_t i = 0; i < inside.size();) {
        const void* found = std::memchr(inside.data() + i, '\\', inside.size() - i);
        const std::size_t run = (found ? static_cast<const char*>(found) - inside.data() : inside.size()) - i;
        put(inside.data() + i, run);
        i += run;
        if (i == inside.size()) break;
        const char escape = inside[i + 1];  // a backslash is never the last character before the quote
        i += 2;
        char simple = 0;
        switch (escape) {
            case '"': simple = '"'; break;
            case '\\': simple = '\\'; break;
            case '/': simple = '/'; break;
            case 'b': simple = '\b'; break;
            case 'f': simple = '\f'; break;
            case 'n': simple = '\n'; break;
            case 'r': simple = '\r'; break;
            case 't': simple = '\t'; break;
            case 'u': {
                auto code = hex4(inside, i);
                if (!code) return std::nullopt;
                i += 4;
                if (*code >= 0xDC00 && *code <= 0xDFFF) return std::nullopt;
                if (*code >= 0xD800 && *code <= 0xDBFF) {
                    const auto second = inside.substr(i, 2) == "\\u" ? hex4(inside, i + 2) : std::nullopt;
                    if (!second || *second < 0xDC00 || *second > 0xDFFF) return std::nullopt;
                    i += 6;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*second - 0xDC00);
                }
                char encoded[4];
                put(encoded, static_cast<std::size_t>(appendUtf8(encoded, *code) - encoded));
                break;
            }
            default: return std::nullopt;
        }
        if (simple) put(&simple, 1);
    }
    return length;
}

}  // namespace

void JsonScanner::skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
}

bool JsonScanner::atEnd() {
    skipSpace();
    return pos_ >= text_.size();
}

bool JsonScanner::peek(char c) {
    skipSpace();
    return pos_ < text_.size() && text_[pos_] == c;
}

bool JsonScanner::consume(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
}

bool JsonScanner::literal(std::string_view word) {
    skipSpace();
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
}

bool JsonScanner::skipString() {
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    for (std::size_t from = pos_ + 1;;) {
        const void* found = std::memchr(text_.data() + from, '"', text_.size() - from);
        if (!found) return false;
        const std::size_t quote = static_cast<const char*>(found) - text_.data();
        // The quote closes the string unless an odd number of backslashes precede it.
        std::size_t backslashes = 0;
        while (quote - backslashes > pos_ + 1 && text_[quote - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) {
            pos_ = quote + 1;
            return true;
        }
        from = quote + 1;
    }
}

std::optional<std::string> JsonScanner::string() {
    const auto extent = stringExtent();
    if (!extent) return std::nullopt;
    const std::string_view inside = text_.substr(extent->first, extent->second - extent->first);
    if (!validStringText(inside)) return std::nullopt;
    std::string out(inside.size(), '\0');  // decoding never lengthens a text
    const auto length = decodeInto(inside, out.data());
    if (!length) return std::nullopt;
    out.resize(*length);
    return out;
}

std::optional<std::pair<std::size_t, std::size_t>> JsonScanner::stringExtent() {
    skipSpace();
    const std::size_t open = pos_;
    if (!skipString()) return std::nullopt;
    return std::pair{open + 1, pos_ - 1};
}

std::optional<std::string_view> JsonScanner::valueText() {
    skipSpace();
    const std::size_t start = pos_;
    int depth = 0;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '"') {
            if (!skipString()) return std::nullopt;
            if (depth == 0) break;
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) break;
            if (--depth == 0) {
                ++pos_;
                break;
            }
        } else if (c == ',' && depth == 0) {
            break;
        }
        ++pos_;
    }
    if (pos_ == start || depth != 0) return std::nullopt;
    return text_.substr(start, pos_ - start);
}

bool isValidJson(std::string_view text) {
    JsonScanner scan(withoutByteOrderMark(text));
    return scan.validValue() && scan.atEnd();
}

std::optional<std::string_view> memberText(std::string_view object, std::string_view name) {
    JsonScanner scan(object);
    if (!scan.consume('{')) return std::nullopt;
    std::optional<std::string_view> found;
    if (scan.consume('}')) return found;
    do {
        const auto key = scan.string();
        const auto value = key && scan.consume(':') ? scan.valueText() : std::nullopt;
        if (!value) return std::nullopt;
        if (*key == name) found = value;
    } while (scan.consume(','));
    if (!scan.consume('}')) return std::nullopt;
    return found;
}

std::optional<std::size_t> decodeStringInPlace(std::string& text, std::size_t begin, std::size_t end) {
    const std::string_view inside = std::string_view(text).substr(begin, end - begin);
    if (!validStringText(inside) || !decodeInto(inside, nullptr)) return std::nullopt;
    return decodeInto(inside, text.data());
}

std::optional<std::vector<std::string_view>> JsonScanner::arrayElements() {
    if (!consume('[')) return std::nullopt;
    std::vector<std::string_view> elements;
    if (consume(']')) return elements;
    do {
        const auto element = valueText();
        if (!element) return std::nullopt;
        elements.push_back(*element);
    } while (consume(','));
    if (!consume(']')) return std::nullopt;
    return elements;
}

std::optional<std::string_view> JsonScanner::flatArrayInside() {
    if (!consume('[')) return std::nullopt;
    const std::size_t close = text_.find(']', pos_);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inside = text_.substr(pos_, close - pos_);
    pos_ = close + 1;
    return inside;
}

std::optional<std::vector<unsigned char>> parseByteList(std::string_view list) {
    std::vector<unsigned char> bytes;
    const char* p = list.data();
    const char* const end = p + list.size();
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (p < end && isSpace(*p)) ++p;
    if (p == end) return bytes;
    // An element takes at least two characters. Reserving is not touching: only the pages written
    // count in memory, and the vector is fitted to its size at the end.
    bytes.reserve(list.size() / 2 + 1);
    const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; };
    for (;;) {
        // Four characters are looked at together and the number's length is computed, not
        // branched on: with one to three digits at random, a branch per digit is mostly mispredicted.
        // Near the end they are taken from a copy padded with commas.
        const char* look = p;
        char lastFour[4] = {',', ',', ',', ','};
        if (end - p < 4) {
            std::copy(p, end, lastFour);
            look = lastFour;
        }
        const unsigned d0 = digit(look[0]), d1 = digit(look[1]), d2 = digit(look[2]), d3 = digit(look[3]);
        const bool two = d1 <= 9, three = two && d2 <= 9;
        const unsigned value = three ? (d0 * 10 + d1) * 10 + d2 : two ? d0 * 10 + d1 : d0;
        if ((d0 > 9) | (two & (d0 == 0)) | (three & (d3 <= 9)) | (value > 255)) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(value));
        p += 1 + two + three;
        while (p < end && isSpace(*p)) ++p;
        if (p == end) break;
        if (*p++ != ',') return std::nullopt;
        while (p < end && isSpace(*p)) ++p;
    }
    bytes.shrink_to_fit();
    return bytes;
}

bool JsonScanner::validString() {
    const auto extent = stringExtent();
    if (!extent) return false;
    const std::string_view inside = text_.substr(extent->first, extent->second - extent->first);
    return validStringText(inside) && (inside.find('\\') == std::string_view::npos || decodeInto(inside, nullptr));
}

bool JsonScanner::validNumber() {
    const std::size_t start = pos_;
    const auto digits = [this] {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        return pos_ > from;
    };
    const auto next = [this](std::string_view any) { return pos_ < text_.size() && any.find(text_[pos_]) != std::string_view::npos; };
    if (next("-")) ++pos_;
    if (next("0")) ++pos_;
    else if (!digits()) return false;
    bool integer = true;
    if (next(".")) {
        ++pos_;
        if (!digits()) return false;
        integer = false;
    }
    if (next("eE")) {
        ++pos_;
        if (next("+-")) ++pos_;
        if (!digits()) return false;
        integer = false;
    }
    // The library reads a fraction, an exponent or an integer too long for 64 bits as a double and
    // refuses it when it overflows: it judges those rare numbers itself.
    if (integer && pos_ - start <= 18) return true;
    return Json::accept(text_.substr(start, pos_ - start));
}

bool JsonScanner::validValue() {
    // The closing brackets of the arrays and objects entered: no recursion, whatever the depth.
    std::string open;
    const auto memberName = [this] { return validString() && consume(':'); };
    for (;;) {
        skipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            ++pos_;
            const char close = c == '{' ? '}' : ']';
            if (!consume(close)) {
                open += close;
                if (close == '}' && !memberName()) return false;
                continue;
            }
        } else if (c == '"') {
            if (!validString()) return false;
        } else if (c == 't' || c == 'f' || c == 'n') {
            if (!literal(c == 't' ? "true" : c == 'f' ? "false" : "null")) return false;
        } else if (!validNumber()) {
            return false;
        }
        // After a value: the containers it closes, then the next element or member, if any.
        for (;;) {
            if (open.empty()) return true;
            if (consume(',')) {
                if (open.back() == '}' && !memberName()) return false;
                break;
            }
            if (!consume(open.back())) return false;
            open.pop_back();
        }
    }
}

std::optional<std::uint64_t> JsonScanner::unsignedInteger(std::uint64_t limit) {
    skipSpace();
    const std::size_t start = pos_;
    std::uint64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
        if (value > limit) return std::nullopt;
        ++pos_;
    }
    const std::size_t length = pos_ - start;
    if (length == 0 || (length > 1 && text_[start] == '0')) return std::nullopt;
    if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) return std::nullopt;
    return value;
}

}  // namespace kaldeo
