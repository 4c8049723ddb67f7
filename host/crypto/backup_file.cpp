#include "host/crypto/backup_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/json_access.h"
#include "core/json_scanner.h"
#include "core/streamed_json.h"

namespace kaldeo::host {

namespace {

// A larger count would keep the host deriving a key for hours: such a file is refused as damaged.
constexpr std::uint64_t maxIterations = 10'000'000;

// Each element line "    {n},\n" without its comma for the last one, precomputed for every byte.
const std::array<std::string, 256>& elementLines() {
    static const std::array<std::string, 256> lines = [] {
        std::array<std::string, 256> all;
        for (int value = 0; value < 256; ++value) all[value] = "    " + std::to_string(value);
        return all;
    }();
    return lines;
}

Error invalid(std::string detail) { return makeError(std::string(backupUnreadableMessage), std::move(detail)); }

// Longest member name and longest other value read whole; a salt or IV past this is not a backup's.
constexpr std::size_t maxValueBytes = 1 << 20;
constexpr std::size_t maxKeyMaterialBytes = 1024;

bool isDigit(int c) { return c >= '0' && c <= '9'; }

Result<std::vector<unsigned char>> keyMaterial(ByteReader& reader, std::string_view name) {
    std::vector<unsigned char> bytes;
    ByteArrayReader values(reader);
    while (const auto value = values.next()) {
        if (bytes.size() == maxKeyMaterialBytes) return invalid(std::string(name) + " is too long");
        bytes.push_back(*value);
    }
    if (values.failed()) return invalid(std::string(name) + " is not an array of byte values at " + std::to_string(reader.position()));
    return bytes;
}

Result<unsigned> iterationCount(ByteReader& reader) {
    const auto text = captureValue(reader, maxValueBytes);
    if (text && *text == "null") return 0u;
    if (!text) return invalid("iterations not read");
    JsonScanner scan(*text);
    const auto count = scan.unsignedInteger(maxIterations);
    if (!count || !scan.atEnd()) return invalid("iterations is not a usable count");
    return static_cast<unsigned>(*count);
}

// How many values the array at the reader holds, for an array of numbers: its commas are counted
// up to its closing bracket at the speed of memory, the values themselves being left unchecked.
// Whoever reads them next checks them, and finds a fault the count did not see (two commas in a
// row, a value that is no number), so that the count is right whenever the array is sound.
std::optional<std::uint64_t> countValues(ByteReader& reader) {
    if (!reader.consume('[')) return std::nullopt;
    std::uint64_t commas = 0;
    bool anything = false;
    for (;;) {
        if (reader.peek() < 0) return std::nullopt;
        const std::string_view window = reader.buffered();
        const std::size_t close = window.find(']');
        const std::string_view inside = window.substr(0, close);
        commas += static_cast<std::uint64_t>(std::count(inside.begin(), inside.end(), ','));
        anything = anything || inside.find_first_not_of(" \n\r\t") != std::string_view::npos;
        if (close == std::string_view::npos) {
            reader.skip(window.size());
            continue;
        }
        reader.skip(close + 1);
        return anything ? commas + 1 : 0;
    }
}

}  // namespace

ByteArrayWriter::ByteArrayWriter(std::ostream& out, std::string_view key) : out_(out) {
    out_ << "  \"" << key << "\": ";
    chunk_.reserve(1 << 16);
}

void ByteArrayWriter::write(const unsigned char* bytes, std::size_t count) {
    const auto& lines = elementLines();
    for (std::size_t i = 0; i < count; ++i) {
        chunk_ += any_ ? ",\n" : "[\n";
        chunk_ += lines[bytes[i]];
        any_ = true;
        if (chunk_.size() > (1 << 16) - 16) {
            out_.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
            chunk_.clear();
        }
    }
}

void ByteArrayWriter::close(bool last) {
    chunk_ += any_ ? "\n  ]" : "[]";
    chunk_ += last ? "\n}" : ",\n";
    out_.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    chunk_.clear();
}

void writeBackupFileHead(unsigned iterations, const std::vector<unsigned char>& sel, const std::vector<unsigned char>& iv, std::ostream& out) {
    out << "{\n  \"version\": 1,\n  \"algorithme\": \"AES-256-GCM\",\n  \"kdf\": \"PBKDF2-SHA-256\",\n  \"iterations\": " << iterations
        << ",\n";
    for (const auto& [key, bytes] : {std::pair{"sel", &sel}, std::pair{"iv", &iv}}) {
        ByteArrayWriter member(out, key);
        member.write(bytes->data(), bytes->size());
        member.close(false);
    }
}

void writeBackupFile(const BackupFile& file, std::ostream& out) {
    writeBackupFileHead(file.iterations, file.sel, file.iv, out);
    ByteArrayWriter donnees(out, "donnees");
    donnees.write(file.donnees.data(), file.donnees.size());
    donnees.close(true);
}

std::optional<unsigned char> ByteArrayReader::next() {
    if (failed_ || closed_) return std::nullopt;
    const auto fail = [this] {
        failed_ = true;
        return std::nullopt;
    };
    if (!opened_) {
        if (!reader_.consume('[')) return fail();
        opened_ = true;
        if (reader_.consume(']')) {
            closed_ = true;
            return std::nullopt;
        }
    } else if (!reader_.consume(',')) {
        if (!reader_.consume(']')) return fail();
        closed_ = true;
        return std::nullopt;
    }
    reader_.skipSpace();
    int c = reader_.take();
    if (!isDigit(c)) return fail();
    unsigned value = static_cast<unsigned>(c - '0');
    // At most three digits, no leading zero, then anything but a digit.
    for (int more = value == 0 ? 0 : 2; more > 0 && isDigit(reader_.peek()); --more) value = value * 10 + static_cast<unsigned>(reader_.take() - '0');
    if (value > 255 || isDigit(reader_.peek())) return fail();
    afterValue_ = true;
    return static_cast<unsigned char>(value);
}

std::size_t ByteArrayReader::read(unsigned char* out, std::size_t most) {
    std::size_t count = 0;
    while (count < most) {
        if (afterValue_) count += readBuffered(out + count, most - count);
        if (count == most) break;
        const auto value = next();
        if (!value) break;
        out[count++] = *value;
    }
    return count;
}

std::size_t ByteArrayReader::readBuffered(unsigned char* out, std::size_t most) {
    const std::string_view window = reader_.buffered();
    const char* const end = window.data() + window.size();
    const char* taken = window.data();
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    std::size_t count = 0;
    // Each turn reads ", value" followed by a character that is no digit; what does not fit whole
    // in the buffer, or does not read as such, is left to next().
    while (count < most) {
        const char* p = taken;
        while (p < end && space(*p)) ++p;
        if (p == end || *p != ',') break;
        ++p;
        while (p < end && space(*p)) ++p;
        if (p == end || !isDigit(*p)) break;
        unsigned value = static_cast<unsigned>(*p++ - '0');
        for (int more = value == 0 ? 0 : 2; more > 0 && p < end && isDigit(*p); --more) value = value * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == end || isDigit(*p) || value > 255) break;
        out[count++] = static_cast<unsigned char>(value);
        taken = p;
    }
    reader_.skip(static_cast<std::size_t>(taken - window.data()));
    return count;
}

