#include "core/amounts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/catalogue/module_catalogue.h"

namespace kaldeo {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";        // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F

// Exact powers of ten representable as doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = static_cast<int>(std::size(kPowersOfTen)) - 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "1234567" → "1 234 567".
std::string groupedByThree(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// The decimal digits of a finite, non-negative whole number, exactly (no exponent).
std::string wholeDigits(double value) {
    char buffer[400];  // the largest double has 309 digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// The shortest decimal text that reads back as `value`, without exponent: 0.1 gives "0.1", not
// the 55 digits of the double nearest to it.
std::string shortestFixed(double value) {
    char buffer[400];  // the smallest subnormal needs 324 fraction digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Adds one unit in the last place of a string of decimal digits, carrying to the left.
void incrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Removes the three kinds of space people and browsers put between thousands and turns the first
// comma into a point.
std::string withoutSpacesCommaAsPoint(std::string_view text) {
    std::string out;
    bool commaSeen = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kNoBreakSpace)) {
            i += kNoBreakSpace.size();
        } else if (rest.starts_with(kNarrowNoBreakSpace)) {
            i += kNarrowNoBreakSpace.size();
        } else {
            const char c = text[i++];
            if (c == ' ') continue;
            if (c == ',' && !commaSeen) {
                commaSeen = true;
                out += '.';
            } else {
                out += c;
            }
        }
    }
    return out;
}

// A number written as an optional minus sign, digits and at most one point, with at least one
// digit ("12", "-0.5", ".5", "5."); nullopt for anything else or when it does not fit a double.
// Read by hand: the standard conversions either depend on the process locale or are missing
// from the WebAssembly library.
std::optional<double> parsePlainNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::uint64_t mantissa = 0;  // the first 19 significant digits
    int significantDigits = 0;
    int exponent = 0;  // value = mantissa × 10^exponent
    bool pointSeen = false;
    bool digitSeen = false;
    for (char c : text) {
        if (c == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (!isDigit(c)) return std::nullopt;
        digitSeen = true;
        if (significantDigits == 0 && c == '0') {  // leading zero: only its place counts
            if (pointSeen) --exponent;
            continue;
        }
        if (significantDigits < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++significantDigits;
            if (pointSeen) --exponent;
        } else if (!pointSeen) {
            ++exponent;  // a dropped digit of the integer part still multiplies by ten
        }
    }
    if (!digitSeen) return std::nullopt;

    double value = static_cast<double>(mantissa);
    if (mantissa == 0) {
        value = 0;
    } else if (significantDigits <= 15 && exponent <= 0 && -exponent <= kLargestExactPower) {
        // Both operands are exact, so the one division is correctly rounded.
        value /= kPowersOfTen[-exponent];
    } else {
        for (int e = exponent; e > 0; e -= kLargestExactPower) value *= kPowersOfTen[std::min(e, kLargestExactPower)];
        for (int e = -exponent; e > 0; e -= kLargestExactPower) value /= kPowersOfTen[std::min(e, kLargestExactPower)];
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative && value != 0 ? -value : value;
}

// French notation with at most four decimals: "1 234,5", "-0,3333". The rounding (halves away
// from zero) is done on the shortest decimal text of the value, so that 1.00005 — stored as a
// double a hair below it — rounds the way it was typed, to 1,0001.
std::string frenchDecimal(double value) {
    std::string text = shortestFixed(std::fabs(value));
    const std::size_t point = text.find('.');
    std::string integerPart = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    constexpr std::size_t kMaxDecimals = 4;
    if (fraction.size() > kMaxDecimals) {
        const bool roundUp = fraction[kMaxDecimals] >= '5';
        fraction.resize(kMaxDecimals);
        if (roundUp) {
            std::string all = integerPart + fraction;
            incrementDigits(all);
            integerPart = all.substr(0, all.size() - kMaxDecimals);
            fraction = all.substr(all.size() - kMaxDecimals);
        }
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const bool zero = fraction.empty() && integerPart.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !zero ? "-" : "";
    out += groupedByThree(integerPart);
    if (!fraction.empty()) out += ',' + fraction;
    return out;
}

std::string groupedWhole(double wholeValue) {
    std::string out = wholeValue < 0 ? "-" : "";  // -0 has no sign
    out += groupedByThree(wholeDigits(std::fabs(wholeValue)));
    return out;
}

}  // namespace

std::string formatAmount(double value, std::string_view currency) {
    const double rounded = std::isfinite(value) ? std::floor(value + 0.5) : 0.0;
    std::string out = groupedWhole(rounded);
    out += ' ';
    out.append(currency);
    return out;
}

std::string formatAmount(const Json& value, std::string_view currency) {
    // Read the way record values are read everywhere else, sums included.
    Json holder = Json::object();
    holder["valeur"] = value;
    return formatAmount(numericValue(holder, "valeur"), currency);
}

std::string displayNumericInput(std::string_view raw, NumericKind kind, bool focused) {
    if (focused || raw.empty()) return std::string(raw);
    const std::optional<double> number = parsePlainNumber(withoutSpacesCommaAsPoint(raw));
    if (!number) return std::string(raw);
    if (kind == NumericKind::Decimal) return frenchDecimal(*number);
    return groupedWhole(std::trunc(*number));
}

std::optional<double> parseNumericInput(std::string_view typed, NumericKind kind) {
    std::string kept;
    for (char c : withoutSpacesCommaAsPoint(typed))
        if (isDigit(c) || c == '-' || (c == '.' && kind == NumericKind::Decimal)) kept += c;
    // An empty text, "-", "." and "-." are the start of a number, not a number.
    return parsePlainNumber(kept);
}

}  // namespace kaldeo
