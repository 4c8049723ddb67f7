/*
 * Checks several text helpers. These cover base64 encoding and decoding and the signature check on
 * image data URLs. They also cover removing diacritics, trimming white space, Latin case mapping,
 * the folder name built from a name, and the messaging recipient, link and allowed URLs. Each test
 * is a table of inputs and expected outputs. Invalid UTF-8 bytes are included to show that they
 * pass through unchanged.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/image_data_url.h"
#include "core/folder_name.h"
#include "core/messaging_link.h"
#include "core/text_fold.h"

using namespace kaldeo;

TEST(Base64, EncodesPaddingAndLargeInputsAcrossSlices) {
    EXPECT_EQ(toBase64(""), "");
    EXPECT_EQ(toBase64("A"), "QQ==");
    EXPECT_EQ(toBase64("AB"), "QUI=");
    EXPECT_EQ(toBase64("ABC"), "QUJD");
    // textToBase64 encodes the UTF-8 bytes of the text, two bytes for each accented letter here.
    EXPECT_EQ(textToBase64("Été"), "w4l0w6k=");
    // 100,000 bytes cross several 32,768-byte slices; decoding must give them back unchanged.
    std::string large(100000, '\0');
    // The bytes follow i*7 mod 256, so every byte value from zero up appears many times.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 256);
    const std::string encoded = toBase64(large);
    // Four characters come out for each started group of three bytes: 100000 bytes make 33334
    // groups, so 133336 characters.
    EXPECT_EQ(encoded.size(), (large.size() + 2) / 3 * 4);
    EXPECT_TRUE(decodeBase64(encoded).value() == large);
}

TEST(Base64, DecodingSkipsWhiteSpaceStopsAtPaddingAndRefusesOtherCharacters) {
    struct Case { const char* input; const char* bytes; };
    // White space anywhere is skipped, the first "=" ends the input, and six bits left over are
    // dropped rather than refused.
    const Case accepted[] = {
        {"QUJD", "ABC"}, {"QU\nJD", "ABC"}, {" Q U\tJ\r\nD\f", "ABC"}, {"QUI=", "AB"},
        {"QUI=garbage!", "AB"},  // everything after the first "=" is ignored
        {"QUJDR", "ABC"},        // six left-over bits do not make a byte
        {"", ""},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.input);
        const auto decoded = decodeBase64(c.input);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), c.bytes);
    }
    // A vertical tab is refused although a form feed is skipped. The URL-safe "-" and "_" are
    // refused too, as are non-ASCII bytes.
    for (const char* refused : {"QU*D", "QUJD\v", "QUJD-_", "w4l0w6k\xC3\xA9"}) {
        SCOPED_TRACE(refused);
        const auto decoded = decodeBase64(refused);
        ASSERT_FALSE(decoded.ok());
        // Every refused input gets the same message.
        EXPECT_EQ(decoded.error().message, "Caractère base64 invalide");
    }
}

TEST(ImageDataUrl, OnlyImagesWithAKnownSignatureCount) {
    // The data must be base64 under a png, jpeg, gif or webp type and start with a matching
    // signature. A RIFF header holding another format, zero bytes and empty data fail. An svg
    // type, data without ";base64", another media type, a plain link and the empty string fail as
    // well.
    const std::pair<std::string_view, bool> cases[] = {
        {"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB", true},
        {"data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==", true},
        {"data:image/gif;base64,R0lGODlhAQABAIAAAP==", true},
        {"data:image/webp;base64,UklGRiQAAABXRUJQVlA4", true},
        {"data:image/webp;base64,UklGRiQAAABXQVZF", false},  // a RIFF file that is sound
        {"data:image/png;base64,AAAAAAAA", false},
        {"data:image/png;base64,", false},
        {"data:image/svg+xml;base64,PHN2ZyB4bWxucz0i", false},
        {"data:image/png,iVBORw0KGgo=", false},
        {"data:text/plain;base64,iVBORw0KGgo=", false},
        {"https://exemple.test/logo.png", false},
        {"", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(hasImageSignature(url), expected) << url;
}

TEST(TextFold, RemovesDiacriticsAndKeepsOtherCharacters) {
    // Letters with marks lose them, while ligatures such as Œ and Ĳ stay as written.
    EXPECT_EQ(stripDiacritics("Été à Lomé, garçon, Œuvre, Ça, naïf, Ĳssel"), "Ete a Lome, garcon, Œuvre, Ca, naif, Ĳssel");
    // A combining accent written after the base letter is removed as well.
    EXPECT_EQ(stripDiacritics("Cafe\xCC\x81"), "Cafe");  // already decomposed
    EXPECT_EQ(stripDiacritics("\xFF" "a"), "\xFF" "a");   // invalid UTF-8 kept as is
}

TEST(TextFold, TrimsTheWhiteSpaceABrowserTrims) {
    struct Case { const char* text; const char* trimmed; };
    // White space is trimmed only at both ends, including no-break, ideographic and hair spaces
    // and a byte order mark; a zero-width space is kept.
    const Case cases[] = {
        {"  Admin \t\r\n", "Admin"},
        {"\xC2\xA0" "Admin\xE2\x80\xAF", "Admin"},                  // no-break spaces
        {"\xE3\x80\x80\xEF\xBB\xBF" "a b\xE2\x80\x8A", "a b"},     // ideographic space, BOM, hair space
        {"a \xC2\xA0 b", "a \xC2\xA0 b"},              // inner spaces stay
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},          // a zero-width space is not white space
        {" \xC2\xA0\t", ""},
        {"", ""},
        {"\xFF ", "\xFF"},                               // invalid UTF-8 kept
    };
    for (const Case& c : cases) EXPECT_EQ(trimWhiteSpace(c.text), c.trimmed) << c.text;
}

TEST(TextFold, LowersLatinLettersAndKeepsTheRest) {
    struct Case { const char* text; const char* lowered; };
    // Only Latin capitals are lowered. The multiplication sign, letters that are already small,
    // and Greek and Cyrillic stay as written. İ becomes i followed by a combining dot.
    const Case cases[] = {
        {"ADMIN Proprietaire 42", "admin proprietaire 42"},
        {"ÉLODIE ÇA ÀÖØÞ ×", "élodie ça àöøþ ×"},        // the multiplication sign is no letter
        {"ĀĂĄĆĮ ĲĶ ĹĻŇ ŊŌŒŶ ŸŹŻŽ", "āăąćį ĳķ ĺļň ŋōœŷ ÿźżž"},
        {"ß ĸ ŉ ſ ı élodie", "ß ĸ ŉ ſ ı élodie"},          // already lower case
        {"İ", "i\xCC\x87"},
        {"ΣΟΦΙΑ Жанна", "ΣΟΦΙΑ Жанна"},                  // other scripts as typed
        {"\xFF" "A", "\xFF" "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(toLowerCase(c.text), c.lowered) << c.text;
}

TEST(TextFold, RaisesLatinLettersWithoutChangingTheirCount) {
    struct Case { const char* text; const char* raised; };
    const Case cases[] = {
        {"état des ventes 2027", "ÉTAT DES VENTES 2027"},
        {"àöøþ ÷ ÿ œuvre", "ÀÖØÞ ÷ Ÿ ŒUVRE"},                // the division sign is no letter
        {"āăąćį ĳķ ĺļň ŋōœŷ źżž", "ĀĂĄĆĮ ĲĶ ĹĻŇ ŊŌŒŶ ŹŻŽ"},
        {"ı ſ", "I S"},
        {"ß ĸ ŉ µ", "ß ĸ ŉ µ"},                              // no single capital: kept
        {"Σοφια жанна ₦ 😀", "Σοφια жанна ₦ 😀"},              // other scripts and symbols as written
        {"\xFF" "a", "\xFF" "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(toUpperCase(c.text), c.raised) << c.text;
}

TEST(FolderName, KeepsSafeAsciiOnly) {
    struct Case { const char* name; const char* folder; };
    // Accents are stripped, a slash is removed and ends are trimmed. When nothing usable is left,
    // the result falls back to a fixed name.
    const Case cases[] = {
        {"KALDEO Librairie Papeterie Pro", "KALDEO Librairie Papeterie Pro"},
        {"  Librairie Étoile/Brazza  ", "Librairie EtoileBrazza"},
        {"Caisse_été-2026", "Caisse_ete-2026"},
        {"???", "KALDEO"},
        {"", "KALDEO"},
        {"   ", "KALDEO"},
    };
    for (const Case& c : cases) EXPECT_EQ(appFolderName(c.name), c.folder) << c.name;
}

TEST(MessagingLink, RecipientDigitsDefaultNumberAndEncoding) {
    // Only the digits are kept. In these cases three digits or fewer fall back to
    // defaultContactNumber, while four, as in "+242 0", are enough.
    const std::pair<const char*, std::string_view> cases[] = {
        {"(12) 34-56", "123456"},
        {"+242 06 631 74 20", "242066317420"},
        {"+242 0", "2420"},
        {"+242 ", defaultContactNumber},
        {"242", defaultContactNumber},
        {"+1", defaultContactNumber},
        {"abc", defaultContactNumber},
        {"", defaultContactNumber},
    };
    for (const auto& [number, recipient] : cases) EXPECT_EQ(messagingRecipient(number), recipient) << number;
    // The recipient's digits form the path, and the message is percent-encoded by UTF-8 bytes,
    // with a space as %20 and & as %26.
    EXPECT_EQ(clickToChatUrl("Reçu n°1 & merci", "+242 06"), "https://wa.me/24206?text=Re%C3%A7u%20n%C2%B01%20%26%20merci");
}

TEST(MessagingLink, OnlyAllowedPrefixesByteForByte) {
    EXPECT_TRUE(isAllowedExternalUrl("https://wa.me/242060000000?text=x"));
    EXPECT_TRUE(isAllowedExternalUrl("https://kaldeo.app/aide"));
    // Matching is by exact prefix. Capitals, plain http, a longer host name and the site root
    // without a trailing slash are all refused.
    for (const char* refused : {"HTTPS://WA.ME/242", "http://wa.me/242", "https://wa.me.evil.example/", "https://example.com/",
                                "https://kaldeo.app", "javascript:alert(1)", ""})
        EXPECT_FALSE(isAllowedExternalUrl(refused)) << refused;
}
