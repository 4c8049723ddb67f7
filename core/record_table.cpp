/*
 * Turns a JSON array of flat objects into a grid of 8-byte cells, with one row per object and one
 * column per distinct key in first-seen order. The Reader walks the text once. As parse reads each
 * member, it holds the member aside as a column number and a value, and appends its string
 * straight into the arena, where RepeatedTexts folds repeats per column. Only at the end, once the
 * column count is known, does parse lay these cells into the grid. Accessors decode a cell from
 * the arena or from the list of numbers aside. putRow and setNumber widen every row when a new key
 * appears, keeping cells_ at rows_ times keys_.size() and every text offset within 32 bits.
 */
#include "core/record_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "core/text_fold.h"

namespace kaldeo {

namespace {

// A single-pass reader of the JSON grammar for arrays of flat objects.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Only the four JSON whitespace characters are skipped.
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
    }
    // Skips whitespace first and advances only on a match, so a failed consume leaves the position
    // for another try, as parse does with ']' before ','.
    bool consume(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Returns '\0' at the end of the text, which matches none of the characters the callers branch
    // on.
    char peek() {
        skipSpace();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    bool atEnd() {
        skipSpace();
        return pos_ == text_.size();
    }
    // Unlike consume, skips no whitespace; callers peek first, and peek does.
    bool matchWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // A string's decoded UTF-8 appended to `out`; the reader stands on the opening quote.
    bool readString(std::string& out) {
        if (!consume('"')) return false;
        while (pos_ < text_.size()) {
            const std::size_t run = pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && static_cast<unsigned char>(text_[pos_]) >= 0x20) ++pos_;
            out.append(text_.substr(run, pos_ - run));
            // Running out of text before the closing quote is a failure, and whatever was already
            // appended stays in out.
            if (pos_ >= text_.size()) return false;
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\' || pos_ >= text_.size()) return false;  // control characters must be escaped
            const char escaped = text_[pos_++];
            switch (escaped) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto unit = readHex4();
                    if (!unit) return false;
                    char32_t code = *unit;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (!matchWord("\\u")) return false;
                        const auto low = readHex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    // A JSON number. Integers and short decimals are converted exactly (digits below 2^53 scaled
    // by an exactly representable power of ten); anything longer goes through strtod, which rounds
    // correctly in every C library the code is built with (std::pow does not on Windows).
    std::optional<double> readNumber() {
        skipSpace();
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        // start is taken after the minus sign, so the strtod path reads only the magnitude and the
        // sign is applied at the end.
        const std::size_t start = pos_;
        std::uint64_t digits = 0;
        int digitCount = 0, exponent = 0;
        bool any = false;
        // Keeps at most 19 significant digits, so digits stays below 10^19 and fits in 64 bits;
        // leading zeros are not counted. A kept fraction digit lowers the exponent by one, a
        // dropped integer digit raises it by one, and a dropped fraction digit is ignored. For
        // 0.05, digits ends at 5 with exponent -2.
        const auto takeDigits = [&](bool fraction) {
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                any = true;
                if (digitCount < 19) {
                    digits = digits * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
                    if (digits != 0) ++digitCount;
                    if (fraction) --exponent;
                } else if (!fraction) {
                    ++exponent;
                }
                ++pos_;
            }
        };
        takeDigits(false);
        // Text with no digit before the point, such as a lone '-' or '.5', is not a number.
        if (!any) return std::nullopt;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            any = false;
            takeDigits(true);
            // A point must be followed by at least one digit.
            if (!any) return std::nullopt;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            int sign = 1, value = 0;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) sign = text_[pos_++] == '-' ? -1 : 1;
            bool expDigits = false;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                // Exponent digits stop accumulating once the value passes 10000, which keeps it
                // within int range; any exponent that large sends the number to strtod.
                if (value < 10000) value = value * 10 + (text_[pos_] - '0');
                ++pos_;
                expDigits = true;
            }
            if (!expDigits) return std::nullopt;
            exponent += sign * value;
        }
        static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double value;
        // Both operands are exact doubles here, so the single multiply or divide rounds once and
        // gives the correctly rounded result: 12.5 is held as 125 with exponent -1, giving 125 /
        // 10. A truncated number has 19 digits, so it is at least 10^18, above 2^53, and always
        // takes the strtod path.
        if (digits < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22)
            value = exponent >= 0 ? static_cast<double>(digits) * exactPowers[exponent] : static_cast<double>(digits) / exactPowers[-exponent];
        else
            value = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
        // An overflow such as 1e400 is refused rather than stored as infinity.
        if (!std::isfinite(value)) return std::nullopt;
        // Negating after the conversion keeps -0 distinct from 0.
        return negative ? -value : value;
    }

    // Skips any JSON value and returns its text.
    std::optional<std::string_view> skipValue() {
        skipSpace();
        const std::size_t start = pos_;
        int depth = 0;
        // Counts only nesting depth, and the loop runs until the depth is back at zero, so a
        // scalar takes one pass and a container ends at its closing bracket. A close with no open,
        // or a comma or colon outside any container, fails.
        do {
            skipSpace();
            if (pos_ >= text_.size()) return std::nullopt;
            const char c = text_[pos_];
            if (c == '{' || c == '[') {
                ++depth;
                ++pos_;
            } else if (c == '}' || c == ']') {
                if (--depth < 0) return std::nullopt;
                ++pos_;
            } else if (c == '"') {
                std::string ignored;
                if (!readString(ignored)) return std::nullopt;
            } else if (c == ',' || c == ':') {
                if (depth == 0) return std::nullopt;
                ++pos_;
            } else if (matchWord("true") || matchWord("false") || matchWord("null")) {
            } else if (!readNumber()) {
                return std::nullopt;
            }
        } while (depth > 0);
        // The returned text runs from the value's first character, after leading space, to just
        // past its end.
        return text_.substr(start, pos_ - start);
    }

