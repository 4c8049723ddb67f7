/*
 * Reads Accept-Encoding and If-None-Match values and builds gzip bodies from parts compressed
 * separately. deflatePart compresses one text into raw deflate ending on a sync flush and records
 * its CRC-32 and length. gzipMember lays the parts in order behind a fixed header, closes the
 * stream with an empty final block and writes a trailer whose CRC is combined from the parts' CRCs
 * without reading their texts again.
 */
#include "host/http/content_coding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace kaldeo::host::http {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The comma-separated items of a header value, trimmed, empty ones skipped.
std::vector<std::string_view> items(std::string_view value) {
    std::vector<std::string_view> out;
    while (!value.empty()) {
        const auto comma = value.find(',');
        // Example: "gzip, , br" gives gzip and br; a value holding only commas gives nothing.
        const std::string_view item = trim(value.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Whether a coding's parameters ("; q=0.5") leave it acceptable: any weight but zero.
bool weightAboveZero(std::string_view parameters) {
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        const std::string_view parameter = trim(parameters.substr(0, semicolon));
        // Only the first q parameter counts; "q=" with no weight is too short to match, so the
        // coding stays acceptable.
        if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            const std::string_view weight = parameter.substr(2);
            // A weight is zero when it holds only zeros and dots: "0" and "0.000" refuse, while
            // "0.5" accepts.
            return weight.find_first_not_of("0.") != std::string_view::npos;
        }
        if (semicolon == std::string_view::npos) break;
        parameters.remove_prefix(semicolon + 1);
    }
    return true;
}

std::string_view opaqueTag(std::string_view tag) {
    // Weak comparison: the W/ prefix is dropped, so W/"a" matches "a".
    if (tag.size() >= 2 && tag[0] == 'W' && tag[1] == '/') tag.remove_prefix(2);
    return tag;
}

void appendLittleEndian(std::string& out, std::uint32_t value) {
    // The least significant byte comes first, as the gzip trailer needs.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
    // Each stays empty until its coding appears, and a later mention overrides an earlier one.
    std::optional<bool> named, anyCoding;
    for (std::string_view item : items(acceptEncoding)) {
        const auto semicolon = item.find(';');
        const std::string_view coding = trim(item.substr(0, semicolon));
        const bool acceptable = semicolon == std::string_view::npos || weightAboveZero(item.substr(semicolon + 1));
        if (equalsIgnoringCase(coding, "gzip") || equalsIgnoringCase(coding, "x-gzip")) named = acceptable;
        else if (coding == "*") anyCoding = acceptable;
    }
    // A named gzip decides before "*", and with neither the answer is no. Example: "*;q=0, gzip"
    // accepts, while "gzip;q=0, *" refuses.
    return named.value_or(anyCoding.value_or(false));
}

bool entityTagMatches(std::string_view ifNoneMatch, std::string_view entityTag) {
    for (std::string_view item : items(ifNoneMatch))
        if (item == "*" || opaqueTag(item) == opaqueTag(entityTag)) return true;
    return false;
}

std::optional<DeflatedPart> deflatePart(std::string_view text) {
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, so the blocks can sit
    // inside a gzip member.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    DeflatedPart part;
    part.length = text.size();
    part.crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    // deflateBound plus some slack is usually enough; the loop doubles the buffer whenever deflate
    // fills it.
    part.bytes.resize(deflateBound(&stream, static_cast<uLong>(text.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    std::size_t produced = 0;
    int status = Z_OK;
    do {
        if (produced == part.bytes.size()) part.bytes.resize(part.bytes.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(part.bytes.data() + produced);
        stream.avail_out = static_cast<uInt>(part.bytes.size() - produced);
        // Z_SYNC_FLUSH ends the output on a byte boundary without a final block. The loop goes on
        // while input is left or the output space was filled, so the flush is complete when it
        // stops.
        status = deflate(&stream, Z_SYNC_FLUSH);
        produced = part.bytes.size() - stream.avail_out;
    } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    deflateEnd(&stream);
    // Z_BUF_ERROR only means no further progress was possible, not a failure.
    if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
    part.bytes.resize(produced);
    return part;
}

std::string gzipMember(const std::vector<const DeflatedPart*>& parts) {
    // The 10-byte header, the 2-byte final block and the 8-byte trailer.
    std::size_t size = 20;
    for (const DeflatedPart* part : parts) size += part->bytes.size();
    std::string out;
    out.reserve(size);
    // Magic, deflate, no flags, no time, no extra flags, unknown system.
    out.append("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // The CRC of no bytes is the starting value for combining.
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t length = 0;
    for (const DeflatedPart* part : parts) {
        out += part->bytes;
        // crc32_combine needs each part's length to append its CRC to the running one.
        crc = crc32_combine(crc, part->crc, static_cast<z_off_t>(part->length));
        length += part->length;
    }
    out.append("\x03\x00", 2);  // the final block: fixed codes, nothing but its end
    appendLittleEndian(out, static_cast<std::uint32_t>(crc));
    appendLittleEndian(out, static_cast<std::uint32_t>(length));  // the length modulo 2^32
    return out;
}

}  // namespace kaldeo::host::http
