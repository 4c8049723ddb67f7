#include "host/crypto/backup_file.h"

#include <array>
#include <string>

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

Result<std::vector<unsigned char>> byteArray(JsonScanner& scan, std::string_view name) {
    auto bytes = scan.byteArray();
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
