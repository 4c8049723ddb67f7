#include "core/record_list.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <cstdlib>
#include <initializer_list>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "core/catalogue/module_catalogue.h"
#include "core/french_collation.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

using Kind = RecordTable::Value::Kind;

// A number as JavaScript's String writes it: the shortest digits that read back as the number,
// positional from 1e-6 up to 1e21, with an exponent outside that range (1e+21, 1.5e-7).
void appendNumberText(std::string& out, double value) {
    if (value == 0) {
        out += '0';
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(written - buffer));  // d[.ddd]e±xx
    const std::size_t e = text.find('e');
    char digits[24];
    std::size_t count = 0;
    for (char c : text.substr(0, e))
        if (c != '.') digits[count++] = c;
    const std::string_view exponentText = text.substr(e + 1);
    int exponent = 0;
    std::from_chars(exponentText.data() + (exponentText.front() == '+'), exponentText.data() + exponentText.size(), exponent);

    const std::string_view all(digits, count);
    const int k = static_cast<int>(count);
    const int n = exponent + 1;  // position of the decimal point after the first digit
    if (k <= n && n <= 21) {
        out += all;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += all.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += all.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += all;
    } else {
        out += all.front();
        if (k > 1) {
            out += '.';
            out += all.substr(1);
        }
        out += n - 1 >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(n - 1));
    }
}

}  // namespace

void appendJsonText(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: out += value.get_ref<const std::string&>(); break;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: appendNumberText(out, value.get<double>()); break;
        case Json::value_t::array: {
            bool first = true;
            for (const Json& item : value) {
                if (!first) out += ',';
                first = false;
                appendJsonText(out, item);
            }
            break;
        }
        case Json::value_t::object: out += "[object Object]"; break;
        default: break;
    }
}

void appendValueText(std::string& out, const RecordTable& table, const RecordTable::Value& value) {
    switch (value.kind()) {
        case Kind::Text: out += table.text(value); break;
        case Kind::Number: appendNumberText(out, table.number(value)); break;
        case Kind::True: out += "true"; break;
        case Kind::False: out += "false"; break;
        case Kind::Raw:
            if (const auto parsed = parseJson(table.text(value))) appendJsonText(out, *parsed);
            break;
        case Kind::Absent:
        case Kind::Null: break;
    }
}

namespace {

// A value's text, straight from the table when it is text, otherwise written into `scratch`.
std::string_view valueText(const RecordTable& table, const RecordTable::Value& value, std::string& scratch) {
    if (value.kind() == Kind::Text) return table.text(value);
    scratch.clear();
    appendValueText(scratch, table, value);
    return scratch;
}

// Appends `text` with its accents removed and its letters lowered. Both steps change one
// character at a time and leave ASCII as it is but for the capitals, so runs of ASCII are lowered
// in place and only the other runs go through stripDiacritics and toLowerCase: most record text
// is ASCII, and this is several times faster than folding it all.
void appendFolded(std::string& out, std::string_view text) {
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t asciiStart = pos;
        while (pos < text.size() && isAscii(text[pos])) ++pos;
        const std::size_t at = out.size();
        out.append(text.substr(asciiStart, pos - asciiStart));
        for (std::size_t i = at; i < out.size(); ++i)
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        const std::size_t otherStart = pos;
        while (pos < text.size() && !isAscii(text[pos])) ++pos;
        if (pos > otherStart) out += toLowerCase(stripDiacritics(text.substr(otherStart, pos - otherStart)));
    }
}

// "28/11/2026" gives "2026-11-28": the parts between slashes in reverse order, joined by hyphens.
void appendDateKey(std::string& out, std::string_view text) {
    std::size_t end = text.size();
    for (;;) {
        const std::size_t slash = end == 0 ? std::string_view::npos : text.rfind('/', end - 1);
        const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        out += text.substr(begin, end - begin);
        if (slash == std::string_view::npos) return;
        out += '-';
        end = slash;
    }
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

bool isBlank(std::string_view text) { return trimWhiteSpace(text).empty(); }

constexpr std::string_view kLabelKeys[] = {"numero_evenement", "numero_contrat", "immatriculation", "nom_complet",
                                           "designation",      "libelle",        "numero_dossier",  "code_client",
                                           "code_produit",     "reference_article", "numero"};

// Keys naming a record's number, reference or code, in the order they are preferred: a sale's
// invoice number before the code of the title it sells, whatever the stored key order.
constexpr std::string_view kIdentifyingPrefixes[] = {"numero", "reference", "code"};

// The label rule over any record: `text(key)` gives a value's text ("" when absent or null),
// `keys()` the record's keys in its order. The id comes last: every stored record has one, and a
// number or code says more to a person than a generated identifier.
template <class Record>
std::string displayLabel(const Record& record) {
    for (std::string_view key : kLabelKeys)
        if (std::string text = record.text(key); !isBlank(text)) return text;
    for (std::string_view prefix : kIdentifyingPrefixes)
        for (std::string_view key : record.keys())
            if (key.starts_with(prefix))
                if (std::string text = record.text(key); !isBlank(text)) return text;
    return record.text("id");
}

class JsonRecord {
public:
    explicit JsonRecord(const Json& record) : record_(record) {}
    std::string text(std::string_view key) const {
        std::string out;
        if (const Json* value = member(record_, key)) appendJsonText(out, *value);
        return out;
    }
    std::vector<std::string_view> keys() const {
        std::vector<std::string_view> keys;
        if (record_.is_object())
            for (const auto& item : record_.items()) keys.push_back(item.key());
        return keys;
    }

private:
    const Json& record_;
};

class TableRecord {
public:
    TableRecord(const RecordTable& table, std::size_t row) : table_(table), row_(row) {}
    std::string text(std::string_view key) const {
        std::string out;
        if (const auto column = table_.column(key)) appendValueText(out, table_, table_.value(row_, *column));
        return out;
    }
    std::vector<std::string_view> keys() const {
        std::vector<std::string_view> keys;
        for (std::size_t column = 0; column < table_.columnCount(); ++column)
            if (table_.value(row_, column).kind() != Kind::Absent) keys.push_back(table_.key(column));
        return keys;
    }

private:
    const RecordTable& table_;
    std::size_t row_;
};

}  // namespace

