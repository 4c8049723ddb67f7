/*
 * Reads and computes module record values. numericValue accepts a field stored as a number or as
 * text, and parseNumericText reads such text with either a point or a comma as separator.
 * computeFields fills Calcule fields from their formulas, and newRecordDefaults builds a new
 * record's starting values. The indicator logic is written once in the evaluate template. It runs
 * either over a vector of Json records or over chosen rows of a RecordTable, through two adapters
 * that offer the same texts, numbers and has readers.
 */
#include "core/catalogue/module_catalogue.h"
#include "core/stock/theoretical_stock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "core/record_tables.h"

namespace kaldeo {

namespace {

// The status text no status list offers; records carrying it are left out of sums.
constexpr std::string_view kStatutAnnule = "Annulée";
// A record with this status counts as a stock alert whatever its quantities.
constexpr std::string_view kStatutStockBas = "Stock bas";
constexpr std::string_view kCleStatut = "statut";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exact powers of ten representable as doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};


// Product is clamped at zero, and so is ProductRemainder's product before c is subtracted. For
// example, a=-2, b=3, c=1 gives max(0, 0 - 1) = 0. Difference may be negative, and FromRecords
// yields 0 here.
double evaluateFormula(const Formula& formula, const Json& record) {
    const double a = numericValue(record, formula.a);
    const double b = numericValue(record, formula.b);
    switch (formula.kind) {
        case Formula::Kind::Product:
            return std::max(0.0, a * b);
        case Formula::Kind::ProductRemainder:
            return std::max(0.0, std::max(0.0, a * b) - numericValue(record, formula.c));
        case Formula::Kind::Difference:
            return a - b;
        case Formula::Kind::FromRecords:
            return 0;
    }
    return 0;
}


std::string lastFourDigits(std::int64_t epochMs) {
    // Example: 1700000001234 gives 1234, and -5 gives 9995, because adding 10000 before the second
    // modulo keeps negatives in 0..9999. The result is then zero-padded to four digits.
    const std::int64_t lastFour = ((epochMs % 10000) + 10000) % 10000;
    std::string digits = std::to_string(lastFour);
    return std::string(4 - digits.size(), '0') + digits;
}

// The records an indicator reads, as a list of Json records or as rows of a table. `texts(cle)`
// and `numbers(cle)` give readers of one field: record index → text (nullopt when the value is not
// text), and record index → number by numericValue's rule.
class JsonRecords {
public:
    explicit JsonRecords(const std::vector<Json>& records) : records_(records) {}
    std::size_t size() const { return records_.size(); }
    auto texts(std::string_view cle) const {
        return [this, cle](std::size_t i) -> std::optional<std::string_view> {
            const Json* value = member(records_[i], cle);
            if (!value || !value->is_string()) return std::nullopt;
            return std::string_view(value->get_ref<const std::string&>());
        };
    }
    auto numbers(std::string_view cle) const {
        return [this, cle](std::size_t i) { return numericValue(records_[i], cle); };
    }
    auto has(std::string_view cle) const {
        return [this, cle](std::size_t i) { return member(records_[i], cle) != nullptr; };
    }

private:
    const std::vector<Json>& records_;
};

class TableRows {
public:
    TableRows(const RecordTable& table, const std::vector<std::size_t>& rows) : table_(table), rows_(rows) {}
    std::size_t size() const { return rows_.size(); }
    auto texts(std::string_view cle) const {
        // The column is looked up once, when the reader is made. With no such column, every text
        // is nullopt, every number is 0 and has is false.
        return [this, column = table_.column(cle)](std::size_t i) -> std::optional<std::string_view> {
            if (!column) return std::nullopt;
            const RecordTable::Value& value = table_.value(rows_[i], *column);
            if (value.kind() != RecordTable::Value::Kind::Text) return std::nullopt;
            return table_.text(value);
        };
    }
    auto numbers(std::string_view cle) const {
        return [this, column = table_.column(cle)](std::size_t i) {
            return column ? numericValue(table_, table_.value(rows_[i], *column)) : 0.0;
        };
    }
    auto has(std::string_view cle) const {
        return [this, column = table_.column(cle)](std::size_t i) {
            // Unlike JsonRecords::has, which is true for any present member, a row counts as
            // having the value only when it holds a number.
            return column && table_.value(rows_[i], *column).kind() == RecordTable::Value::Kind::Number;
        };
    }

private:
    const RecordTable& table_;
    const std::vector<std::size_t>& rows_;
};

template <class Records>
double evaluate(const Indicator& indicator, const Records& records) {
    const auto statuses = records.texts(kCleStatut);
    // The comparison is exact, and a missing or non-text status never matches.
    const auto hasStatus = [&](std::size_t i, std::string_view statut) {
        const auto text = statuses(i);
        return text && *text == statut;
    };
    double total = 0;
    switch (indicator.kind) {
        case Indicator::Kind::SumExceptCancelled: {
            const auto amounts = records.numbers(indicator.champ);
            for (std::size_t i = 0; i < records.size(); ++i)
                if (!hasStatus(i, kStatutAnnule)) total += amounts(i);
            break;
        }
        case Indicator::Kind::CountWithStatus:
            for (std::size_t i = 0; i < records.size(); ++i)
                if (hasStatus(i, indicator.statut)) total += 1;
            break;
        case Indicator::Kind::CountAll:
            total = static_cast<double>(records.size());
            break;
        case Indicator::Kind::StockAlert: {
            const auto theoretical = records.numbers(theoreticalStockKey);
            const auto hasTheoretical = records.has(theoreticalStockKey);
            const auto counted = records.numbers("quantite_stock");
            const auto threshold = records.numbers("seuil_alerte");
            for (std::size_t i = 0; i < records.size(); ++i)
                if (hasStatus(i, kStatutStockBas) || (hasTheoretical(i) ? theoretical(i) : counted(i)) <= threshold(i)) total += 1;
            break;
        }
        case Indicator::Kind::StockValue: {
            const auto theoretical = records.numbers(theoreticalValueKey);
            const auto hasTheoretical = records.has(theoreticalValueKey);
            const auto counted = records.numbers("valeur_stock");
            for (std::size_t i = 0; i < records.size(); ++i)
                if (!hasStatus(i, kStatutAnnule)) total += hasTheoretical(i) ? theoretical(i) : counted(i);
            break;
        }
    }
    return total;
}

}  // namespace

