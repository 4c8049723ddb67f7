#include "core/team_snapshot.h"

#include "core/json_scanner.h"

namespace kaldeo {

namespace {

// Every stored record names the flag, nearly always false: the value is read where the key
// stands, and only a record that seems to say true is read as a tree to be sure (the key's text
// could also stand inside a nested value).
bool isTrainingRecord(std::string_view record) {
    constexpr std::string_view key = "\"est_formation\"";
    for (std::size_t at = record.find(key); at != std::string_view::npos; at = record.find(key, at + 1)) {
        std::size_t next = at + key.size();
        while (next < record.size() && (record[next] == ' ' || record[next] == ':' || record[next] == '\n' || record[next] == '\t' || record[next] == '\r')) ++next;
        if (record.substr(next, 4) != "true") continue;
        const auto parsed = parseJson(record);
        return parsed && booleanOr(*parsed, "est_formation", false);
    }
    return false;
}

}  // namespace

std::optional<SnapshotParts> splitSnapshot(std::string_view text) {
    JsonScanner scan(text);
    SnapshotParts parts;
    if (!scan.consume('{')) return std::nullopt;
    if (scan.consume('}')) return scan.atEnd() ? std::optional(std::move(parts)) : std::nullopt;
    do {
        auto key = scan.string();
        if (!key || !scan.consume(':')) return std::nullopt;
        if (*key != "tables") {
            auto value = scan.valueText();
            if (!value) return std::nullopt;
            auto parsed = parseJson(*value);
            if (!parsed) return std::nullopt;
            parts.head[*key] = std::move(*parsed);
            continue;
        }
        if (!scan.consume('{')) return std::nullopt;
        if (scan.consume('}')) continue;
        do {
            auto table = scan.string();
            if (!table || !scan.consume(':') || !scan.peek('[')) return std::nullopt;
            auto rows = scan.valueText();
            if (!rows) return std::nullopt;
            parts.tables[*table] = std::string(*rows);
        } while (scan.consume(','));
        if (!scan.consume('}')) return std::nullopt;
    } while (scan.consume(','));
    if (!scan.consume('}') || !scan.atEnd()) return std::nullopt;
    return parts;
}

std::size_t countRealRecords(std::string_view tableText) {
    JsonScanner scan(tableText);
    if (!scan.consume('[') || scan.consume(']')) return 0;
    std::size_t count = 0;
    do {
        const auto record = scan.valueText();
        if (!record) return count;
        if (!isTrainingRecord(*record)) ++count;
    } while (scan.consume(','));
    return count;
}

}  // namespace kaldeo
