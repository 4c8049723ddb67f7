/*
 * Wraps one SQLite connection. Database opens the connection and keeps one compiled statement per
 * SQL text for reuse. Each Statement it hands out either owns its handle or borrows a kept one
 * that is flagged as lent. Transaction runs BEGIN IMMEDIATE and switches the page cache to the
 * large write size while it is open, then restores the small size on commit or rollback. Failures
 * come back as Error values that carry a French message for the user and an SQLite detail.
 */
#include "host/store/database.h"

namespace kaldeo::host::store {

namespace {
constexpr const char* storeFailure = "Erreur de la base de données locale.";
}

// A borrowed statement is reset and its bindings are cleared, so the next prepare of the same text
// gets it clean; only then is its lent flag dropped. An owned statement is finalised. A moved-from
// Statement has a null handle and does nothing.
Statement::~Statement() {
    if (!statement_) return;
    if (!lent_) {
        sqlite3_finalize(statement_);
        return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *lent_ = false;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string may end before the
    // statement is stepped.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

Result<bool> Statement::step() {
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW) return true;
    // Any status other than a row or done becomes an Error carrying sqlite3_errmsg. This covers
    // busy after the timeout, constraint failures and I/O errors.
    if (status != SQLITE_DONE) return makeError(storeFailure, std::string("sqlite3_step: ") + sqlite3_errmsg(db_));
    return false;
}

Result<void> Statement::run() {
    // Steps until the statement is done and discards any rows it returns.
    while (KALDEO_TRY(step())) {
    }
    return {};
}

std::string Statement::text(int column) const {
    // A NULL column gives a null pointer, which is read as an empty string. The byte count is used
    // as the length, so embedded zero bytes are kept.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string_view Statement::textView(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string_view();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

namespace {

// The page cache between writes: SQLite's usual 2 MiB. Reads go through the operating system's
// file cache, and a scan of a large table would otherwise leave its pages held for good.
constexpr std::string_view readingCache = "PRAGMA cache_size=-2000";
// While a write transaction runs, 64 MiB: a whole file's records (a CSV import, a restore) fit in
// it until the transaction commits, instead of being spilled to the log page by page. Setting the
// small size again frees what the write held.
constexpr std::string_view writingCache = "PRAGMA cache_size=-65536";

}  // namespace

Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    // FULLMUTEX serialises use of the connection across threads. The path is passed to SQLite as
    // UTF-8 bytes.
    const int status = sqlite3_open_v2(reinterpret_cast<const char*>(file.u8string().c_str()), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (status != SQLITE_OK) {
        // SQLite may return a handle even when opening fails. That handle carries the message and
        // must be closed. When there is no handle, the status code supplies the text.
        Error error = makeError("Impossible d'ouvrir la base de données locale : " + file.string(),
                                handle ? sqlite3_errmsg(handle) : sqlite3_errstr(status));
        sqlite3_close(handle);
        return error;
    }
    std::unique_ptr<Database> db(new Database(handle));
    // A statement waits up to 5000 ms for another connection's lock before it reports busy.
    sqlite3_busy_timeout(handle, 5000);
    KALDEO_TRY(db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"));
    KALDEO_TRY(db->run(readingCache));
    return db;
}

Database::~Database() {
    // Kept statements are finalised before the connection is closed.
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.statement);
    sqlite3_close(db_);
}

Result<Statement> Database::prepare(std::string_view sql) {
    const auto found = kept_.find(std::string(sql));
    // A kept statement that is not lent is reused: it is flagged as lent and borrowed by the
    // Statement.
    if (found != kept_.end() && !*found->second.lent) {
        *found->second.lent = true;
        return Statement(db_, found->second.statement, found->second.lent.get());
    }
    sqlite3_stmt* statement = nullptr;
    // Only the first compile of a text is marked persistent and kept. A second compile, made
    // because the kept statement is lent, belongs to its Statement and is finalised when that
    // Statement ends.
    const unsigned flags = found == kept_.end() ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &statement, nullptr) != SQLITE_OK)
        return lastError("prepare");
    if (found != kept_.end()) return Statement(db_, statement);
    Kept& kept = kept_[std::string(sql)] = Kept{statement, std::make_unique<bool>(true)};
    return Statement(db_, statement, kept.lent.get());
}

Result<void> Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        Error error = makeError(storeFailure, std::string("exec: ") + (message ? message : "?"));
        sqlite3_free(message);
        return error;
    }
    return {};
}

Error Database::lastError(std::string_view context) const {
    return makeError(storeFailure, std::string(context) + ": " + sqlite3_errmsg(db_));
}

Result<void> Database::run(std::string_view sql) {
    auto statement = KALDEO_TRY(prepare(sql));
    return statement.run();
}

Result<Transaction> Transaction::begin(Database& db) {
    // The cache grows before BEGIN. If BEGIN fails, for example busy after the timeout, the size
    // is set back so that no large cache remains without a transaction.
    KALDEO_TRY(db.run(writingCache));
    if (auto begun = db.run("BEGIN IMMEDIATE"); !begun.ok()) {
        (void)db.run(readingCache);
        return begun.error();
    }
    return Transaction(db);
}

Transaction::~Transaction() {
    // A committed or moved-from transaction has a null db_ and does nothing here. Otherwise the
    // write is rolled back and the cache is shrunk again.
    if (!db_) return;
    (void)db_->run("ROLLBACK");  // nothing more can be done when even the rollback fails
    (void)db_->run(readingCache);
}

Result<void> Transaction::commit() {
    if (!db_) return makeError(storeFailure, "no open transaction");
    // If COMMIT fails, db_ stays set, so the destructor still rolls back and restores the cache
    // size.
    KALDEO_TRY(db_->run("COMMIT"));
    (void)db_->run(readingCache);  // the write is committed whatever the cache's size
    db_ = nullptr;
    return {};
}

}  // namespace kaldeo::host::store