std::string foldForSearch(std::string_view text) {
    std::string folded;
    appendFolded(folded, text);
    return std::string(trimWhiteSpace(folded));  // after folding: a mark dropped may uncover white space
}

void SearchIndex::appendRow(const RecordTable& table, std::size_t row, std::string& scratch) {
    const std::size_t begin = text_.size();
    bool first = true;
    for (std::size_t column = 0; column < table.columnCount(); ++column) {
        const RecordTable::Value& value = table.value(row, column);
        if (value.kind() == Kind::Absent) continue;
        if (!first) text_ += ' ';
        first = false;
        appendFolded(text_, valueText(table, value, scratch));
    }
    if (row == spans_.size()) spans_.push_back({begin, text_.size()});
    else spans_[row] = {begin, text_.size()};
}

SearchIndex SearchIndex::build(const RecordTable& table) {
    SearchIndex index;
    index.spans_.reserve(table.size());
    std::string scratch;
    for (std::size_t row = 0; row < table.size(); ++row) index.appendRow(table, row, scratch);
    index.text_.shrink_to_fit();
    return index;
}

bool SearchIndex::matches(std::size_t row, std::string_view foldedNeedle) const {
    if (foldedNeedle.empty()) return true;
    const Span span = spans_[row];
    return std::string_view(text_).substr(span.begin, span.end - span.begin).find(foldedNeedle) != std::string_view::npos;
}

void SearchIndex::update(const RecordTable& table, std::size_t row) {
    std::string scratch;
    appendRow(table, row, scratch);
}

std::vector<std::size_t> filterRows(const ModuleDefinition& module, const RecordTable& table, const SearchIndex& index,
                                    const std::vector<std::size_t>& candidates, const ListQuery& query) {
    const FieldDefinition* statusField = module.statusField();
    const bool byStatus = statusField && query.statut;
    const auto statusColumn = byStatus ? table.column(statusField->cle) : std::nullopt;
    const std::string needle = foldForSearch(query.recherche);
    const auto ticketColumn = query.ticket.empty() ? std::nullopt : table.column(ticketField);
    const auto textAt = [&](std::size_t row, std::optional<std::size_t> column) {
        const RecordTable::Value* value = column ? &table.value(row, *column) : nullptr;
        return value && value->kind() == Kind::Text ? table.text(*value) : std::string_view();
    };

    // Many candidates are searched in the table's order, where their texts lie one after the other,
    // and then kept in the candidates' order.
    std::vector<bool> found;
    if (!needle.empty() && candidates.size() > table.size() / 4) {
        found.resize(table.size());
        for (std::size_t row = 0; row < table.size(); ++row) found[row] = index.matches(row, needle);
    }
    std::vector<std::size_t> kept;
    kept.reserve(candidates.size());
    for (std::size_t row : candidates) {
        if (byStatus && textAt(row, statusColumn) != *query.statut) continue;
        if (!query.ticket.empty() && textAt(row, ticketColumn) != query.ticket) continue;
        if (found.empty() ? index.matches(row, needle) : found[row]) kept.push_back(row);
    }
    return kept;
}

