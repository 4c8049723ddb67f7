#include "core/csv.h"

#include "core/byte_order_mark.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

bool runsAsFormula(std::string_view value) {
    if (value.empty()) return false;
    const char first = value.front();
    if (first == '=' || first == '+' || first == '@') return true;
    return first == '-' && (value.size() == 1 || value[1] < '0' || value[1] > '9');
}

// The records of a text, split at CR LF or LF outside double quotes.
std::vector<std::string_view> splitRecords(std::string_view text) {
    std::vector<std::string_view> records;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == '\n' && !quoted) {
            std::size_t end = i;
            if (end > start && text[end - 1] == '\r') --end;
            records.push_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    records.push_back(text.substr(start));
    return records;
}

CsvRecord readFields(std::string_view record, char separator) {
    CsvRecord fields;
    std::string field;
    bool quoted = false;
    const auto endField = [&] {
        fields.emplace_back(trimWhiteSpace(field));
        field.clear();
    };
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < record.size() && record[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            endField();
        } else {
            field += c;
        }
    }
    endField();
    return fields;
}

}  // namespace

std::string csvField(std::string_view value) {
    std::string text = runsAsFormula(value) ? "'" + std::string(value) : std::string(value);
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvText(const std::vector<CsvRecord>& records) {
    std::string text(utf8ByteOrderMark);
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r) text += "\r\n";
        for (std::size_t f = 0; f < records[r].size(); ++f) {
            if (f) text += ';';
            text += csvField(records[r][f]);
        }
    }
    return text;
}

std::vector<CsvRecord> readCsv(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : splitRecords(withoutByteOrderMark(text)))
        if (!trimWhiteSpace(line).empty()) lines.push_back(line);
    if (lines.empty()) return {};
    const char separator = lines.front().find(';') != std::string_view::npos ? ';' : ',';
    std::vector<CsvRecord> records;
    records.reserve(lines.size());
    for (std::string_view line : lines) records.push_back(readFields(line, separator));
    return records;
}

}  // namespace kaldeo