private:
    // Reads exactly four hex digits in either case, advancing past each one; if fewer than four
    // characters are left, it fails.
    std::optional<char32_t> readHex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<char32_t>(c - 'A' + 10);
            else return std::nullopt;
        }
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A member held during parse with its column number, because the row width is not yet known.
struct Cell {
    std::uint32_t column;
    RecordTable::Value value;
};

// The short texts of one column already in the arena, so that a text many records repeat (a
// status, a payment mode, a client profile, a day) is held once. A column keeps up to a few
// thousand distinct texts: one of identifiers stops growing there and costs a lookup per record.
class RepeatedTexts {
public:
    // Where the text just read at `offset` (up to the arena's end) is held: an earlier copy's
    // place, the arena giving the new copy back, or `offset` itself.
    std::size_t place(std::string& arena, std::size_t offset) {
        // The new text is everything from offset to the arena's end, just appended by readString.
        // For example, a second "payé" read at offset 120, with an earlier copy at 40, cuts the
        // arena back to 120 and returns 40.
        const std::string_view text = std::string_view(arena).substr(offset);
        // Empty texts and texts over 64 bytes are neither looked up nor remembered.
        if (text.empty() || text.size() > maxLength) return offset;
        if (const auto found = offsets_.find(text); found != offsets_.end()) {
            arena.resize(offset);
            return found->second;
        }
        // Once 4096 texts are remembered, a known text is still found, but new ones are no longer
        // added.
        if (offsets_.size() < maxDistinct) offsets_.emplace(std::string(text), offset);
        return offset;
    }

private:
    static constexpr std::size_t maxLength = 64;
    static constexpr std::size_t maxDistinct = 4096;
    // Transparent hashing lets find take the string_view without building a std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> offsets_;
};

}  // namespace

