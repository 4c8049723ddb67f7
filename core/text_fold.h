#pragma once
// Text folding for UTF-8 text: accents removed (the base letters of Latin letters with diacritics,
// as Unicode canonical decomposition followed by removal of the combining marks U+0300–U+036F would
// give), surrounding white space trimmed, Latin letters lowered.
#include <string>
#include <string_view>

namespace kaldeo {

// "Été à Lomé" → "Ete a Lome". Characters without a Latin decomposition are kept as they are;
// invalid UTF-8 bytes are kept unchanged.
std::string stripDiacritics(std::string_view text);

// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`, or returns
// 0xFFFFFFFF and advances by one byte on an invalid sequence.
char32_t decodeUtf8At(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t codePoint);

// `text` without the white space a browser's String.prototype.trim removes around it (ASCII
// spaces and controls 9 to 13, no-break spaces, the Unicode space separators, U+FEFF), so that a
// value pasted with a no-break space around it is read the same way everywhere.
std::string_view trimWhiteSpace(std::string_view text);

// Lower case as String.prototype.toLowerCase gives it for ASCII, Latin-1 and Latin Extended-A
// letters ("Élodie ÇA" → "élodie ça", "İ" → "i" followed by U+0307); every other character and
// invalid UTF-8 byte is kept as it is.
std::string toLowerCase(std::string_view text);

// Upper case for ASCII, Latin-1 and Latin Extended-A letters ("été œuvre ÿ" → "ÉTÉ ŒUVRE Ÿ",
// "ı" → "I", "ſ" → "S"). Letters whose capital is more than one character (ß, ŉ) and every other
// character or invalid UTF-8 byte are kept as they are, so a title never grows a letter.
std::string toUpperCase(std::string_view text);

}  // namespace kaldeo