Result<BackupFileLayout> scanBackupFile(ByteReader& reader) {
    if (!reader.consume('{')) return invalid("not a JSON object");
    BackupFileLayout layout;
    bool hasSel = false, hasIv = false, hasDonnees = false;
    if (!reader.consume('}')) {
        do {
            const auto name = readString(reader, maxValueBytes);
            if (!name || !reader.consume(':')) return invalid("bad member name at " + std::to_string(reader.position()));
            reader.skipSpace();
            if (*name == "sel") {
                layout.sel = KALDEO_TRY(keyMaterial(reader, "sel"));
                hasSel = true;
            } else if (*name == "iv") {
                layout.iv = KALDEO_TRY(keyMaterial(reader, "iv"));
                hasIv = true;
            } else if (*name == "donnees") {
                layout.donneesAt = reader.position();
                const auto count = countValues(reader);
                if (!count) return invalid("donnees is not an array at " + std::to_string(reader.position()));
                layout.donneesBytes = *count;
                hasDonnees = true;
            } else if (*name == "iterations") {
                layout.iterations = KALDEO_TRY(iterationCount(reader));
            } else if (!skipValue(reader, maxJsonDepth - 1, maxValueBytes)) {
                return invalid("member " + *name + " is not JSON");
            }
        } while (reader.consume(','));
        if (!reader.consume('}')) return invalid("expected , or } at " + std::to_string(reader.position()));
    }
    reader.skipSpace();
    if (reader.failure()) return invalid("file not read: " + reader.failure()->detail);
    if (reader.peek() >= 0) return invalid("text after the object");
    if (!hasSel || !hasIv || !hasDonnees) return invalid("sel, iv or donnees missing");
    if (layout.iterations == 0) layout.iterations = backupIterations;
    return layout;
}

}  // namespace kaldeo::host
