#pragma once
// The personal PIN: exactly six digits 0 to 9. PIN fields keep the digits of what is typed or
// pasted, in order, up to six, so that "12 34 56" pasted gives 123456.
#include <cstddef>
#include <string>
#include <string_view>

namespace kaldeo {

inline constexpr std::size_t pinLength = 6;

// What a PIN field holds after `text` was typed or pasted into it: its ASCII digits, at most six.
std::string pinDigits(std::string_view text);

// Exactly six ASCII digits, nothing else.
bool isValidPin(std::string_view text);

// The refusal of a PIN that does not match the account's digest: the one refusal after which the
// unlock screen empties its PIN field.
inline constexpr std::string_view wrongPinMessage = "Code PIN incorrect. Veuillez réessayer.";

}  // namespace kaldeo
