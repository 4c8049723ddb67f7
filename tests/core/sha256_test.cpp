/*
 * Checks SHA-256 against the FIPS 180-4 digests, incremental hashing against one-shot hashing,
 * HMAC-SHA256 against the RFC 4231 codes, and conversion between bytes and hexadecimal text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/hex_text.h"
#include "core/hmac_sha256.h"
#include "core/sha256.h"

using namespace kaldeo;
using namespace std::string_literals;

TEST(Sha256, DigestsMatchPublishedVectors) {
    struct Case { std::string message; const char* digest; };
    const Case cases[] = {
        // FIPS 180-4 examples, also in RFC 6234's test suite.
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the padding takes a block of its own.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Only the first 20 characters are printed on failure, because one message is a million bytes
    // long.
    for (const Case& c : cases) EXPECT_EQ(lowercaseHex(sha256(c.message)), c.digest) << c.message.substr(0, 20);
}

TEST(Sha256, AMessageGivenInPiecesHashesAsAWhole) {
    std::string message;
    // Byte values are i * 7 wrapped into a char, so the message covers many different bytes,
    // including high ones.
    for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 7);
    // The lengths sit around the 64-byte block and its padding. With 55 bytes, the 0x80 byte and
    // the 8-byte length fit in one block; 56 needs a second block. The same holds for 119 and 120
    // in the second block, and 63, 64 and 65 straddle the block end. Length 0 hashes nothing
    // before finish.
    for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const std::string_view whole = std::string_view(message).substr(0, length);
        for (std::size_t piece : {1u, 3u, 64u, 100u}) {
            Sha256 hasher;
            // The last substr may be shorter than the piece, and pieces of 100 bytes cross block
            // boundaries, so the buffering between update calls is exercised.
            for (std::size_t at = 0; at < whole.size(); at += piece) hasher.update(whole.substr(at, piece));
            EXPECT_EQ(hasher.finish(), sha256(whole)) << length << " bytes in pieces of " << piece;
        }
    }
}

// The 131-byte key is longer than a 64-byte block, so the last two cases test the key being hashed
// before use.
TEST(HmacSha256, CodesMatchRfc4231) {
    struct Case { std::string key; std::string message; const char* code; };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        // A key longer than a block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be hashed "
         "before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) EXPECT_EQ(lowercaseHex(hmacSha256(c.key, c.message)), c.code) << c.message;
}

TEST(HexText, BytesReadBackFromEitherCaseAndOnlyFromPairsOfHexDigits) {
    // The std::string literals keep the embedded zero byte, which a plain C string would end at.
    EXPECT_EQ(lowercaseHex("\x00\x7f\x80\xff"s), "007f80ff");
    EXPECT_EQ(bytesOfHex("007F80ff"), "\x00\x7f\x80\xff"s);
    EXPECT_EQ(bytesOfHex(""), "");
    // Refused: an odd number of digits, a non-hex digit, a leading space, a "0x" prefix, and
    // non-ASCII bytes before valid digits.
    for (const char* text : {"0", "abc", "0g", " 00", "0x00", "\xC3\xA9" "0a"}) EXPECT_EQ(bytesOfHex(text), std::nullopt) << text;
}
