#include "core/record_table.h"

#include <cmath>

#include "core/json_scanner.h"

namespace kaldeo {

namespace {

struct Cell {
    std::uint32_t column;
    RecordTable::Value value;
};

}  // namespace

std::optional<RecordTable> RecordTable::parse(std::string_view json) {
    RecordTable table;
    JsonScanner reader(json);
    if (!reader.consume('[')) return std::nullopt;
    std::vector<Cell> cells;  // every record's cells, row after row
    std::vector<std::size_t> rowEnds;
    std::string key;
    bool first = true;
    while (!reader.consume(']')) {
        if (!first && !reader.consume(',')) return std::nullopt;
        first = false;
        if (!reader.consume('{')) {
            if (!reader.validValueText()) return std::nullopt;
            continue;
        }
        bool firstMember = true;
        while (!reader.consume('}')) {
            if (!firstMember && !reader.consume(',')) return std::nullopt;
            firstMember = false;
            key.clear();
            if (!reader.appendString(key) || !reader.consume(':')) return std::nullopt;
            auto found = table.columns_.find(key);
            if (found == table.columns_.end()) {
                found = table.columns_.emplace(key, table.keys_.size()).first;
                table.keys_.push_back(key);
            }
            Cell cell{static_cast<std::uint32_t>(found->second), {}};
            Value& value = cell.value;
            const char next = reader.nextChar();
            if (next == '"') {
                const std::size_t offset = table.arena_.size();
                if (!reader.appendString(table.arena_)) return std::nullopt;
                value.kind = Value::Kind::Text;
                value.text = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(table.arena_.size() - offset)};
            } else if (next == 't' || next == 'f' || next == 'n') {
                if (reader.literal("true")) value.kind = Value::Kind::True;
                else if (reader.literal("false")) value.kind = Value::Kind::False;
                else if (reader.literal("null")) value.kind = Value::Kind::Null;
                else return std::nullopt;
            } else if (next == '{' || next == '[') {
                const auto raw = reader.validValueText();
                if (!raw) return std::nullopt;
                value.kind = Value::Kind::Raw;
                value.text = {static_cast<std::uint32_t>(table.arena_.size()), static_cast<std::uint32_t>(raw->size())};
                table.arena_.append(*raw);
            } else {
                const auto number = reader.number();
                if (!number) return std::nullopt;
                value.kind = Value::Kind::Number;
                value.number = *number;
            }
            cells.push_back(cell);
        }
        rowEnds.push_back(cells.size());
    }
    if (!reader.atEnd() || table.arena_.size() > UINT32_MAX) return std::nullopt;

    table.rows_ = rowEnds.size();
    table.cells_.assign(table.rows_ * table.keys_.size(), Value{});
    std::size_t start = 0;
    for (std::size_t row = 0; row < rowEnds.size(); ++row) {
        for (std::size_t i = start; i < rowEnds[row]; ++i) table.cells_[row * table.keys_.size() + cells[i].column] = cells[i].value;
        start = rowEnds[row];
    }
    return table;
}

std::optional<std::size_t> RecordTable::column(std::string_view key) const {
    const auto found = columns_.find(std::string(key));
    if (found == columns_.end()) return std::nullopt;
    return found->second;
}

std::string_view RecordTable::textOf(std::size_t row, std::string_view key) const {
    const auto index = column(key);
    if (!index) return {};
    const Value& cell = value(row, *index);
    return cell.kind == Value::Kind::Text ? text(cell) : std::string_view();
}

std::optional<bool> RecordTable::booleanOf(std::size_t row, std::string_view key) const {
    const auto index = column(key);
    if (!index) return std::nullopt;
    const Value::Kind kind = value(row, *index).kind;
    if (kind == Value::Kind::True) return true;
    if (kind == Value::Kind::False) return false;
    return std::nullopt;
}

Json RecordTable::record(std::size_t row) const {
    Json out = Json::object();
    for (std::size_t column = 0; column < keys_.size(); ++column) {
        const Value& cell = value(row, column);
        switch (cell.kind) {
            case Value::Kind::Absent: break;
            case Value::Kind::Null: out[keys_[column]] = nullptr; break;
            case Value::Kind::False: out[keys_[column]] = false; break;
            case Value::Kind::True: out[keys_[column]] = true; break;
            case Value::Kind::Number: {
                const double number = cell.number;
                if (std::floor(number) == number && std::fabs(number) < 9.0e15) out[keys_[column]] = static_cast<std::int64_t>(number);
                else out[keys_[column]] = number;
                break;
            }
            case Value::Kind::Text: out[keys_[column]] = std::string(text(cell)); break;
            case Value::Kind::Raw: out[keys_[column]] = parseJson(text(cell)).value_or(Json()); break;
        }
    }
    return out;
}

}  // namespace kaldeo
