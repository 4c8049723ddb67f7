/*
 * Lays changes and extra records over tables held as raw JSON array text. recordsOf slices a table
 * into element texts and parses only each element's top-level id. layChange and addAbsentRecords
 * collect views that mix untouched slices with freshly dumped records, and arrayOf joins them.
 * Those views point into the table's current text and into local strings, so the new text is fully
 * built before it is assigned back.
 */
#include "core/snapshot_tables.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/json_scanner.h"

namespace kaldeo {

namespace {

struct RecordText {
    std::string_view text;
    std::optional<Json> id;
};

// The id of a record's text, read from its top-level members only.
std::optional<Json> idOf(std::string_view record) {
    const auto id = memberText(record, "id");
    return id ? parseJson(*id) : std::nullopt;
}

// The records of a table's text, which must be an array of objects and nothing after it.
std::optional<std::vector<RecordText>> recordsOf(std::string_view array) {
    JsonScanner scanner(array);
    const auto elements = scanner.arrayElements();
    // Trailing text after the array makes the whole table unreadable, and the caller then leaves
    // it unchanged.
    if (!elements || !scanner.atEnd()) return std::nullopt;
    std::vector<RecordText> records;
    records.reserve(elements->size());
    for (std::string_view element : *elements) {
        if (!element.starts_with('{')) return std::nullopt;
        records.push_back({element, idOf(element)});
    }
    return records;
}

std::string arrayOf(const std::vector<std::string_view>& records) {
    // Two brackets plus one comma per record, one more than needed.
    std::size_t size = 2;
    for (std::string_view record : records) size += record.size() + 1;
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) out += ',';
        out += records[i];
    }
    out += ']';
    return out;
}

}  // namespace

void layChange(SnapshotTables& tables, const ChangeRequest& change) {
    const auto found = tables.find(change.table);
    if (found == tables.end()) return;
    const auto records = recordsOf(found->second);
    if (!records) return;
    std::vector<std::string_view> kept;
    kept.reserve(records->size() + 1);
    // An upsert without a record, or a delete without an id, changes nothing.
    if (change.type == ChangeType::Upsert && change.record) {
        const Json* id = member(*change.record, "id");
        const std::string written = dumpJson(*change.record);
        bool replaced = false;
        for (const RecordText& held : *records) {
            // Only the first record with the id is replaced, and later duplicates stay. A record
            // without an id never matches, so an upsert without one always goes first.
            const bool same = !replaced && id && held.id == *id;
            kept.push_back(same ? std::string_view(written) : held.text);
            replaced = replaced || same;
        }
        if (!replaced) kept.insert(kept.begin(), written);
        found->second = arrayOf(kept);
    } else if (change.type == ChangeType::Delete && change.id) {
        const Json id = *change.id;
        for (const RecordText& held : *records)
            if (held.id != id) kept.push_back(held.text);
        found->second = arrayOf(kept);
    }
}

void addAbsentRecords(SnapshotTables& tables, std::string_view table, const std::vector<Json>& records) {
    const auto found = tables.find(table);
    if (found == tables.end() || records.empty()) return;
    const auto held = recordsOf(found->second);
    if (!held) return;
    std::vector<std::string_view> kept;
    kept.reserve(held->size() + records.size());
    std::vector<Json> ids;
    for (const RecordText& record : *held) {
        kept.push_back(record.text);
        if (record.id) ids.push_back(*record.id);
    }
    std::vector<std::string> added;
    added.reserve(records.size());
    for (const Json& record : records) {
        const Json* id = member(record, "id");
        // ids grows with each record added, so an id repeated within records is added only once.
        if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end()) continue;
        ids.push_back(*id);
        added.push_back(dumpJson(record));
    }
    if (added.empty()) return;
    for (const std::string& text : added) kept.push_back(text);
    found->second = arrayOf(kept);
}

}  // namespace kaldeo
