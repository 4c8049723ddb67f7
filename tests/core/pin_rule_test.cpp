#include <gtest/gtest.h>

#include "core/pin_rule.h"

using namespace kaldeo;

TEST(PinRule, FieldsKeepTheFirstSixDigitsOfWhatIsTypedOrPasted) {
    struct Case { const char* typed; const char* kept; };
    const Case cases[] = {
        {"", ""},
        {"123", "123"},
        {"123456", "123456"},
        {"12 34 56", "123456"},        // pasted with spaces: the spaces go before the cut
        {"12-34-56-78", "123456"},     // longer than six digits once cleaned: cut to six
        {"1a2b3c4d5e6f", "123456"},
        {"\xC2\xA0" "12\xE2\x80\xAF" "3456", "123456"},  // non-breaking and narrow spaces
        {"\xD9\xA1\xD9\xA2", ""},      // digits of other scripts are not PIN digits
        {"abc", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pinDigits(c.typed), c.kept) << c.typed;
}

TEST(PinRule, AValidPinIsExactlySixAsciiDigits) {
    struct Case { const char* pin; bool valid; };
    const Case cases[] = {
        {"123456", true}, {"000000", true}, {"12345", false}, {"1234567", false},
        {"12 345", false}, {"12345a", false}, {"", false}, {"\xD9\xA1\xD9\xA2\xD9\xA3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidPin(c.pin), c.valid) << c.pin;
}
