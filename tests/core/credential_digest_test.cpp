/*
 * Pins the credential digest to known PBKDF2-HMAC-SHA-256 outputs of 32 bytes written as lowercase
 * hex, and to its input rules. hashCredential takes the salt as hexadecimal text in either case
 * and decodes it before deriving. It gives nullopt when the salt is not hex or the iteration count
 * is zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/credential_digest.h"
#include "core/hex_text.h"

using namespace kaldeo;
using namespace std::string_literals;

TEST(CredentialDigest, DigestsMatchPublishedPbkdf2Vectors) {
    struct Case { std::string secret; std::string salt; unsigned iterations; const char* digest; };
    const Case cases[] = {
        // RFC 7914, section 11: the first 32 of the 64 bytes given there.
        {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        {"Password", "NaCl", 80000, "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"},
        // The RFC 6070 inputs with HMAC-SHA-256, as commonly published.
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
    };
    // The raw salts are hex-encoded first because hashCredential expects hex text, while the
    // vectors were computed over the raw bytes.
    for (const Case& c : cases) EXPECT_EQ(hashCredential(c.secret, lowercaseHex(c.salt), c.iterations), c.digest) << c.secret;
    // A 16-byte vector: zero bytes in the secret and the salt count.
    EXPECT_EQ(lowercaseHex(pbkdf2HmacSha256("pass\0word"s, "sa\0lt"s, 4096)).substr(0, 32), "89b69d0516f829893c696226650a8687");
}

TEST(CredentialDigest, OnlyHexadecimalSaltsAndPositiveCountsGiveADigest) {
    for (const char* salt : {"abc", "zz", "0g", " 0a", "0x0a"}) EXPECT_EQ(hashCredential("123456", salt, 1), std::nullopt) << salt;
    EXPECT_EQ(hashCredential("123456", "00", 0), std::nullopt);
    EXPECT_EQ(hashCredential("123456", "A0B1C2", 1), hashCredential("123456", "a0b1c2", 1));
    // An empty salt is accepted and gives a different digest from a single zero byte, so decoding
    // neither pads nor drops bytes.
    EXPECT_NE(hashCredential("123456", "", 1), hashCredential("123456", "00", 1));
}
