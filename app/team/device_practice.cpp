/*
 * Keeps a secondary device's practice records in the client's practiceTables and mirrors each
 * changed table into local storage as one JSON array under a prefixed key. At start,
 * readPracticeTables rebuilds the tables from the local store. Each write changes the in-memory
 * table first, then answers with a result and a StorageWrite of the whole table, which the caller
 * has to apply. tableWithPractice merges a table's snapshot text with its practice records for
 * reading.
 */
#include "app/team/device_practice.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"
#include "core/iso_time.h"
#include "core/record_stamp.h"

namespace kaldeo::team {

std::string practiceTableKey(std::string_view table) { return std::string(practiceKeyPrefix) + std::string(table); }

// Only tables named in the module catalogue are read. Unparsable text, non-arrays, non-object rows
// and rows without an id are dropped, and a table with no valid row gets no entry.
std::map<std::string, std::vector<Json>> readPracticeTables(const std::map<std::string, std::string>& localStore) {
    std::map<std::string, std::vector<Json>> tables;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        auto held = localStore.find(practiceTableKey(module.table));
        if (held == localStore.end()) continue;
        const auto rows = parseJson(held->second);
        if (!rows || !rows->is_array()) continue;
        for (const Json& row : *rows)
            if (row.is_object() && !textOr(row, "id").empty()) tables[module.table].push_back(row);
    }
    return tables;
}

std::string tableWithPractice(const SecondaryClient& client, const std::string& table) {
    auto held = client.tables.find(table);
    // A table missing from the snapshot counts as an empty array.
    const std::string snapshot = held == client.tables.end() ? "[]" : held->second;
    auto practice = client.practiceTables.find(table);
    if (practice == client.practiceTables.end() || practice->second.empty()) return snapshot;
    std::string practiceText;
    for (const Json& record : practice->second) practiceText += (practiceText.empty() ? "" : ",") + dumpJson(record);
    // The snapshot array, open at its end, takes the practice records in.
    const std::size_t close = snapshot.find_last_of(']');
    const std::size_t open = snapshot.find('[');
    if (close == std::string::npos || open == std::string::npos) return "[" + practiceText + "]";
    const bool empty = snapshot.find_first_not_of(" \t\r\n", open + 1) == close;
    return snapshot.substr(0, close) + (empty ? "" : ",") + practiceText + "]";
}

namespace {

// The stored value is always the full practice table, or an empty array when it has no entry, so
// each write replaces the whole key.
ui::StorageWrite storeTable(const SecondaryClient& client, const std::string& table) {
    Json rows = Json::array();
    auto held = client.practiceTables.find(table);
    if (held != client.practiceTables.end())
        for (const Json& record : held->second) rows.push_back(record);
    return ui::StorageWrite{ui::StorageWrite::Area::Local, practiceTableKey(table), dumpJson(rows)};
}

std::string newId(SecondaryClient& client) { return client.random ? client.random->uuidV4() : std::to_string(client.now); }

// Stamps a practice record as the store stamps a training record, and keeps it in place of the
// record with the same id.
Json keepRecord(SecondaryClient& client, const std::string& table, Json record) {
    // operator[] creates an empty table for a table not seen before.
    std::vector<Json>& rows = client.practiceTables[table];
    std::string id = textOr(record, "id");
    if (id.empty()) id = newId(client);
    auto held = std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return textOr(row, "id") == id; });
    const std::string now = isoTimestamp(client.now);
    // A new record gets version 1; replacing one at version 3 gives 4, and an existing record
    // without a version gives 1. cree_le keeps the earlier record's value.
    const std::int64_t version = held == rows.end() ? 1 : integerAt(*held, "version_enregistrement").value_or(0) + 1;
    const std::string created = held == rows.end() ? now : textOr(*held, "cree_le", now);
    // newId is called again here, so the stamp gets a value of its own besides the id.
    stampRecord(record, RecordStamp{id, newId(client), version, created, now, false, true});
    if (held == rows.end()) rows.push_back(record);
    else *held = record;
    return record;
}

}  // namespace

PracticeWrite savePracticeRecord(SecondaryClient& client, const std::string& table, Json record) {
    Json written = keepRecord(client, table, std::move(record));
    return {std::move(written), storeTable(client, table)};
}

PracticeWrite importPracticeRecords(SecondaryClient& client, const std::string& table, const Json& records) {
    std::int64_t count = 0;
    if (records.is_array())
        for (const Json& record : records) {
            // The id is erased, so every imported entry is added as a new record even if its id
            // matches a kept one. A non-object entry becomes an empty record, and every entry
            // counts toward the result.
            Json fresh = record.is_object() ? record : Json::object();
            fresh.erase("id");
            keepRecord(client, table, std::move(fresh));
            ++count;
        }
    return {Json(count), storeTable(client, table)};
}

PracticeWrite deletePracticeRecords(SecondaryClient& client, const std::string& table, const Json& ids) {
    std::vector<Json>& rows = client.practiceTables[table];
    const std::size_t before = rows.size();
    if (ids.is_array())
        std::erase_if(rows, [&](const Json& row) {
            return std::any_of(ids.begin(), ids.end(), [&](const Json& id) { return id.is_string() && id.get_ref<const std::string&>() == textOr(row, "id"); });
        });
    return {Json(static_cast<std::int64_t>(before - rows.size())), storeTable(client, table)};
}

std::map<std::string, std::int64_t> practiceCounts(const SecondaryClient& client) {
    std::map<std::string, std::int64_t> counts;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        auto held = client.practiceTables.find(module.table);
        // The counts are keyed by module id while the tables are keyed by table name. Every
        // catalogue module gets an entry, 0 when it has no practice table.
        counts[module.id] = held == client.practiceTables.end() ? 0 : static_cast<std::int64_t>(held->second.size());
    }
    return counts;
}

}  // namespace kaldeo::team
