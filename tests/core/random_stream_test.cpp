/*
 * Tests a deterministic random stream started from a hex seed. Draws read consecutive bytes of
 * SHA-256 blocks of the seed and a counter. uuidV4 shapes 16 of those bytes into version 4
 * identifiers, and malformed seeds give no stream.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/random_stream.h"

using namespace kaldeo;

namespace {

// 64 hex digits for the 32 counting bytes; every expected value below depends on this exact seed.
const char* const countingSeed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

}  // namespace

TEST(RandomStream, DrawsTakeTheHashBlocksOfSeedAndCounterInOrder) {
    // Expected values made independently with Python:
    //   seed = bytes(range(32))
    //   s = b"".join(hashlib.sha256(seed + i.to_bytes(8, "big")).digest() for i in range(3))
    //   s[0:16].hex(), s[16:36].hex(); s[36:52] with byte 6 = 0x4_, byte 8 = 0b10______; s[52:96].hex()
    auto stream = randomStreamFromHex(countingSeed);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->randomHex(), "a9d6e500293a88bd38cbe213d07ab71f");
    EXPECT_EQ(stream->randomHex(20), "8cb2258552072a01bdf1c40be527f4d06061c438");  // across blocks 0 and 1
    EXPECT_EQ(stream->uuidV4(), "6d7a1788-ba52-42e8-b2ee-6fe6137644ec");
    EXPECT_EQ(stream->randomHex(44), "75a70bf7042cfd67a1e57bd37365a07b4571dc929c3629031f2b3b815637f619ae346d4a72c408ddbd3980e3");
}

TEST(RandomStream, IdentifiersAreVersion4UuidsAndNeverRepeat) {
    auto stream = randomStreamFromHex(countingSeed);
    ASSERT_TRUE(stream.has_value());
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = stream->uuidV4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // 200 distinct identifiers show that each call draws fresh bytes.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(RandomStream, OnlyAWholeHexadecimalSeedStartsAStream) {
    // Rejected are the empty text, one byte, 31 bytes, 33 bytes and 32 bytes whose last digit is
    // not hexadecimal: only exactly 64 hex digits start a stream.
    for (const char* seed : {"", "00", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e",
                             "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
                             "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1g"})
        EXPECT_FALSE(randomStreamFromHex(seed).has_value()) << seed;
    // Another seed, another stream.
    EXPECT_NE(randomStreamFromHex(countingSeed)->randomHex(),
              randomStreamFromHex("100102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")->randomHex());
}
