#include "core/team_snapshot.h"

#include "core/json_scanner.h"

namespace kaldeo {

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
        // Only a record that names the flag is read as a tree to see its value.
        if (record->find("\"est_formation\"") != std::string_view::npos)
            if (const auto parsed = parseJson(*record); parsed && booleanOr(*parsed, "est_formation", false)) continue;
        ++count;
    } while (scan.consume(','));
    return count;
}

}  // namespace kaldeo
