#include "host/crypto/backup_file.h"

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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

// Reads the text left to right; every method leaves the position after what it read.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
    }

    bool consume(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool next(char c) {
        skipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    // A member name, decoded by the JSON library so that escapes mean what they mean.
    std::optional<std::string> key() {
        skipSpace();
        const std::size_t start = pos_;
        if (!skipString()) return std::nullopt;
        const auto decoded = nlohmann::json::parse(text_.substr(start, pos_ - start), nullptr, false);
        if (!decoded.is_string()) return std::nullopt;
        return decoded.get_ref<const std::string&>();
    }

    // Any JSON value, checked by the JSON library without building it.
    bool skipValue() {
        skipSpace();
        const std::size_t start = pos_;
        int depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                if (!skipString()) return false;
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
        return pos_ > start && nlohmann::json::accept(text_.substr(start, pos_ - start));
    }

    // A JSON integer without sign, fraction or exponent.
    std::optional<std::uint64_t> unsignedInteger() {
        skipSpace();
        const std::size_t start = pos_;
        std::uint64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (value > maxIterations) return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
            ++pos_;
        }
        const std::size_t length = pos_ - start;
        if (length == 0 || (length > 1 && text_[start] == '0')) return std::nullopt;
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) return std::nullopt;
        return value;
    }

    bool literal(std::string_view word) {
        skipSpace();
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Result<std::vector<unsigned char>> byteArray(std::string_view name) {
        if (!consume('[')) return invalid(std::string(name) + " is not an array");
        std::vector<unsigned char> bytes;
        if (consume(']')) return bytes;
        for (;;) {
            const auto value = unsignedInteger();
            if (!value || *value > 255) return invalid(std::string(name) + ": element at " + std::to_string(pos_) + " is not a byte");
            bytes.push_back(static_cast<unsigned char>(*value));
            if (consume(',')) continue;
            if (consume(']')) return bytes;
            return invalid(std::string(name) + ": expected , or ] at " + std::to_string(pos_));
        }
    }

private:
    bool skipString() {
        if (pos_ >= text_.size() || text_[pos_] != '"') return false;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            if (text_[pos_] == '\\') ++pos_;
            else if (text_[pos_] == '"') {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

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
    Scanner scan(text);
    if (!scan.consume('{')) return invalid("not a JSON object");
    BackupFile file;
    bool hasSel = false, hasIv = false, hasDonnees = false;
    if (!scan.consume('}')) {
        for (;;) {
            const auto name = scan.key();
            if (!name || !scan.consume(':')) return invalid("bad member name at " + std::to_string(scan.position()));
            if (*name == "sel") {
                file.sel = KALDEO_TRY(scan.byteArray("sel"));
                hasSel = true;
            } else if (*name == "iv") {
                file.iv = KALDEO_TRY(scan.byteArray("iv"));
                hasIv = true;
            } else if (*name == "donnees") {
                file.donnees = KALDEO_TRY(scan.byteArray("donnees"));
                hasDonnees = true;
            } else if (*name == "iterations") {
                if (scan.literal("null")) {
                    file.iterations = 0;
                } else {
                    const auto count = scan.unsignedInteger();
                    if (!count || *count > maxIterations) return invalid("iterations is not a usable count");
                    file.iterations = static_cast<unsigned>(*count);
                }
            } else if (!scan.skipValue()) {
                return invalid("member " + *name + " is not JSON");
            }
            if (scan.consume(',')) continue;
            if (scan.consume('}')) break;
            return invalid("expected , or } at " + std::to_string(scan.position()));
        }
    }
    scan.skipSpace();
    if (!scan.atEnd()) return invalid("text after the object");
    if (!hasSel || !hasIv || !hasDonnees) return invalid("sel, iv or donnees missing");
    if (file.iterations == 0) file.iterations = backupIterations;
    return file;
}

}  // namespace kaldeo::host
