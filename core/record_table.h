#pragma once
// The records of one table, read from the store's JSON array text into a compact form: every text
// in one arena, every value 8 bytes, one row per record and one column per key seen. Reading a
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
    // One cell in 8 bytes: the kind, and a text's place in the arena, or a number. Whole numbers
    // that fit in 32 bits are held in the cell; other numbers in a list beside the cells.
    class Value {
    public:
        enum class Kind : std::uint8_t { Absent, Null, False, True, Number, Text, Raw };
        Kind kind() const { return static_cast<Kind>(tag_ >> kindShift); }

    private:
        friend class RecordTable;
        static constexpr unsigned kindShift = 29;
        static constexpr std::uint32_t numberAside = 1u << 28;
        static constexpr std::uint32_t maxLength = numberAside - 1;
        static Value of(Kind kind, std::uint32_t payload = 0, std::uint32_t low = 0) {
            Value value;
            value.payload_ = payload;
            value.tag_ = (static_cast<std::uint32_t>(kind) << kindShift) | low;
            return value;
        }
        std::uint32_t low() const { return tag_ & (numberAside | maxLength); }

        std::uint32_t payload_ = 0;  // Text, Raw: the offset in the arena; Number: the whole number's bits or its index aside
        std::uint32_t tag_ = 0;      // the kind in the top bits; Text, Raw: the length; Number: whether it is aside
    };

    // Reads a JSON array of objects; nullopt when the text is not one. Entries that are not
    // objects are skipped.
    static std::optional<RecordTable> parse(std::string_view json);

    std::size_t size() const { return rows_; }
    std::size_t columnCount() const { return keys_.size(); }
    const std::string& key(std::size_t column) const { return keys_[column]; }
    std::optional<std::size_t> column(std::string_view key) const;

    const Value& value(std::size_t row, std::size_t column) const { return cells_[row * keys_.size() + column]; }
    // Text: decoded UTF-8; Raw: a nested value's JSON text; "" for the other kinds.
    std::string_view text(const Value& value) const;
    // Number: its value; 0 for the other kinds.
    double number(const Value& value) const;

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
    Value textValue(Value::Kind kind, std::size_t offset, std::size_t length) const;
    Value numberValue(double number);

    std::vector<Value> cells_;  // rows_ × keys_.size(), row after row
    std::vector<double> numbersAside_;
    std::size_t rows_ = 0;
    std::string arena_;
};

}  // namespace kaldeo
