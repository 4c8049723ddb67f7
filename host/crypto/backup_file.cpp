#include "host/crypto/backup_file.h"

#include <algorithm>
#include <array>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/json_scanner.h"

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

void writeByteArray(std::ostream& out, std::string_view key, const std::vector<unsigned char>& bytes, bool last) {
    out << "  \"" << key << "\": ";
    if (bytes.empty()) {
        out << "[]";
    } else {
        out << "[\n";
        // Lines are gathered in a buffer of its own: one stream call per byte would dominate the
        // time of a large file.
        std::string chunk;
        chunk.reserve(1 << 16);
        const auto& lines = elementLines();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            chunk += lines[bytes[i]];
            chunk += i + 1 < bytes.size() ? ",\n" : "\n";
            if (chunk.size() > (1 << 16) - 16) {
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                chunk.clear();
            }
        }
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out << "  ]";
    }
    out << (last ? "\n" : ",\n");
}

Error invalid(std::string detail) { return makeError(std::string(backupUnreadableMessage), std::move(detail)); }

// A long list is cut at commas into one piece per processor (four at most), read side by side:
// the ciphertext's list is most of a backup file.
std::optional<std::vector<unsigned char>> readByteList(std::string_view list) {
    constexpr std::size_t longList = std::size_t{8} << 20;
    const unsigned processors = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (processors == 1 || list.size() < longList) return parseByteList(list);
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (unsigned i = 1; i < processors; ++i) {
        const std::size_t comma = list.find(',', std::max(from, list.size() / processors * i));
        if (comma == std::string_view::npos) break;
        pieces.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    pieces.push_back(list.substr(from));
    std::vector<std::future<std::optional<std::vector<unsigned char>>>> reading;
    for (std::size_t i = 1; i < pieces.size(); ++i) reading.push_back(std::async(std::launch::async, parseByteList, pieces[i]));
    auto bytes = parseByteList(pieces.front());
    std::vector<std::optional<std::vector<unsigned char>>> rest;
    for (auto& piece : reading) rest.push_back(piece.get());
    // A piece without a number stood between two commas, or before or after them all.
    if (!bytes || bytes->empty()) return std::nullopt;
    std::size_t total = bytes->size();
    for (const auto& piece : rest) {
        if (!piece || piece->empty()) return std::nullopt;
        total += piece->size();
    }
    bytes->reserve(total);
    for (const auto& piece : rest) bytes->insert(bytes->end(), piece->begin(), piece->end());
    return bytes;
}

Result<std::vector<unsigned char>> byteArray(JsonScanner& scan, std::string_view name) {
    const auto inside = scan.flatArrayInside();
    auto bytes = inside ? readByteList(*inside) : std::nullopt;
    if (!bytes) return invalid(std::string(name) + " is not an array of byte values");
    return std::move(*bytes);
}

}  // namespace

void writeBackupFile(const BackupFile& file, std::ostream& out) {
    out << "{\n  \"version\": 1,\n  \"algorithme\": \"AES-256-GCM\",\n  \"kdf\": \"PBKDF2-SHA-256\",\n  \"iterations\": "
        << file.iterations << ",\n";
    writeByteArray(out, "sel", file.sel, false);
    writeByteArray(out, "iv", file.iv, false);
    writeByteArray(out, "donnees", file.donnees, true);
    out << "}";
}

Result<BackupFile> readBackupFile(std::string_view text) {
    JsonScanner scan(text);
    if (!scan.consume('{')) return invalid("not a JSON object");
    BackupFile file;
    bool hasSel = false, hasIv = false, hasDonnees = false;
    if (!scan.consume('}')) {
        for (;;) {
            const auto name = scan.string();
            if (!name || !scan.consume(':')) return invalid("bad member name at " + std::to_string(scan.position()));
            if (*name == "sel") {
                file.sel = KALDEO_TRY(byteArray(scan, "sel"));
                hasSel = true;
            } else if (*name == "iv") {
                file.iv = KALDEO_TRY(byteArray(scan, "iv"));
                hasIv = true;
            } else if (*name == "donnees") {
                file.donnees = KALDEO_TRY(byteArray(scan, "donnees"));
                hasDonnees = true;
            } else if (*name == "iterations") {
                if (scan.literal("null")) {
                    file.iterations = 0;
                } else {
                    const auto count = scan.unsignedInteger(maxIterations);
                    if (!count) return invalid("iterations is not a usable count");
                    file.iterations = static_cast<unsigned>(*count);
                }
            } else {
                const auto value = scan.valueText();
                if (!value || !nlohmann::json::accept(*value)) return invalid("member " + *name + " is not JSON");
            }
            if (scan.consume(',')) continue;
            if (scan.consume('}')) break;
            return invalid("expected , or } at " + std::to_string(scan.position()));
        }
    }
    if (!scan.atEnd()) return invalid("text after the object");
    if (!hasSel || !hasIv || !hasDonnees) return invalid("sel, iv or donnees missing");
    if (file.iterations == 0) file.iterations = backupIterations;
    return file;
}

}  // namespace kaldeo::host
