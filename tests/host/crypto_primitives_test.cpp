/*
 * Checks the host's crypto primitives against fixed vectors: AES-256-GCM encryption and decryption
 * fed in arbitrary pieces, with tag checking; SHA-256; PBKDF2-HMAC-SHA-256; and random bytes with
 * an equality that looks at every byte. Hex helpers turn the vectors into byte vectors and keys.
 * throughInPieces drives the streaming cipher's update calls before the test calls the finish
 * step.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/hex_text.h"
#include "host/crypto/primitives.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// A malformed hex string fails the current test and yields an empty vector, so the test goes on.
std::vector<std::uint8_t> bytes(std::string_view hex) {
    const auto text = bytesOfHex(hex);
    EXPECT_TRUE(text.has_value()) << hex;
    return text ? std::vector<std::uint8_t>(text->begin(), text->end()) : std::vector<std::uint8_t>{};
}

std::string hex(std::span<const std::uint8_t> data) { return lowercaseHex(data); }

// Copies the decoded bytes into a zero-filled key; a shorter text leaves the trailing key bytes
// zero.
crypto::Aes256Key keyOf(std::string_view hexKey) {
    crypto::Aes256Key key{};
    const auto raw = bytes(hexKey);
    std::copy(raw.begin(), raw.end(), key.begin());
    return key;
}

// AES-256-GCM without additional data, from the published test cases of the mode's definition.
struct GcmCase {
    const char* key;
    const char* iv;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};
// The cases cover an empty plaintext that yields only a tag, one block of zeros, and a 64-byte
// plaintext, all with a 12-byte IV.
const GcmCase gcmCases[] = {
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

// Runs `in` through the cipher in pieces of the given sizes, the last one taking what is left.
std::vector<std::uint8_t> throughInPieces(crypto::Aes256Gcm& cipher, const std::vector<std::uint8_t>& in, std::vector<std::size_t> pieces) {
    std::vector<std::uint8_t> out(in.size());
    std::size_t done = 0;
    for (std::size_t piece : pieces) {
        // Each piece is capped at what remains. For 16 bytes with pieces 1, 15, 17, 5, the updates
        // take 1, 15, 0 and 0 bytes, and the final call takes 0.
        piece = std::min(piece, in.size() - done);
        EXPECT_TRUE(cipher.update(in.data() + done, piece, out.data() + done));
        done += piece;
    }
    // The final update takes whatever the pieces left; with no pieces, it processes the whole
    // input in one call.
    EXPECT_TRUE(cipher.update(in.data() + done, in.size() - done, out.data() + done));
    return out;
}

}  // namespace

TEST(CryptoPrimitives, Aes256GcmGivesThePublishedBytesInAnyPiecesAndChecksItsTag) {
    for (const GcmCase& c : gcmCases) {
        SCOPED_TRACE(c.plaintext);
        const auto key = keyOf(c.key);
        const auto iv = bytes(c.iv);
        const auto plaintext = bytes(c.plaintext);
        // The empty piece list sends all the data in one update, and the other splits it across
        // block boundaries; both must give the same bytes and tag.
        for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{}, std::vector<std::size_t>{1, 15, 17, 5}}) {
            auto encrypting = crypto::Aes256Gcm::start(key, iv, true);
            ASSERT_TRUE(encrypting);
            const auto ciphertext = throughInPieces(*encrypting, plaintext, pieces);
            std::array<std::uint8_t, crypto::gcmTagBytes> tag{};
            ASSERT_TRUE(encrypting->finishEncrypting(tag));
            EXPECT_EQ(hex(ciphertext), c.ciphertext);
            EXPECT_EQ(hex(tag), c.tag);

            auto decrypting = crypto::Aes256Gcm::start(key, iv, false);
            ASSERT_TRUE(decrypting);
            EXPECT_EQ(throughInPieces(*decrypting, ciphertext, pieces), plaintext);
            EXPECT_TRUE(decrypting->finishDecrypting(tag));

            // A fresh decryption reads the same ciphertext, but with one tag bit flipped
            // finishDecrypting must fail.
            auto tampered = crypto::Aes256Gcm::start(key, iv, false);
            (void)throughInPieces(*tampered, ciphertext, pieces);
            tag[0] ^= 1;
            EXPECT_FALSE(tampered->finishDecrypting(tag));
        }
    }
}

TEST(CryptoPrimitives, Sha256AndPbkdf2GiveThePublishedBytes) {
    EXPECT_EQ(hex(crypto::sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(crypto::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string salt = "salt";
    std::array<std::uint8_t, 32> derived{};
    ASSERT_TRUE(crypto::pbkdf2Sha256("password", std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), 4096, derived));
    EXPECT_EQ(hex(derived), "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // An empty salt with zero iterations must be refused.
    EXPECT_FALSE(crypto::pbkdf2Sha256("password", {}, 0, derived));
}

TEST(CryptoPrimitives, RandomBytesDifferAndEqualityLooksAtEveryByte) {
    std::array<std::uint8_t, 32> first{}, second{};
    ASSERT_TRUE(crypto::randomBytes(first));
    ASSERT_TRUE(crypto::randomBytes(second));
    // The two 32-byte random draws must differ. The equality test then flips only the top bit of
    // the last byte, so a comparison that stopped before the end would wrongly answer equal.
    EXPECT_NE(first, second);
    EXPECT_TRUE(crypto::constantTimeEqual(first.data(), first.data(), first.size()));
    second = first;
    second.back() ^= 0x80;
    EXPECT_FALSE(crypto::constantTimeEqual(first.data(), second.data(), first.size()));
}
