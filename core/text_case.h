#pragma once
// Capitals for UTF-8 text, as documents print their titles.
#include <string>
#include <string_view>

namespace kaldeo {

// Upper case as String.prototype.toUpperCase gives it for ASCII, Latin-1 and Latin Extended-A
// letters ("Fiche élève" → "FICHE ÉLÈVE", "œuvre" → "ŒUVRE", "ß" → "SS", "ÿ" → "Ÿ"); every other
// character and invalid UTF-8 byte is kept as it is.
std::string upperCase(std::string_view text);

}  // namespace kaldeo