namespace {

// Ranks from a strict weak order over the rows: sorted once, equal neighbours share a rank.
template <class Less>
std::vector<std::uint32_t> ranksFrom(std::size_t count, Less less) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), less);
    std::vector<std::uint32_t> ranks(count);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && less(order[i - 1], order[i])) ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> sortRanks(const ModuleDefinition& module, const RecordTable& table, std::string_view column) {
    const FieldDefinition* field = module.field(column);
    const auto index = table.column(column);
    const auto cell = [&](std::size_t row) { return index ? table.value(row, *index) : RecordTable::Value(); };
    const std::size_t count = table.size();

    if (field && (isAmountField(*field) || field->type == FieldType::Entier || field->type == FieldType::Decimal ||
                  field->type == FieldType::Calcule)) {
        std::vector<double> numbers(count);
        for (std::size_t row = 0; row < count; ++row) numbers[row] = numericValue(table, cell(row));
        return ranksFrom(count, [&](std::uint32_t a, std::uint32_t b) { return numbers[a] < numbers[b]; });
    }

    // Shop records repeat their texts (clients, titles, statuses): each distinct text is keyed and
    // sorted once, and every row takes the rank of its text. Keys are byte strings, all in one
    // string, compared as unsigned bytes.
    const bool isDate = field && field->type == FieldType::Date;
    std::unordered_map<std::string_view, std::uint32_t> distinct;
    std::vector<std::uint32_t> textOfRow(count);
    std::deque<std::string> converted;  // texts of values that are not text, kept for their views
    std::string keys;
    std::vector<std::size_t> ends;
    for (std::size_t row = 0; row < count; ++row) {
        const RecordTable::Value value = cell(row);
        std::string_view text = value.kind() == Kind::Text ? table.text(value) : std::string_view{};
        if (value.kind() != Kind::Text && value.kind() != Kind::Absent && value.kind() != Kind::Null) {
            converted.emplace_back();
            appendValueText(converted.back(), table, value);
            text = converted.back();
        }
        const auto [found, added] = distinct.try_emplace(text, static_cast<std::uint32_t>(ends.size()));
        if (added) {
            if (isDate) appendDateKey(keys, text);
            else appendFrenchCollationKey(keys, text);
            ends.push_back(keys.size());
        }
        textOfRow[row] = found->second;
    }
    const auto key = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    const std::vector<std::uint32_t> textRanks = ranksFrom(ends.size(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    std::vector<std::uint32_t> ranks(count);
    for (std::size_t row = 0; row < count; ++row) ranks[row] = textRanks[textOfRow[row]];
    return ranks;
}

void sortRowsByRank(std::vector<std::size_t>& rows, const std::vector<std::uint32_t>& ranks, SortDirection direction) {
    const bool ascending = direction == SortDirection::Ascending;
    std::vector<std::pair<std::uint32_t, std::size_t>> keyed;
    keyed.reserve(rows.size());
    for (std::size_t row : rows) keyed.emplace_back(ranks[row], row);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : b.first < a.first; });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
}

void sortRows(const ModuleDefinition& module, const RecordTable& table, std::vector<std::size_t>& rows,
              std::string_view column, SortDirection direction) {
    sortRowsByRank(rows, sortRanks(module, table, column), direction);
}

namespace {

// The rows indicators are evaluated over: the visible rows without examples, or all of them
// when every one is an example.
std::vector<std::size_t> indicatorRows(const RecordTable& table, const std::vector<std::size_t>& visible) {
    const auto exampleColumn = table.column("est_exemple");
    std::vector<std::size_t> real;
    real.reserve(visible.size());
    for (std::size_t row : visible)
        if (!exampleColumn || table.value(row, *exampleColumn).kind() != Kind::True) real.push_back(row);
    return real.empty() ? visible : real;
}

}  // namespace

double indicatorValue(const Indicator& indicator, const RecordTable& table, const std::vector<std::size_t>& visible) {
    return evaluateIndicator(indicator, table, indicatorRows(table, visible));
}

std::vector<double> indicatorValues(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& visible) {
    const std::vector<std::size_t> rows = indicatorRows(table, visible);
    std::vector<double> values;
    for (const Indicator& indicator : module.indicateurs) values.push_back(evaluateIndicator(indicator, table, rows));
    return values;
}

std::string statusBadgeColour(std::string_view status) {
    const std::string lower = toLowerCase(status);
    if (containsAny(lower, {"pay", "valid", "term", "actif", "service", "confirm"})) return "#15803D";
    if (containsAny(lower, {"attent", "cours", "bas", "planif", "garage", "suivi"})) return "#B45309";
    if (containsAny(lower, {"annul", "rejet", "retard", "suspend"})) return "#DC2626";
    if (containsAny(lower, {"archiv"})) return "#6B7280";
    return "#2563EB";
}

bool isAmountField(const FieldDefinition& field) {
    return field.type == FieldType::Montant ||
           (field.type == FieldType::Calcule && containsAny(field.cle, {"total", "reste", "valeur", "montant", "cout", "recette", "marge"}));
}

std::string recordDisplayLabel(const Json& record) { return displayLabel(JsonRecord(record)); }

std::string recordDisplayLabel(const RecordTable& table, std::size_t row) { return displayLabel(TableRecord(table, row)); }

}  // namespace kaldeo
