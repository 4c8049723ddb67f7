#pragma once
// A second, independent connection to a database file, for looking at what the store wrote,
// tampering with it and injecting faults, without going through the store's own code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo::host {

class SqliteProbe {
public:
    explicit SqliteProbe(const std::filesystem::path& file) {
        if (sqlite3_open_v2(reinterpret_cast<const char*>(file.u8string().c_str()), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    SqliteProbe(const SqliteProbe&) = delete;
    ~SqliteProbe() { sqlite3_close(db_); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        sqlite3_free(message);
    }

    // Every row of the query as text, with `values` bound in order; NULL reads as "<null>".
    std::vector<std::vector<std::string>> rows(const std::string& sql, std::initializer_list<std::string_view> values = {}) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        int index = 1;
        for (std::string_view value : values)
            sqlite3_bind_text(statement, index++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.push_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))) : "<null>");
            }
            out.push_back(std::move(row));
        }
        if (status != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        return out;
    }

    std::string value(const std::string& sql, std::initializer_list<std::string_view> values = {}) {
        const auto found = rows(sql, values);
        return found.empty() || found[0].empty() ? std::string("<none>") : found[0][0];
    }

    // Every row of every table, in table-name then row order: two equal snapshots mean nothing
    // was written in between.
    std::string snapshot() {
        std::string out;
        for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            out += "## " + table[0] + "\n";
            for (const auto& row : rows("SELECT * FROM " + table[0] + " ORDER BY rowid")) {
                for (const std::string& cell : row) out += cell + "\t";
                out += "\n";
            }
        }
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace kaldeo::host
