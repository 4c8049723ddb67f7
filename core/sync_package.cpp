#include "core/sync_package.h"

#include "core/byte_order_mark.h"
#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "core/json_scanner.h"

namespace kaldeo {

namespace {

// Two spaces per level, as JSON.stringify(value, null, 2) writes; `depth` is the level the value
// starts at, and every line after its first is shifted by that many levels.
template <typename AnyJson>
void appendIndented(std::string& out, const AnyJson& value, std::size_t depth) {
    const std::string text = value.dump(2, ' ', false, AnyJson::error_handler_t::replace);
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        out += c;
        if (c == '\n') out.append(2 * depth, ' ');
    }
}

std::string quoted(std::string_view text) { return dumpJson(Json(std::string(text))); }

Error invalid(std::string detail) { return makeError(std::string(syncPackageInvalidMessage), std::move(detail)); }

// Calls `visit` with the text of each element of the array whose text is `array`, until it answers
// false; false when `array` is not an array.
template <typename Visit>
bool forEachElement(std::string_view array, Visit visit) {
    JsonScanner scanner(array);
    if (!scanner.consume('[')) return false;
    if (scanner.consume(']')) return true;
    do {
        const auto element = scanner.valueText();
        if (!element) return false;
        if (!visit(*element)) return true;
    } while (scanner.consume(','));
    return scanner.consume(']');
}

}  // namespace

std::string syncPackageFileName(std::int64_t exportedAtMs) { return "sync-lbr-" + std::to_string(exportedAtMs) + ".json"; }

SyncPackageWriter::SyncPackageWriter(std::string_view appareil, std::string_view genereLe) {
    text_ = "{\n  \"version_format\": 1,\n  \"appareil_emetteur\": " + quoted(appareil) + ",\n  \"genere_le\": " + quoted(genereLe) +
            ",\n  \"tables\": {";
}

void SyncPackageWriter::closeTable() {
    if (!tableOpen_) return;
    text_ += anyRecord_ ? "\n    ]" : "]";
    tableOpen_ = false;
}

void SyncPackageWriter::beginTable(std::string_view table) {
    closeTable();
    text_ += anyTable_ ? ",\n    " : "\n    ";
    text_ += quoted(table) + ": [";
    anyTable_ = tableOpen_ = true;
    anyRecord_ = false;
}

void SyncPackageWriter::addRecord(const Json& record) {
    text_ += anyRecord_ ? ",\n      " : "\n      ";
    appendIndented(text_, record, 3);
    anyRecord_ = true;
}

std::string SyncPackageWriter::finish(const std::vector<Tombstone>& tombstones) && {
    closeTable();
    text_ += anyTable_ ? "\n  },\n  \"tombstones\": [" : "},\n  \"tombstones\": [";
    for (std::size_t i = 0; i < tombstones.size(); ++i) {
        const Tombstone& marker = tombstones[i];
        text_ += i == 0 ? "\n    " : ",\n    ";
        appendIndented(text_,
                       nlohmann::ordered_json{{"table", marker.table}, {"id", marker.id}, {"deleted_at", marker.deletedAt},
                                              {"deleted_by", marker.deletedBy}},
                       2);
    }
    text_ += tombstones.empty() ? "]\n}" : "\n  ]\n}";
    return std::move(text_);
}

Result<SyncPackage> readSyncPackage(std::string_view text) {
    // The text is checked and walked without building it: only the records and markers kept are
    // parsed, one at a time, so a large or hostile file never stands as a whole tree in memory.
    if (!isValidJson(text)) return invalid("the package is not JSON");
    if (exceedsJsonDepth(text)) return invalid("the package nests deeper than " + std::to_string(maxJsonDepth) + " levels");
    const std::string_view root = withoutByteOrderMark(text);
    if (!JsonScanner(root).peek('{')) return invalid("the package is not a JSON object");

    SyncPackage package;
    if (const auto markers = memberText(root, "tombstones"); markers && JsonScanner(*markers).peek('[')) {
        forEachElement(*markers, [&](std::string_view element) {
            const auto marker = parseJson(element);
            const auto table = marker ? textAt(*marker, "table") : std::nullopt;
            const auto id = marker ? textAt(*marker, "id") : std::nullopt;
            // A marker of a table this application does not have would be kept and sent on forever.
            if (table && id && findModuleByTable(*table))
                package.tombstones.push_back(Tombstone{std::string(*table), std::string(*id), textOr(*marker, "deleted_at"), textOr(*marker, "deleted_by")});
            return true;
        });
    }
    const auto tables = memberText(root, "tables");
    if (!tables || !JsonScanner(*tables).peek('{')) return package;
    for (const ModuleDefinition* table : recordTables()) {
        const ModuleDefinition& module = *table;
        const auto records = memberText(*tables, module.table);
        if (!records || !JsonScanner(*records).peek('[')) continue;
        std::vector<std::string_view> kept;
        std::string refusal;
        forEachElement(*records, [&](std::string_view element) {
            const auto record = parseJson(element);
            // A record without its text id cannot be merged: the package is refused, as its import would be.
            if (!record || textOr(*record, "id").empty()) {
                refusal = module.table + ": a record is not an object with an id";
                return false;
            }
            kept.push_back(element);
            return true;
        });
        if (!refusal.empty()) return invalid(std::move(refusal));
        package.tables.emplace_back(module.table, std::move(kept));
    }
    return package;
}

}  // namespace kaldeo
