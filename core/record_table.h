#pragma once
// The records of one table, read from the store's JSON array text into a compact form: every text
// in one arena, every value 16 bytes, one row per record and one column per key seen. Reading a
// large table this way costs a fraction of building a JSON document per record, which matters in
// the browser, where each small allocation is expensive.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

class RecordTable {
public:
    struct Value {
        enum class Kind : std::uint8_t { Absent, Null, False, True, Number, Text, Raw };
        Kind kind = Kind::Absent;
        union {
            double number;
            struct {
                std::uint32_t offset;
                std::uint32_t length;
            } text;  // Text: decoded UTF-8; Raw: a nested value's JSON text
        };
        Value() : number(0) {}
    };

    // Reads a JSON array of objects; nullopt when the text is not one. Entries that are not
    // objects are skipped.
    static std::optional<RecordTable> parse(std::string_view json);

    std::size_t size() const { return rows_; }
    std::size_t columnCount() const { return keys_.size(); }
    const std::string& key(std::size_t column) const { return keys_[column]; }
    std::optional<std::size_t> column(std::string_view key) const;

    const Value& value(std::size_t row, std::size_t column) const { return cells_[row * keys_.size() + column]; }
    std::string_view text(const Value& value) const { return std::string_view(arena_).substr(value.text.offset, value.text.length); }

    // The record's value under `key` as text ("" when absent, null or not text).
    std::string_view textOf(std::size_t row, std::string_view key) const;
    std::optional<bool> booleanOf(std::size_t row, std::string_view key) const;

    // One record rebuilt as a JSON object, with the keys it had.
    Json record(std::size_t row) const;

    // Writes the one record of `single` over row `row`, or as a new last row when `row` is size():
    // its keys land in this table's columns, a key not seen before making a new column. False,
    // changing nothing, when the texts would outgrow the table.
    bool putRow(std::size_t row, const RecordTable& single);
    // Writes a number under `key` in row `row`, a key not seen before making a new column.
    void setNumber(std::size_t row, std::string_view key, double number);
    // Empties a row: every cell absent. The row keeps its place so that other rows keep theirs.
    void clearRow(std::size_t row);

private:
    std::vector<std::string> keys_;
    std::unordered_map<std::string, std::size_t> columns_;
    std::vector<Value> cells_;  // rows_ × keys_.size(), row after row
    std::size_t rows_ = 0;
    std::string arena_;
};

}  // namespace kaldeo