// Parsed by hand rather than with strtod so that the process locale can never change the decimal
// separator.
double parseNumericText(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }

    // Digits from both sides of the separator are joined, and fractionDigits counts those after
    // it. A second separator, a plus sign or any other character makes the whole text 0.
    std::string digits;  // integer and fraction digits together, as written
    std::size_t fractionDigits = 0;
    bool separatorSeen = false;
    for (char c : text) {
        if (isDigit(c)) {
            digits += c;
            if (separatorSeen) ++fractionDigits;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            separatorSeen = true;
        } else {
            return 0;
        }
    }
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // Empty text, "-", "." and "0,00" all end here as 0.
    if (firstSignificant == std::string::npos) return 0;  // no digit at all, or only zeros
    digits.erase(0, firstSignificant);
    while (fractionDigits > 0 && digits.back() == '0') {  // "2.500" is 25 tenths, not 2500 thousandths
        digits.pop_back();
        --fractionDigits;
    }

    double value = 0;
    // Example: "-0,125" gives digits 125 with 3 fraction digits, so 125 / 1000 = 0.125, then
    // negated. With more than 15 digits or 22 fraction digits the loop below runs instead,
    // rounding at each step.
    if (digits.size() <= 15 && fractionDigits < std::size(kPowersOfTen)) {
        // Both operands are exact doubles, so one division gives the correctly rounded result.
        std::int64_t mantissa = 0;
        for (char c : digits) mantissa = mantissa * 10 + (c - '0');
        value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    } else {
        for (char c : digits) value = value * 10 + (c - '0');
        for (std::size_t i = 0; i < fractionDigits; ++i) value /= 10;
    }
    // A digit string too long for a double becomes infinity, then 0.
    if (!std::isfinite(value)) return 0;
    return negative ? -value : value;
}

Json numberJson(double value) {
    // Whole numbers within ±(2^53 − 1) are stored as integers, so 3.0 is written as 3. Fractional
    // or larger values stay doubles.
    if (!std::isfinite(value)) return Json(0);
    constexpr double kMaxSafeInteger = 9007199254740991.0;
    if (std::trunc(value) == value && std::fabs(value) <= kMaxSafeInteger)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

const ModuleDefinition* findModuleById(std::string_view id) {
    for (const ModuleDefinition& module : moduleCatalogue())
        if (module.id == id) return &module;
    return nullptr;
}

const ModuleDefinition* findModuleByTable(std::string_view table) {
    // Only modules listed by recordTables are found by table, not every entry of moduleCatalogue.
    for (const ModuleDefinition* module : recordTables())
        if (module->table == table) return module;
    return nullptr;
}

double numericValue(const Json& record, std::string_view cle) {
    // A stored number wins, with infinities and NaN counting as 0. Otherwise a text is parsed, and
    // anything else gives 0.
    if (auto number = numberAt(record, cle)) return std::isfinite(*number) ? *number : 0;
    if (auto text = textAt(record, cle)) return parseNumericText(*text);
    return 0;
}

double numericValue(const RecordTable& table, const RecordTable::Value& value) {
    if (value.kind() == RecordTable::Value::Kind::Number) return table.number(value);  // the table holds finite numbers only
    if (value.kind() == RecordTable::Value::Kind::Text) return parseNumericText(table.text(value));
    return 0;
}

void computeFields(const ModuleDefinition& module, Json& record) {
    if (!record.is_object()) return;
    for (const FieldDefinition& field : module.champs)
        if (field.followsOtherRecords()) record.erase(field.cle);
        else if (field.type == FieldType::Calcule) record[field.cle] = numberJson(evaluateFormula(field.calcule, record));
}

Json newRecordDefaults(const ModuleDefinition& module, const Moment& now) {
    const CivilDate today = civilDateFromEpochMs(now.epochMs, now.utcOffsetMinutes);
    Json record = Json::object();
    for (const FieldDefinition& field : module.champs) {
        if (field.autoRule == AutoRule::Code) {
            // Example: prefix "P", the current year and epochMs ending in 0042 give
            // "P-<year>-0042".
            record[field.cle] =
                field.prefixe + "-" + std::to_string(today.year) + "-" + lastFourDigits(now.epochMs);
        } else if (field.autoRule == AutoRule::Today || field.type == FieldType::Date) {
            record[field.cle] = formatDdMmYyyy(today);
        } else if ((field.type == FieldType::Select || field.type == FieldType::Statut) &&
                   !field.options.empty()) {
            record[field.cle] = field.options.front();
        } else if (field.type == FieldType::Booleen) {
            record[field.cle] = true;
        } else {
            // Computed fields get their value below; every other field starts as empty text.
            record[field.cle] = "";
        }
    }
    // Runs after the defaults are set, so formulas read the empty texts as 0.
    computeFields(module, record);
    return record;
}

double evaluateIndicator(const Indicator& indicator, const std::vector<Json>& records) {
    return evaluate(indicator, JsonRecords(records));
}

double evaluateIndicator(const Indicator& indicator, const RecordTable& table, const std::vector<std::size_t>& rows) {
    return evaluate(indicator, TableRows(table, rows));
}

}  // namespace kaldeo
