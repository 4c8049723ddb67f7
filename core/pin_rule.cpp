/*
 * Filters typed text down to PIN digits and checks a finished PIN.
 */
#include "core/pin_rule.h"

namespace kaldeo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string pinDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        // Stops at six digits: "12 34 56 78" gives "123456".
        if (digits.size() == pinLength) break;
        if (isDigit(c)) digits += c;
    }
    return digits;
}

bool isValidPin(std::string_view text) {
    if (text.size() != pinLength) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

}  // namespace kaldeo
