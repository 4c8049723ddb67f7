/*
 * Checks hashCredential, which gives a 64-digit lowercase hexadecimal PBKDF2-HMAC-SHA-256 digest
 * from a secret, a hexadecimal salt and an iteration count, or no value when the inputs are
 * refused. It is compared with fixed vectors, with Python's hashlib run in a child process, and
 * with the kaldeo:: implementation compiled for the page. The file also checks which salts are
 * accepted, that digestsEqual needs two equal non-empty texts, and that the two SHA-256
 * implementations agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "core/credential_digest.h"
#include "core/hex_text.h"
#include "host/crypto/credentials.h"
#include "host/crypto/random.h"
#include "host/crypto/sha256.h"

using namespace kaldeo::host;
using namespace std::string_literals;

namespace {

// Lowercase hexadecimal of raw bytes, two digits per byte with the high nibble first; for example,
// a byte 0x3f gives "3f".
std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The digest as Python's hashlib computes it; secret and salt travel as hexadecimal so that any
// byte reaches it unchanged.
std::string pythonDigest(std::string_view secret, const std::string& saltHex, unsigned iterations) {
    // The secret goes through hexOf too, so spaces, quotes or zero bytes in it never reach the
    // shell as raw text.
    const std::string command =
        "python3 -c 'import hashlib, sys; print(hashlib.pbkdf2_hmac(\"sha256\", bytes.fromhex(sys.argv[1]), "
        "bytes.fromhex(sys.argv[2]), int(sys.argv[3])).hex())' " +
        hexOf(secret) + " " + saltHex + " " + std::to_string(iterations);
    FILE* pipe = ::popen(command.c_str(), "r");
    // Failures return marker texts that can never equal a 64-digit digest, so the comparison fails
    // and shows why.
    if (!pipe) return "<python3 did not start>";
    std::string out;
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) return "<python3 failed>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST(Credentials, DigestsMatchPublishedPbkdf2Vectors) {
    struct Case { std::string secret; std::string salt; unsigned iterations; std::string expectedPrefix; };
    const Case cases[] = {
        // RFC 7914, section 11 (first 32 of the 64 bytes).
        {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        {"Password", "NaCl", 80000, "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"},
        // The RFC 6070 inputs with HMAC-SHA-256, as commonly published.
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
        {"pass\0word"s, "sa\0lt"s, 4096, "89b69d0516f829893c696226650a8687"},  // a 16-byte vector: zero bytes kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret + " / " + c.salt + " / " + std::to_string(c.iterations));
        // The salts are written as text and converted with hexOf because hashCredential takes its
        // salt in hexadecimal.
        const auto digest = hashCredential(c.secret, hexOf(c.salt), c.iterations);
        ASSERT_TRUE(digest.has_value());
        EXPECT_TRUE(std::regex_match(*digest, std::regex("[0-9a-f]{64}"))) << *digest;
        // Only a prefix is compared: most expected values give 32 bytes, and the zero-byte case
        // gives 16, while the digest always has 32 bytes.
        EXPECT_EQ(digest->substr(0, c.expectedPrefix.size()), c.expectedPrefix);
    }
}

TEST(Credentials, AgreesWithAnIndependentImplementationOnPinsAndUntrimmedUtf8Passwords) {
    const std::string salt = randomHex(16).value();
    struct Case { std::string secret; std::optional<unsigned> iterations; };  // no count: the stored default
    // The first case uses the default count, checked against 600000 below. The second has leading
    // and trailing spaces and multi-byte UTF-8 characters, which must be hashed exactly as given.
    const Case cases[] = {{"042917", std::nullopt}, {" Mot de passe é€ ", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret);
        const auto digest = c.iterations ? hashCredential(c.secret, salt, *c.iterations) : hashCredential(c.secret, salt);
        ASSERT_TRUE(digest.has_value());
        EXPECT_EQ(*digest, pythonDigest(c.secret, salt, c.iterations.value_or(600000)));
    }
}

TEST(Credentials, OnlyHexadecimalSaltsGiveADigest) {
    // Refuses odd lengths, non-hex digits, surrounding spaces, a 0x prefix, a sign and non-ASCII
    // bytes. An iteration count of zero is refused even with a valid salt.
    for (const char* salt : {"abc", "0", "zz", "0g", "g0", " 0a", "0a ", "0x0a", "-1", "\xC3\xA9" "0a"}) {
        EXPECT_FALSE(hashCredential("123456", salt, 1).has_value()) << salt;
    }
    EXPECT_FALSE(hashCredential("123456", "00", 0).has_value());
    // Either case reads as the same bytes; an empty salt is a salt of no bytes.
    EXPECT_EQ(hashCredential("123456", "A0B1C2D3E4F5", 1), hashCredential("123456", "a0b1c2d3e4f5", 1));
    const auto unsalted = hashCredential("123456", "", 1);
    ASSERT_TRUE(unsalted.has_value());
    // The empty salt and a single zero byte give different digests.
    EXPECT_NE(unsalted, hashCredential("123456", "00", 1));
}

TEST(Credentials, DigestComparisonNeedsTwoEqualNonEmptyTexts) {
    const std::string digest = hashCredential("123456", "00112233445566778899aabbccddeeff", 1).value();
    std::string lastChanged = digest, firstChanged = digest;
    // Each copy swaps one hex digit for a different one, so the copies differ from digest only at
    // the last or the first position.
    lastChanged.back() = lastChanged.back() == '0' ? '1' : '0';
    firstChanged.front() = firstChanged.front() == '0' ? '1' : '0';
    struct Case { std::string a; std::string b; bool equal; };
    const Case cases[] = {
        {digest, digest, true},
        {digest, lastChanged, false},
        {digest, firstChanged, false},
        {digest, digest.substr(0, 63), false},
        {digest.substr(0, 63), digest, false},
        {"", "", false},
        {"", digest, false},
        {digest, "", false},
        {"ab\0c"s, "ab\0d"s, false},  // bytes after a zero byte count
        {"ab\0c"s, "ab\0c"s, true},
    };
    // Two empty texts are never equal, even to each other. A text one digit shorter is unequal in
    // either order.
    for (const Case& c : cases) EXPECT_EQ(digestsEqual(c.a, c.b), c.equal) << hexOf(c.a) << " / " << hexOf(c.b);
}

// The page's own digest (core, compiled into app.wasm) and the host's OpenSSL one must agree, or a
// collaborator signing in from a phone would never be recognised.
TEST(Credentials, ThePagesOwnDigestAgreesWithTheHosts) {
    const std::string salt = randomHex(16).value();
    struct Case { std::string secret; std::string saltHex; std::optional<unsigned> iterations; };
    const Case cases[] = {
        {"042917", salt, std::nullopt},  // the stored count
        {" Mot de passe é€ ", salt, 1000},
        {"", salt, 2},
        {std::string(200, 'k'), "00", 3},  // a secret longer than a block is hashed first
        {"123456", "", 1},
        {"123456", "A0B1C2D3E4F5" + std::string(100, 'f'), 5},
        {"123456", "abc", 1},  // refused by both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret + " / " + c.saltHex);
        // Both implementations return an optional, so for the refused salt "abc" they agree by
        // both giving no value.
        if (c.iterations) EXPECT_EQ(kaldeo::hashCredential(c.secret, c.saltHex, *c.iterations), hashCredential(c.secret, c.saltHex, *c.iterations));
        else EXPECT_EQ(kaldeo::hashCredential(c.secret, c.saltHex), hashCredential(c.secret, c.saltHex));
    }
}

TEST(Credentials, ThePagesOwnSha256AgreesWithTheHostsAcrossBlockBoundaries) {
    std::string message;
    // Lengths 0 to 200 cross several 64-byte block boundaries, including the padding edge near 55
    // and 56 bytes. Each added byte comes from its index, so the message is the same on every run.
    for (int length = 0; length <= 200; ++length) {
        EXPECT_EQ(kaldeo::lowercaseHex(kaldeo::sha256(message)), sha256Hex(message)) << length;
        message += static_cast<char>(length * 37 + 11);
    }
}