std::optional<RecordTable> RecordTable::parse(std::string_view json) {
    RecordTable table;
    Reader reader(json);
    if (!reader.consume('[')) return std::nullopt;
    std::vector<Cell> cells;  // every record's cells, row after row
    std::vector<RepeatedTexts> repeated;  // by column
    std::vector<std::size_t> rowEnds;
    std::string key;
    bool first = true;
    while (!reader.consume(']')) {
        // Entries must be separated by commas; a trailing comma fails because skipValue refuses
        // the ']' that follows it.
        if (!first && !reader.consume(',')) return std::nullopt;
        first = false;
        // Entries that are not objects are skipped and make no row.
        if (reader.peek() != '{') {
            if (!reader.skipValue()) return std::nullopt;
            continue;
        }
        reader.consume('{');
        bool firstMember = true;
        while (!reader.consume('}')) {
            if (!firstMember && !reader.consume(',')) return std::nullopt;
            firstMember = false;
            key.clear();
            // Keys must be strings; a new key gets the next column number, in first-seen order
            // across all records.
            if (reader.peek() != '"' || !reader.readString(key) || !reader.consume(':')) return std::nullopt;
            auto found = table.columns_.find(key);
            if (found == table.columns_.end()) {
                found = table.columns_.emplace(key, table.keys_.size()).first;
                table.keys_.push_back(key);
            }
            Cell cell{static_cast<std::uint32_t>(found->second), {}};
            Value& value = cell.value;
            const char next = reader.peek();
            if (next == '"') {
                // The string is decoded straight into the arena, so its length is known only
                // afterwards.
                const std::size_t offset = table.arena_.size();
                if (!reader.readString(table.arena_)) return std::nullopt;
                const std::size_t length = table.arena_.size() - offset;
                // A length must fit in the 28 bits the tag keeps below the aside flag.
                if (length > Value::maxLength) return std::nullopt;
                // Per-column repeat tracking grows only as columns appear.
                if (cell.column >= repeated.size()) repeated.resize(cell.column + 1);
                value = table.textValue(Value::Kind::Text, repeated[cell.column].place(table.arena_, offset), length);
            } else if (next == 't' || next == 'f' || next == 'n') {
                if (reader.matchWord("true")) value = Value::of(Value::Kind::True);
                else if (reader.matchWord("false")) value = Value::of(Value::Kind::False);
                else if (reader.matchWord("null")) value = Value::of(Value::Kind::Null);
                else return std::nullopt;
            } else if (next == '{' || next == '[') {
                // Nested values are kept as their JSON text, copied from the input as Raw and not
                // folded; the offset is taken before the append because that is where the text
                // will start.
                const auto raw = reader.skipValue();
                if (!raw || raw->size() > Value::maxLength) return std::nullopt;
                value = table.textValue(Value::Kind::Raw, table.arena_.size(), raw->size());
                table.arena_.append(*raw);
            } else {
                const auto number = reader.readNumber();
                if (!number) return std::nullopt;
                value = table.numberValue(*number);
            }
            // A key repeated within one record holds two cells, and the later one wins when the
            // grid is filled below.
            cells.push_back(cell);
        }
        // rowEnds marks where each record's cells end in the list of held cells.
        rowEnds.push_back(cells.size());
    }
    // Anything but whitespace after the closing bracket fails, and the arena must fit the 32-bit
    // offsets the cells hold.
    if (!reader.atEnd() || table.arena_.size() > UINT32_MAX) return std::nullopt;

    table.arena_.shrink_to_fit();  // repeated texts were given back, and the growth left room
    table.numbersAside_.shrink_to_fit();
    table.rows_ = rowEnds.size();
    // Every cell starts as the zero Value, which is Absent, so keys a record lacks read as absent.
    // For example, {"a":1} then {"b":"x"} gives keys a and b, row 0 as [1, absent] and row 1 as
    // [absent, "x"].
    table.cells_.assign(table.rows_ * table.keys_.size(), Value{});
    std::size_t start = 0;
    for (std::size_t row = 0; row < rowEnds.size(); ++row) {
        for (std::size_t i = start; i < rowEnds[row]; ++i) table.cells_[row * table.keys_.size() + cells[i].column] = cells[i].value;
        start = rowEnds[row];
    }
    return table;
}

// Narrows both values to 32 bits; callers keep them in range through the length check and the
// arena limits in parse and putRow.
RecordTable::Value RecordTable::textValue(Value::Kind kind, std::size_t offset, std::size_t length) const {
    return Value::of(kind, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length));
}

RecordTable::Value RecordTable::numberValue(double number) {
    // Whole numbers within int32 range go in the cell, except -0, which an int32 cannot hold. It
    // goes aside along with fractions, larger values and NaN, whose comparisons are all false. For
    // example, -3 is held as the bits 0xFFFFFFFD and 2.5 as an index into numbersAside_.
    const bool whole = number >= INT32_MIN && number <= INT32_MAX && std::trunc(number) == number && !(number == 0 && std::signbit(number));
    if (whole) return Value::of(Value::Kind::Number, static_cast<std::uint32_t>(static_cast<std::int32_t>(number)));
    numbersAside_.push_back(number);
    return Value::of(Value::Kind::Number, static_cast<std::uint32_t>(numbersAside_.size() - 1), Value::numberAside);
}

std::string_view RecordTable::text(const Value& value) const {
    const Value::Kind kind = value.kind();
    if (kind != Value::Kind::Text && kind != Value::Kind::Raw) return {};
    // For Text and Raw, low() is the length alone, because a length never reaches the aside bit.
    return std::string_view(arena_).substr(value.payload_, value.low());
}

double RecordTable::number(const Value& value) const {
    if (value.kind() != Value::Kind::Number) return 0;
    // A number aside uses the payload as an index; any other number reinterprets the payload as a
    // signed 32-bit value.
    if (value.low() & Value::numberAside) return numbersAside_[value.payload_];
    return static_cast<std::int32_t>(value.payload_);
}

std::optional<std::size_t> RecordTable::column(std::string_view key) const {
    // columns_ has no transparent lookup, so each call copies the key into a std::string.
    const auto found = columns_.find(std::string(key));
    if (found == columns_.end()) return std::nullopt;
    return found->second;
}

std::string_view RecordTable::textOf(std::size_t row, std::string_view key) const {
    const auto index = column(key);
    if (!index) return {};
    const Value& cell = value(row, *index);
    // A Raw cell gives "" here, whereas text() returns its JSON.
    return cell.kind() == Value::Kind::Text ? text(cell) : std::string_view();
}

