// The record store's readings for the local-network host: the snapshot the phones receive, cut to
// the recent window for the large tables, and the search that finds what the window left out.
#include <cstdint>
#include <string_view>

#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "core/recent_window.h"
#include "core/record_list.h"
#include "core/record_table.h"
#include "core/stored_text_filter.h"
#include "core/text_cut.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// Rows read and parsed together: enough to keep the cost per row low, few enough to stay small.
constexpr std::size_t batchRows = 4096;

// Rows of one table as the store keeps them, gathered for one parse.
struct Batch {
    std::vector<std::string> texts;
    std::string array;

    void add(std::string_view text) {
        array += texts.empty() ? '[' : ',';
        array += text;
        texts.emplace_back(text);
    }
    // The rows as a table, one row per text; an error when a stored row is not an object.
    Result<RecordTable> parse(const std::string& table) {
        array += texts.empty() ? "[]" : "]";
        auto parsed = RecordTable::parse(array);
        if (!parsed || parsed->size() != texts.size())
            return makeError("Erreur de la base de données locale.", "stored row is not a JSON object in " + table);
        return std::move(*parsed);
    }
    void clear() {
        texts.clear();
        array.clear();
    }
};

bool isTraining(const RecordTable& rows, std::size_t row) { return rows.booleanOf(row, "est_formation").value_or(false); }

// Appends to `kept` the batch's records a phone receives; counts the others and the kept ones.
Result<void> keepWindow(Batch& batch, const std::string& table, const RecentWindow& window, const CivilDate& today, Json& kept,
                        std::size_t& total) {
    const RecordTable rows = KALDEO_TRY(batch.parse(table));
    const auto balanceColumn = rows.column("reste_a_payer");
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (isTraining(rows, row)) continue;
        ++total;
        const WindowFacts facts{rows.textOf(row, window.dateField), rows.textOf(row, "statut"),
                                balanceColumn ? numericValue(rows, rows.value(row, *balanceColumn)) : 0.0};
        if (!keptInWindow(window, facts, today)) continue;
        auto record = parseJson(batch.texts[row]);
        if (!record) return makeError("Erreur de la base de données locale.", "stored row is not JSON in " + table);
        kept.push_back(std::move(*record));
    }
    batch.clear();
    return {};
}

Result<std::size_t> rowCount(Database& db, const std::string& table) {
    auto query = KALDEO_TRY(db.prepare("SELECT count(*) FROM " + table));
    KALDEO_TRY(query.step());
    return static_cast<std::size_t>(query.integer(0));
}

}  // namespace

Result<Json> RecordStore::readLanSnapshot(const CivilDate& today) {
    std::lock_guard lock(mutex_);
    const auto profile = KALDEO_TRY(readStored(*db_, "parametres", "structure"));
    Json tables = Json::object();
    Json windows = Json::object();
    for (const ModuleDefinition* table : recordTables()) {
        const ModuleDefinition& module = *table;
        Json rows = Json::array();
        const RecentWindow* window = recentWindowOf(module.table);
        if (window && KALDEO_TRY(rowCount(*db_, module.table)) > recentWindowThreshold) {
            auto query = KALDEO_TRY(db_->prepare("SELECT donnees FROM " + module.table + " ORDER BY rowid"));
            Batch batch;
            std::size_t total = 0;
            while (KALDEO_TRY(query.step())) {
                batch.add(query.textView(0));
                if (batch.texts.size() == batchRows) KALDEO_TRY(keepWindow(batch, module.table, *window, today, rows, total));
            }
            KALDEO_TRY(keepWindow(batch, module.table, *window, today, rows, total));
            const CivilDate first = civilDateFromEpochMs((daysFromCivil(today) - recentWindowDays) * 86'400'000, 0);
            windows[module.table] = Json{{"total", total}, {"depuis", formatDdMmYyyy(first)}};
        } else {
            for (Json& record : KALDEO_TRY(readAllStored(*db_, module.table)))
                if (!booleanOr(record, "est_formation", false)) rows.push_back(std::move(record));
        }
        tables[module.table] = std::move(rows);
    }
    return Json{{"structure", profile && (*profile)["valeur"].is_object() ? (*profile)["valeur"] : Json::object()},
                {"comptes", KALDEO_TRY(readAllStored(*db_, "comptes"))},
                {"invitations", KALDEO_TRY(storedInvitations())},
                {"tables", std::move(tables)},
                {"fenetres", std::move(windows)},
                {"tombstones", tombstonesToJson(*KALDEO_TRY(storedTombstones()))}};
}

Result<RecordStore::FoundRecords> RecordStore::searchRecords(const std::string& table, std::string_view foldedNeedle, std::size_t limit) {
    if (!isModuleTable(table)) return refused("Table inconnue : " + echoed(table), "unknown table");
    FoundRecords found;
    // A stored text that surely cannot match is left unparsed: a search that finds little reads
    // the table without parsing most of it.
    const std::vector<std::string> pieces = storedTextPieces(foldedNeedle);
    std::int64_t before = INT64_MAX;
    while (true) {
        // One batch under the lock at a time, so that the principal's own writes go on meanwhile.
        Batch batch;
        std::size_t read = 0;
        {
            std::lock_guard lock(mutex_);
            auto query = KALDEO_TRY(db_->prepare("SELECT rowid, donnees FROM " + table + " WHERE rowid < ? ORDER BY rowid DESC LIMIT ?"));
            query.bind(1, before).bind(2, static_cast<std::int64_t>(batchRows));
            while (KALDEO_TRY(query.step())) {
                before = query.integer(0);
                ++read;
                if (storedTextMayMatch(query.textView(1), pieces)) batch.add(query.textView(1));
            }
        }
        if (read == 0) return found;
        const RecordTable rows = KALDEO_TRY(batch.parse(table));
        const SearchIndex index = SearchIndex::build(rows);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (isTraining(rows, row) || !index.matches(row, foldedNeedle)) continue;
            if (found.records.size() == limit) {
                found.complete = false;
                return found;
            }
            auto record = parseJson(batch.texts[row]);
            if (!record) return makeError("Erreur de la base de données locale.", "stored row is not JSON in " + table);
            found.records.push_back(std::move(*record));
        }
        if (read < batchRows) return found;
    }
}

}  // namespace kaldeo::host::store
