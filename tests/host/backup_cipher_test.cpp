/*
 * Tests backup encryption and the text format of backup files. encryptBackup produces a BackupFile
 * holding iterations, salt, IV and ciphertext with its tag, and writeBackupFile renders it as
 * indented JSON. The readBack helper parses text the way a restore does. scanBackupFile first
 * finds the layout, then the reader seeks back to the donnees array and reads its byte values
 * through a ByteArrayReader, by default with a tiny buffer. The tests cover passphrase length,
 * fresh salt and IV per encryption, the single refusal message for any tampering, strict
 * byte-array parsing across buffer refills, and streaming encryption producing the same layout as
 * whole-file encryption.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "host/crypto/backup_cipher.h"
#include "tests/host/backup_reading.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// Few iterations keep these tests fast; the count travels in the file like any other.
constexpr unsigned quick = 1000;

std::string text(const BackupFile& file) {
    std::ostringstream out;
    writeBackupFile(file, out);
    return out.str();
}

// On failure it records the error and returns an empty file, so later assertions fail instead of
// throwing.
BackupFile encrypted(std::string_view plaintext, std::string_view phrase = "phrase secrète") {
    auto file = encryptBackup(plaintext, phrase, quick);
    if (!file.ok()) ADD_FAILURE() << file.error().detail;
    return file.ok() ? file.value() : BackupFile{};
}

// A file's text read back whole the way a restore reads it, by default through a small buffer so
// that values fall across its refills.
Result<BackupFile> readBack(const std::string& fileText, std::size_t bufferBytes = 7) {
    // Two passes over one source: a scan, then a seek back, just as a restore reads a file too
    // large to hold twice.
    TextSource source(fileText);
    ByteReader reader(source, bufferBytes);
    const BackupFileLayout layout = KALDEO_TRY(scanBackupFile(reader));
    // donnees is sized from the count the scan found, before any value is read.
    BackupFile file{layout.iterations, layout.sel, layout.iv, std::vector<unsigned char>(layout.donneesBytes)};
    KALDEO_TRY(reader.seek(layout.donneesAt));
    ByteArrayReader values(reader);
    // Reading must yield exactly the counted values, no further value, and no reader failure;
    // otherwise the file is refused.
    if (values.read(file.donnees.data(), file.donnees.size()) != file.donnees.size() || values.next() || values.failed())
        return makeError("donnees", "not the byte values counted");
    return file;
}

Result<std::string> decrypted(const BackupFile& file, std::string_view phrase) { return decryptedText(text(file), phrase); }

}  // namespace

// Length is counted in characters, not bytes: "ééééé" is ten bytes but five characters and is
// refused. Spaces are counted, not trimmed.
TEST(BackupCipher, PassphrasesOfFewerThanSixCharactersAreRefused) {
    struct Case { const char* phrase; bool accepted; };
    const Case cases[] = {{"", false}, {"abcde", false}, {"ééééé", false}, {"abcdef", true}, {"éééééé", true}, {" 1234 ", true}};
    for (const Case& c : cases) {
        const auto file = encryptBackup("{}", c.phrase, quick);
        EXPECT_EQ(file.ok(), c.accepted) << c.phrase;
        if (!file.ok()) {
            EXPECT_EQ(file.error().message, "La phrase de sauvegarde doit contenir au moins 6 caractères.");
        }
    }
}

TEST(BackupCipher, EachEncryptionDrawsItsOwnSaltAndIvAndBothDecrypt) {
    const std::string plaintext = R"({"application":"com.kaldeo.librairie_papeterie","note":"été"})";
    const BackupFile first = encrypted(plaintext), second = encrypted(plaintext);
    // A 16-byte salt and a 12-byte IV; donnees is the plaintext length plus a 16-byte
    // authentication tag.
    EXPECT_EQ(first.sel.size(), 16u);
    EXPECT_EQ(first.iv.size(), 12u);
    EXPECT_EQ(first.donnees.size(), plaintext.size() + 16);
    EXPECT_NE(first.sel, second.sel);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.donnees, second.donnees);
    // Both files decrypt with the same phrase, and the iteration count survives the round trip
    // through text.
    for (const BackupFile& file : {first, second}) {
        const auto read = readBack(text(file));
        ASSERT_TRUE(read.ok()) << read.error().detail;
        EXPECT_EQ(read.value().iterations, quick);
        const auto plain = decrypted(file, "phrase secrète");
        ASSERT_TRUE(plain.ok()) << plain.error().detail;
        EXPECT_EQ(plain.value(), plaintext);
    }
}

// Every alteration gives the same message, so a wrong phrase cannot be told apart from a damaged
// file.
TEST(BackupCipher, AnyAlterationFailsAuthentication) {
    const BackupFile good = encrypted("{\"catalogue_librairie\":[]}");
    struct Case { const char* what; std::function<void(BackupFile&)> change; std::string phrase; };
    const Case cases[] = {
        {"wrong passphrase", [](BackupFile&) {}, "phrase secrete"},
        {"trailing space", [](BackupFile&) {}, "phrase secrète "},
        {"one byte of donnees", [](BackupFile& f) { f.donnees[3] ^= 1; }, "phrase secrète"},
        {"one byte of the tag", [](BackupFile& f) { f.donnees.back() ^= 0x80; }, "phrase secrète"},
        {"one byte of iv", [](BackupFile& f) { f.iv[0] ^= 1; }, "phrase secrète"},
        {"one byte of sel", [](BackupFile& f) { f.sel[15] ^= 1; }, "phrase secrète"},
        {"another count", [](BackupFile& f) { f.iterations = quick + 1; }, "phrase secrète"},
        {"donnees shorter than a tag", [](BackupFile& f) { f.donnees.resize(15); }, "phrase secrète"},
        {"empty iv", [](BackupFile& f) { f.iv.clear(); }, "phrase secrète"},
    };
    for (const Case& c : cases) {
        BackupFile changed = good;
        c.change(changed);
        const auto plain = decrypted(changed, c.phrase);
        ASSERT_FALSE(plain.ok()) << c.what;
        EXPECT_EQ(plain.error().message, "Phrase secrète incorrecte ou fichier de sauvegarde invalide.") << c.what;
    }
}

// A default BackupFile renders 600000 iterations. Each byte value sits on its own line, indented
// four spaces inside two-space members.
TEST(BackupFileText, IsIndentedWithOneByteValuePerLine) {
    BackupFile file;
    file.sel = {0, 255};
    file.iv = {7};
    file.donnees = {16, 32, 200};
    EXPECT_EQ(text(file), "{\n  \"version\": 1,\n  \"algorithme\": \"AES-256-GCM\",\n  \"kdf\": \"PBKDF2-SHA-256\",\n"
                          "  \"iterations\": 600000,\n  \"sel\": [\n    0,\n    255\n  ],\n  \"iv\": [\n    7\n  ],\n"
                          "  \"donnees\": [\n    16,\n    32,\n    200\n  ]\n}");
}

// The parser accepts any member order, whitespace, and unknown members, even nested ones with
// brackets inside strings. An absent, zero or null iteration count reads as 600000. It refuses
// missing arrays, bad byte values, trailing commas, quoted or huge counts, trailing text, and a
// root that is not an object.
TEST(BackupFileText, ReadsWhatAPageMayWriteAndRefusesTheRest) {
    const std::string arrays = R"("sel":[1,2],"iv":[3],"donnees":[4,5])";
    struct Case { std::string text; bool readable; unsigned iterations; };
    const Case cases[] = {
        {"{" + arrays + "}", true, 600000},                                    // iterations absent
        {R"({"iterations":0,)" + arrays + "}", true, 600000},                  // zero means the default
        {R"({"iterations":null,)" + arrays + "}", true, 600000},
        {R"( { "version" : 1 , "extra" : {"a":[1,{"b":"]}"}]} , "iterations" : 12 ,)" + arrays + " }\n", true, 12},
        {R"({"donnees":[4,5],"iv":[3],"sel":[1,2],"kdf":"x","iterations":7})", true, 7},  // any order
        {"", false, 0},
        {"pas du json", false, 0},
        {"{" + arrays, false, 0},                                               // truncated
        {R"({"sel":[1,2],"iv":[3],"donnees":[4,)", false, 0},                   // truncated inside an array
        {R"({"iv":[3],"donnees":[4,5]})", false, 0},                            // no sel
        {R"({"sel":[1,2],"donnees":[4,5]})", false, 0},                         // no iv
        {R"({"sel":[1,2],"iv":[3]})", false, 0},                                // no donnees
        {R"({"sel":[1,256],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"sel":[1,-2],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"sel":[1,"2"],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"sel":[1,02],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"sel":[1,2.5],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"sel":[1,2,],"iv":[3],"donnees":[4,5]})", false, 0},
        {R"({"iterations":"600000",)" + arrays + "}", false, 0},
        {R"({"iterations":99999999999,)" + arrays + "}", false, 0},           // would take hours
        {R"({"extra":[1,2)" + arrays + "}", false, 0},                           // broken member
        {"{" + arrays + "} x", false, 0},
        {"[" + arrays + "]", false, 0},
    };
    for (const Case& c : cases) {
        const auto read = readBack(c.text);
        ASSERT_EQ(read.ok(), c.readable) << c.text;
        if (!read.ok()) {
            // Parse failures share the decryption-failure message.
            EXPECT_EQ(read.error().message, "Phrase secrète incorrecte ou fichier de sauvegarde invalide.") << c.text;
            continue;
        }
        EXPECT_EQ(read.value().iterations, c.iterations) << c.text;
        EXPECT_EQ(read.value().sel, (std::vector<unsigned char>{1, 2})) << c.text;
        EXPECT_EQ(read.value().iv, (std::vector<unsigned char>{3})) << c.text;
        EXPECT_EQ(read.value().donnees, (std::vector<unsigned char>{4, 5})) << c.text;
    }
}

TEST(BackupFileText, ReadsEveryByteValueInAnyLayoutAndRefusesOtherNumbers) {
    const auto withSel = [](const std::string& sel) { return R"({"sel":)" + sel + R"(,"iv":[3],"donnees":[4,5]})"; };
    std::string compact = "[", spaced = "[ ";
    std::vector<unsigned char> every;
    // Builds all 256 byte values twice: compact, and with tab, CR, LF and spaces around each
    // comma.
    for (int value = 0; value < 256; ++value) {
        every.push_back(static_cast<unsigned char>(value));
        compact += (value ? "," : "") + std::to_string(value);
        spaced += (value ? "\t,\r\n " : "") + std::to_string(value);
    }
    struct Case { std::string sel; std::optional<std::vector<unsigned char>> bytes; };
    // Numbers of one to three digits right before ']' exercise each end-of-number path. Leading
    // zeros, a sign, an exponent, letters and misplaced commas are refused.
    const Case cases[] = {
        {compact + "]", every},
        {spaced + " ]", every},
        {"[]", std::vector<unsigned char>{}},
        {"[ ]", std::vector<unsigned char>{}},
        {"[0]", std::vector<unsigned char>{0}},  // each length of number right before the bracket
        {"[42]", std::vector<unsigned char>{42}},
        {"[255]", std::vector<unsigned char>{255}},
        {"[9,10,99,100,199]", std::vector<unsigned char>{9, 10, 99, 100, 199}},
        {"[256]", std::nullopt},
        {"[999]", std::nullopt},
        {"[1000]", std::nullopt},
        {"[2550]", std::nullopt},
        {"[00]", std::nullopt},
        {"[007]", std::nullopt},
        {"[-0]", std::nullopt},
        {"[1e2]", std::nullopt},
        {"[25a]", std::nullopt},
        {"[1 2]", std::nullopt},
        {"[,1]", std::nullopt},
        {"[1,,2]", std::nullopt},
        {"[1,]", std::nullopt},
        {"[,]", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = readBack(withSel(c.sel));
        ASSERT_EQ(read.ok(), c.bytes.has_value()) << c.sel;
        if (read.ok()) {
            EXPECT_EQ(read.value().sel, *c.bytes) << c.sel;
        }
    }
}

// The ciphertext of a real backup is long: a fault anywhere in it is found, and a sound one reads
// whole and in order.
TEST(BackupFileText, ALongByteArrayReadsWholeAndAnyFaultInItIsFound) {
    BackupFile file;
    file.sel = {1};
    file.iv = {2};
    // i * 7 % 256 cycles through every byte value; for example, i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 300'000; ++i) file.donnees.push_back(static_cast<unsigned char>(i * 7 % 256));
    const std::string sound = text(file);
    // Through buffers that cut values, and large ones where most values are read in a tight loop.
    const std::size_t buffers[] = {7, 4096, ByteReader::defaultBufferBytes};
    for (const std::size_t buffer : buffers) {
        const auto read = readBack(sound, buffer);
        ASSERT_TRUE(read.ok()) << read.error().detail;
        EXPECT_EQ(read.value().donnees, file.donnees);
    }

    // 12 is the length of "donnees": [ including its quotes, so start is just past the bracket.
    // The last ']' in the file closes donnees.
    const std::size_t start = sound.find("\"donnees\": [") + 12, close = sound.rfind(']');
    // Each fault is made on a copy, so sound stays intact for the next one.
    const auto changed = [&](std::size_t at, std::size_t length, std::string_view by) { return std::string(sound).replace(at, length, by); };
    const std::string faulty[] = {
        changed(start + 1, 0, ","),                  // a comma before the first number
        changed(sound.find(',', start + (close - start) / 2), 1, ",,"),  // two commas in the middle
        changed(sound.rfind(',', close - 40), 1, ",256,"),               // a number too large near the end
        changed(close - 1, 0, ","),                  // a comma after the last number
    };
    // Every fault must be found with every buffer size.
    for (const std::string& textWithFault : faulty)
        for (const std::size_t buffer : buffers) EXPECT_FALSE(readBack(textWithFault, buffer).ok());
}

// Streams the plaintext in 17-byte pieces, plus an empty one, through BackupEncryption.
// Re-rendering the parsed result must reproduce the streamed text exactly.
TEST(BackupCipher, ADocumentEncryptedInPiecesMakesTheSameFileAsOneEncryptedWhole) {
    const std::string plaintext = R"({"application":"com.kaldeo.librairie_papeterie","ventes_librairie":[{"id":"v1","note":"été"}]})";
    std::ostringstream out;
    {
        // start takes the phrase, the output stream and the iteration count; add and finish follow
        // in that order.
        auto encryption = BackupEncryption::start("phrase secrète", out, quick);
        ASSERT_TRUE(encryption.ok()) << encryption.error().detail;
        for (std::size_t at = 0; at < plaintext.size(); at += 17) ASSERT_TRUE(encryption.value()->add(std::string_view(plaintext).substr(at, 17)).ok());
        // An empty piece is accepted and changes nothing.
        ASSERT_TRUE(encryption.value()->add("").ok());
        ASSERT_TRUE(encryption.value()->finish().ok());
    }
    const auto read = readBack(out.str());
    ASSERT_TRUE(read.ok()) << read.error().detail;
    EXPECT_EQ(read.value().iterations, quick);
    EXPECT_EQ(text(read.value()), out.str());  // the layout of a file written whole
    const auto opened = decrypted(read.value(), "phrase secrète");
    ASSERT_TRUE(opened.ok()) << opened.error().detail;
    EXPECT_EQ(opened.value(), plaintext);
    // A streamed file authenticates like a whole one: another phrase is refused.
    EXPECT_FALSE(decrypted(read.value(), "autre phrase").ok());

    std::ostringstream refused;
    EXPECT_FALSE(BackupEncryption::start("court", refused, quick).ok());
    // A passphrase that is too short is refused before anything reaches the stream.
    EXPECT_TRUE(refused.str().empty());
}
