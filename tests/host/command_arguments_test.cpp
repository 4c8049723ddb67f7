/*
 * Checks that readCommandArguments gives exactly readJson's result, value or error message, across
 * valid, malformed, deeply nested and very long inputs. It then tests readCommandWithFile on
 * received bodies made of an arguments line followed by file bytes. There the single member equal
 * to {"fichierRetenu":true} is replaced by the file's text, or, when a HeldFiles is given, by a
 * name under which the body is held with its offset. A UTF-8 byte order mark after the line is
 * passed over in both modes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "host/commands/command_arguments.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;

// The scanner's way must give exactly what the JSON library gives, value or refusal.
TEST(CommandArguments, ReadLikeTheJsonLibrary) {
    // Seventy nested arrays, and objects nested 64, 65 and 200 deep, probe nesting where the two
    // readers must agree, whichever of them refuses.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    const auto nestedObjects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "{\"a\":";
        // Depth 2, for example, gives {"a":{"a":1}}.
        return text + "1" + std::string(depth, '}');
    };
    // The cases cover whitespace, every escape including surrogate pairs, raw UTF-8, duplicate
    // keys, lone surrogates, bad escapes, raw control characters, invalid UTF-8, trailing text,
    // non-objects and empty input.
    const std::string cases[] = {
        R"({"phrase":"123456","utilisateur":"proprietaire"})",
        " {\n \"a\" : \"x\" ,\t\"b\":{ \"c\" : \"d\" , \"e\" : {} } }\r\n",
        R"({"escapes":"a\"b\\c\/d\b\f\n\r\t\u00e9\u20ac\ud83d\ude00 fin"})",
        "{\"utf8\":\"été € 😀\"}",
        R"({"n":12,"f":-1.5e3,"t":true,"z":null,"l":[1,"deux",{"trois":3}],"o":{}})",
        R"({"a":"premier","a":"second"})",
        R"({"args":{"contenu":"{\n  \"sel\": [\n    1\n  ]\n}"},"commande":"restaurer_sauvegarde"})",
        "{}",
        R"({"lone":"\ud800"})",
        R"({"low":"\udc00x"})",
        R"({"bad":"\x"})",
        R"({"short":"\u12"})",
        "{\"control\":\"a\tb\"}",
        "{\"latin1\":\"\xE9t\xE9\"}",
        "{\"overlong\":\"\xC0\xAF\"}",
        "{\"surrogate\":\"\xED\xA0\x80\"}",
        R"({"unterminated":"abc)",
        R"({"a":"b",})",
        R"({"a" "b"})",
        R"({"a":01})",
        R"({"a":[1,2})",
        R"({"a":"b"} x)",
        R"(["pas","un","objet"])",
        "\"texte\"",
        "",
        "{\"deep\":" + deep + "}",
        nestedObjects(64),
        nestedObjects(65),
        nestedObjects(200),
    };
    for (const std::string& text : cases) {
        const auto scanned = readCommandArguments(text);
        const auto library = readJson(text);
        ASSERT_EQ(scanned.ok(), library.ok()) << text;
        if (library.ok()) {
            EXPECT_EQ(scanned.value(), library.value()) << text;
        } else {
            // On refusal only the messages are compared.
            EXPECT_EQ(scanned.error().message, library.error().message) << text;
        }
    }
}

// A long text handed over becomes the argument where it lies; every outcome stays the library's.
TEST(CommandArguments, LongTextsHandedOverReadLikeTheJsonLibrary) {
    std::string longText;
    // This builds 150000 pieces such as "    17,\n", with \n as a JSON escape, giving a string of
    // over a million characters.
    for (int i = 0; i < 150000; ++i) longText += "    " + std::to_string(i % 256) + R"(,\n)";
    longText += R"(é \"fin\" \u00e9\ud83d\ude00)";
    const std::string contenu = "\"" + longText + "\"";
    // The long value appears first, among other members and duplicated. Other cases follow it with
    // a lone surrogate, a raw control byte, a truncation, trailing text or deep nesting.
    const std::string cases[] = {
        R"({"contenu":)" + contenu + R"(,"phrase":"123456","utilisateur":"proprietaire"})",
        R"({"phrase":"123456", "contenu" : )" + contenu + R"( , "autre":)" + contenu + R"(,"n":[1,2]})",
        R"({"contenu":)" + contenu + R"(,"contenu":"court"})",
        R"({"contenu":")" + longText + R"(\ud800"})",
        R"({"contenu":")" + longText + "\x01\"}",
        R"({"contenu":)" + contenu + R"(,"phrase":)",
        R"({"contenu":)" + contenu + "} [",
        R"({"contenu":)" + contenu + R"(,"o":)" + std::string(70, '[') + std::string(70, ']') + "}",
        R"({"contenu":)" + contenu + R"(,"o":)" + [] {
            std::string text;
            for (int i = 0; i < 80; ++i) text += "{\"a\":";
            return text + "1" + std::string(80, '}');
        }() + "}",
    };
    for (const std::string& text : cases) {
        const auto library = readJson(text);
        // A fresh temporary copy is passed, so the scanner can take it over while text stays
        // intact for the messages.
        const auto handedOver = readCommandArguments(std::string(text));
        // Only the first 60 characters are printed, since the inputs are huge.
        ASSERT_EQ(handedOver.ok(), library.ok()) << text.substr(0, 60);
        if (library.ok()) {
            EXPECT_EQ(handedOver.value(), library.value());
        } else {
            EXPECT_EQ(handedOver.error().message, library.error().message);
        }
    }
}

// A file sent after its arguments' line takes the marked member's place, as it is on disk.
TEST(CommandArguments, AFileSentAfterItsArgumentsTakesTheMarkedPlace) {
    // The quote, backslash and accented letter after the JSON show that the file is taken as raw
    // text, not parsed.
    const std::string file = "{\n  \"iterations\": 600000,\n  \"sel\": [\n    7\n  ]\n}\n\"\\ é";
    // Only a member exactly equal to {"fichierRetenu":true} is replaced, so the false one inside n
    // stays as it is.
    const std::string line = R"({"contenu":{"fichierRetenu":true},"phrase":"phrase secrète","n":[1,{"fichierRetenu":false}]})";
    struct Case { std::string body; std::optional<Json> args; std::string message; };
    // In order: the file inlined; a byte order mark dropped; an empty file giving ""; and only the
    // first newline separating the line, so "\n\n" stays.
    const Case cases[] = {
        {line + "\n" + file, Json{{"contenu", file}, {"phrase", "phrase secrète"}, {"n", Json::array({1, {{"fichierRetenu", false}}})}}, ""},
        {line + "\n\xEF\xBB\xBF" + file, Json{{"contenu", file}, {"phrase", "phrase secrète"}, {"n", Json::array({1, {{"fichierRetenu", false}}})}}, ""},
        {R"({"contenu":{"fichierRetenu":true}})" "\n", Json{{"contenu", ""}}, ""},
        {R"({"contenu":{"fichierRetenu":true}})" "\n\n\n", Json{{"contenu", "\n\n"}}, ""},
        {line, std::nullopt, "JSON invalide."},                                     // no line end: no file
        {R"({"contenu":)" "\n" + file, std::nullopt, "JSON invalide."},
        {R"([{"fichierRetenu":true}])" "\n" + file, std::nullopt, "JSON invalide."},
        {R"({"contenu":"texte"})" "\n" + file, std::nullopt, "Aucun argument ne reçoit le fichier."},
        {R"({"a":{"fichierRetenu":true},"b":{"fichierRetenu":true}})" "\n" + file, std::nullopt, "Fichier attendu à deux places."},
    };
    TemporaryFolder received;
    for (const Case& c : cases) {
        auto body = http::ReceivedFile::create(received.path()).value();
        ASSERT_TRUE(body->append(c.body.data(), c.body.size()) && body->finish());
        // Passing nullptr means there is no HeldFiles, so the file's text is put inline as the
        // argument.
        const auto read = readCommandWithFile(body, nullptr);
        ASSERT_EQ(read.ok(), c.args.has_value()) << c.body;
        if (read.ok()) {
            EXPECT_EQ(read.value(), *c.args) << c.body;
        } else {
            EXPECT_EQ(read.error().message, c.message) << c.body;
        }
    }
}

// For the command that reads its file in pieces, the file stays where it was received, held under
// a name the arguments give; the byte order mark is passed over there too.
TEST(CommandArguments, AFileToReadInPiecesIsHeldUnderAName) {
    TemporaryFolder received;
    const std::string line = R"({"contenu":{"fichierRetenu":true},"phrase":"phrase secrète"})" "\n";
    // One pass runs without a UTF-8 byte order mark and one with it.
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        auto body = http::ReceivedFile::create(received.path()).value();
        const std::string text = line + mark + "{\"sel\":[]}";
        ASSERT_TRUE(body->append(text.data(), text.size()) && body->finish());
        HeldFiles held;
        const auto read = readCommandWithFile(body, &held);
        ASSERT_TRUE(read.ok()) << read.error().detail;
        EXPECT_EQ(read.value()["phrase"], "phrase secrète");
        const auto name = textAt(read.value()["contenu"], "fichierRetenu");
        ASSERT_TRUE(name);
        const auto file = held.take(*name);
        ASSERT_TRUE(file);
        // The held entry is the very ReceivedFile that was read, not a copy.
        EXPECT_EQ(file->file, body);
        // The offset skips the line and any mark: line.size() + 3 when the mark is present.
        EXPECT_EQ(file->offset, line.size() + mark.size());
        // take removes the entry, so a second take finds nothing.
        EXPECT_FALSE(held.take(*name));
    }
}
