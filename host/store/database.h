#pragma once
// A thin layer over one SQLite connection: prepared statements with bound values only (no SQL
// text is ever assembled from outside input), transactions that roll back unless committed, and
// errors as values.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"

namespace kaldeo::host::store {

class Statement {
public:
    // `lent` is the in-use flag of a statement kept by the database for reuse: such a statement is
    // reset and handed back on destruction instead of being finalised.
    Statement(sqlite3* db, sqlite3_stmt* statement, bool* lent = nullptr) : db_(db), statement_(statement), lent_(lent) {}
    Statement(Statement&& other) noexcept : db_(other.db_), statement_(other.statement_), lent_(other.lent_) {
        other.statement_ = nullptr;
    }
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bindNull(int index);
    // True while a row is available; false once done.
    Result<bool> step();
    // Runs a statement that returns no row.
    Result<void> run();
    std::string text(int column) const;
    // The column's text in place, valid until the next step.
    std::string_view textView(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    bool* lent_;
};

class Database {
public:
    // Opens (creating when absent) the database file with write-ahead logging and full
    // synchronisation: a transaction reported committed survives a crash or a power cut.
    static Result<std::unique_ptr<Database>> open(const std::filesystem::path& file);
    ~Database();

    // Statements are compiled once per SQL text and reused: compiling a write to a table with
    // several expression indexes costs more than running it. A text already in use (a nested
    // query) gets a statement of its own.
    Result<Statement> prepare(std::string_view sql);
    // One statement, compiled once like the others; for the statements every write repeats.
    Result<void> run(std::string_view sql);
    // A script of statements, compiled at each call.
    Result<void> exec(std::string_view sql);
    Error lastError(std::string_view context) const;
    sqlite3* handle() const { return db_; }

private:
    struct Kept {
        sqlite3_stmt* statement;
        std::unique_ptr<bool> lent;
    };
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    // SQL texts come from the code and known table names only, so the set stays small.
    std::unordered_map<std::string, Kept> kept_;
};

// A write transaction, taken with BEGIN IMMEDIATE so that it holds the write lock from its start;
// rolled back on destruction unless commit() succeeded.
class Transaction {
public:
    static Result<Transaction> begin(Database& db);
    Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    Result<void> commit();

private:
    explicit Transaction(Database& db) : db_(&db) {}
    Database* db_;  // null once committed or moved from
};

}  // namespace kaldeo::host::store
