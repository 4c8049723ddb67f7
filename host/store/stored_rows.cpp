/*
 * Reads and writes store rows as JSON text under a key in the two-column (cle, donnees) tables,
 * preparing SQL on each call with the table name spliced into the statement. Reads parse each
 * donnees value and turn text that is not JSON into a database error. Writes replace any row with
 * the same key. appendStoredArray streams the stored texts into a JSON array without parsing them.
 */
#include "host/store/stored_rows.h"

#include <limits>

#include "host/crypto/random.h"

namespace kaldeo::host::store {

Result<std::string> newUuid() {
    auto uuid = randomUuid();
    // A failing random source shows as the generic database error, with its cause kept in the
    // detail.
    if (!uuid) return makeError("Erreur de la base de données locale.", "random source failed");
    return *uuid;
}

Result<std::optional<Json>> readStored(Database& db, const std::string& table, const std::string& key) {
    auto query = KALDEO_TRY(db.prepare("SELECT donnees FROM " + table + " WHERE cle = ?"));
    query.bind(1, key);
    // A key with no row yields an empty optional, not an error.
    if (!KALDEO_TRY(query.step())) return std::optional<Json>();
    auto parsed = parseJson(query.text(0));
    if (!parsed) return makeError("Erreur de la base de données locale.", "stored row is not JSON: " + table + ":" + key);
    return std::optional<Json>(std::move(*parsed));
}

Result<void> writeStored(Database& db, const std::string& table, const std::string& key, const Json& row) {
    return writeStoredText(db, table, key, dumpJson(row));
}

Result<void> writeStoredText(Database& db, const std::string& table, const std::string& key, std::string_view row) {
    // INSERT OR REPLACE lets a write to an existing key overwrite its row, while a new key adds
    // one.
    auto write = KALDEO_TRY(db.prepare("INSERT OR REPLACE INTO " + table + " (cle, donnees) VALUES (?, ?)"));
    write.bind(1, key).bind(2, row);
    return write.run();
}

Result<std::vector<Json>> readAllStored(Database& db, const std::string& table) {
    auto query = KALDEO_TRY(db.prepare("SELECT donnees FROM " + table + " ORDER BY rowid"));
    std::vector<Json> rows;
    while (KALDEO_TRY(query.step())) {
        auto parsed = parseJson(query.textView(0));
        // One row that is not JSON fails the whole read, and no partial list is returned.
        if (!parsed) return makeError("Erreur de la base de données locale.", "stored row is not JSON in " + table);
        rows.push_back(std::move(*parsed));
    }
    return rows;
}

Result<void> appendStoredArray(Database& db, const std::string& table, std::string& out) {
    // With the largest size_t as piece size the buffer never reaches it, so write is never called
    // and the whole array stays in out.
    return appendStoredArray(db, table, out, std::numeric_limits<std::size_t>::max(), [](std::string_view) { return Result<void>{}; });
}

Result<void> appendStoredArray(Database& db, const std::string& table, std::string& out, std::size_t pieceBytes,
                               const std::function<Result<void>(std::string_view)>& write) {
    auto query = KALDEO_TRY(db.prepare("SELECT donnees FROM " + table + " ORDER BY rowid"));
    out += '[';
    bool first = true;
    while (KALDEO_TRY(query.step())) {
        if (!first) out += ',';
        first = false;
        out += query.textView(0);
        // The check runs after each row, so a piece can pass pieceBytes by one row. With
        // pieceBytes 4 and rows {"a":1} and {}, [{"a":1} is written, and ,{}] is left in out for
        // the caller.
        if (out.size() >= pieceBytes) {
            KALDEO_TRY(write(out));
            out.clear();
        }
    }
    out += ']';
    return {};
}

Result<bool> deleteStored(Database& db, const std::string& table, const std::string& key) {
    auto remove = KALDEO_TRY(db.prepare("DELETE FROM " + table + " WHERE cle = ?"));
    remove.bind(1, key);
    KALDEO_TRY(remove.run());
    // sqlite3_changes counts the rows changed by the connection's last statement, so false means
    // no row had that key.
    return sqlite3_changes(db.handle()) > 0;
}

}  // namespace kaldeo::host::store