std::optional<bool> RecordTable::booleanOf(std::size_t row, std::string_view key) const {
    const auto index = column(key);
    // nullopt when the key is unknown or the cell is neither true nor false.
    if (!index) return std::nullopt;
    const Value::Kind kind = value(row, *index).kind();
    if (kind == Value::Kind::True) return true;
    if (kind == Value::Kind::False) return false;
    return std::nullopt;
}

Json RecordTable::record(std::size_t row) const {
    Json out = Json::object();
    // Absent cells are left out, so the object has only the keys this row held.
    for (std::size_t column = 0; column < keys_.size(); ++column) {
        const Value& cell = value(row, column);
        switch (cell.kind()) {
            case Value::Kind::Absent: break;
            case Value::Kind::Null: out[keys_[column]] = nullptr; break;
            case Value::Kind::False: out[keys_[column]] = false; break;
            case Value::Kind::True: out[keys_[column]] = true; break;
            case Value::Kind::Number: {
                const double number = this->number(cell);
                // Whole numbers below 9e15, which is under 2^53, convert exactly and are written
                // as integers, so 3.0 comes back as 3 and 2.5 as a double.
                if (std::floor(number) == number && std::fabs(number) < 9.0e15) out[keys_[column]] = static_cast<std::int64_t>(number);
                else out[keys_[column]] = number;
                break;
            }
            case Value::Kind::Text: out[keys_[column]] = std::string(text(cell)); break;
            // Raw text is parsed back into a value; if parsing fails, a default Json is written.
            case Value::Kind::Raw: out[keys_[column]] = parseJson(text(cell)).value_or(Json()); break;
        }
    }
    return out;
}

bool RecordTable::putRow(std::size_t row, const RecordTable& single) {
    // Every check comes before any change, so a false result leaves the table as it was.
    if (single.rows_ != 1 || row > rows_ || arena_.size() + single.arena_.size() > UINT32_MAX) return false;
    const std::size_t width = keys_.size();
    // Keys new to this table are appended as columns.
    for (const std::string& key : single.keys_)
        if (columns_.emplace(key, keys_.size()).second) keys_.push_back(key);
    // A wider row moves every row: each old row is copied into the start of its wider slot, with
    // new columns left absent, and one more row is added when appending.
    if (keys_.size() != width) {
        std::vector<Value> wider((rows_ + (row == rows_ ? 1 : 0)) * keys_.size());
        for (std::size_t r = 0; r < rows_; ++r)
            std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r * width), width, wider.begin() + static_cast<std::ptrdiff_t>(r * keys_.size()));
        cells_ = std::move(wider);
    } else if (row == rows_) {
        cells_.resize((rows_ + 1) * width);
    }
    if (row == rows_) ++rows_;
    // Clearing first makes the keys the new record lacks absent instead of keeping their old
    // values.
    clearRow(row);
    const std::size_t base = arena_.size();
    // The single table's whole arena is appended, so its text offsets shift by base.
    arena_ += single.arena_;
    for (std::size_t column = 0; column < single.keys_.size(); ++column) {
        Value value = single.value(0, column);
        const Value::Kind kind = value.kind();
        // Text offsets shift by base; numbers are read from single and encoded again, because its
        // aside indices point into its own list. Other kinds are copied as they are.
        if (kind == Value::Kind::Text || kind == Value::Kind::Raw) value = textValue(kind, base + value.payload_, value.low());
        else if (kind == Value::Kind::Number) value = numberValue(single.number(value));
        // Columns are found by key, because single's column order can differ from this table's.
        cells_[row * keys_.size() + columns_.at(single.keys_[column])] = value;
    }
    return true;
}

// row must already exist; this method grows only the width, never the row count.
void RecordTable::setNumber(std::size_t row, std::string_view key, double number) {
    const std::size_t width = keys_.size();
    // emplace finds an existing column, or claims the next column number for a new key.
    const auto [found, added] = columns_.emplace(std::string(key), width);
    if (added) {
        keys_.emplace_back(key);
        // The same widening as in putRow, without an extra row.
        std::vector<Value> wider(rows_ * keys_.size());
        for (std::size_t r = 0; r < rows_; ++r)
            std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r * width), width, wider.begin() + static_cast<std::ptrdiff_t>(r * keys_.size()));
        cells_ = std::move(wider);
    }
    cells_[row * keys_.size() + found->second] = numberValue(number);
}

void RecordTable::clearRow(std::size_t row) {
    // row must be below size(); the cells stay in place and only their values become absent.
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(row * keys_.size()), keys_.size(), Value{});
}

}  // namespace kaldeo
