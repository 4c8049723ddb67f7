#include "core/csv.h"

#include "core/byte_order_mark.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole value a spreadsheet reads as a plain number: an optional sign, digits, and at most one
// decimal point or comma followed by digits ("-1500", "+7", "-12.5", "10,5").
bool isPlainNumber(std::string_view value) {
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) value.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < value.size() && isDigit(value[digits])) ++digits;
    if (digits == 0) return false;
    if (digits == value.size()) return true;
    if (value[digits] != '.' && value[digits] != ',') return false;
    const std::string_view fraction = value.substr(digits + 1);
    return !fraction.empty() && fraction.find_first_not_of("0123456789") == std::string_view::npos;
}

// True when the value, once its leading apostrophes are set aside, starts the way a spreadsheet
// evaluates and is not a plain number. Counting the apostrophes in keeps the guard reversible: a
// value that already starts with an apostrophe before a formula gets one more, so that reading
// removes exactly the one writing added. White space alone is left bare: reading trims it away.
bool needsGuard(std::string_view value) {
    const std::size_t start = value.find_first_not_of('\'');
    if (start == std::string_view::npos) return false;
    const std::string_view rest = value.substr(start);
    return std::string_view("=+-@\t\r").find(rest.front()) != std::string_view::npos && !isPlainNumber(rest) &&
           !trimWhiteSpace(rest).empty();
}

// The records of a text, split at CR LF or LF outside double quotes. A quote still open at the end
// of the text is refused with the line, counted from 1, where it opened.
Result<std::vector<std::string_view>> splitRecords(std::string_view text) {
    std::vector<std::string_view> records;
    bool quoted = false;
    std::size_t line = 1;
    std::size_t openedOnLine = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
            if (quoted) openedOnLine = line;
        } else if (text[i] == '\n') {
            ++line;
            if (quoted) continue;
            std::size_t end = i;
            if (end > start && text[end - 1] == '\r') --end;
            records.push_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    if (quoted)
        return makeError("Import refusé : le guillemet ouvert à la ligne " + std::to_string(openedOnLine) +
                             " du fichier CSV n'est jamais refermé. Aucune ligne n'a été importée.",
                         "unclosed double quote opened on line " + std::to_string(openedOnLine));
    records.push_back(text.substr(start));
    return records;
}

CsvRecord readFields(std::string_view record, char separator) {
    CsvRecord fields;
    std::string field;
    bool quoted = false;
    const auto endField = [&] {
        fields.emplace_back(withoutFormulaGuard(trimWhiteSpace(field)));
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

std::string_view withoutFormulaGuard(std::string_view field) {
    if (field.size() > 1 && field.front() == '\'' && needsGuard(field.substr(1))) field.remove_prefix(1);
    return field;
}

std::string csvField(std::string_view value) {
    std::string text = needsGuard(value) ? "'" + std::string(value) : std::string(value);
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void appendCsvRecord(std::string& out, const CsvRecord& record, bool first) {
    out += first ? utf8ByteOrderMark : std::string_view("\r\n");
    for (std::size_t f = 0; f < record.size(); ++f) {
        if (f) out += ';';
        out += csvField(record[f]);
    }
}

std::string csvText(const std::vector<CsvRecord>& records) {
    if (records.empty()) return std::string(utf8ByteOrderMark);
    std::string text;
    for (std::size_t r = 0; r < records.size(); ++r) appendCsvRecord(text, records[r], r == 0);
    return text;
}

Result<std::vector<CsvRecord>> readCsv(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : KALDEO_TRY(splitRecords(withoutByteOrderMark(text))))
        if (!trimWhiteSpace(line).empty()) lines.push_back(line);
    if (lines.empty()) return std::vector<CsvRecord>{};
    const char separator = lines.front().find(';') != std::string_view::npos ? ';' : ',';
    std::vector<CsvRecord> records;
    records.reserve(lines.size());
    for (std::string_view line : lines) records.push_back(readFields(line, separator));
    return records;
}

}  // namespace kaldeo
