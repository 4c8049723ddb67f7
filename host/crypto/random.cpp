#include "host/crypto/random.h"

#include <openssl/rand.h>

#include <vector>

namespace kaldeo::host {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, unsigned char byte) {
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 15];
}

}  // namespace

std::optional<std::string> randomHex(std::size_t byteCount) {
    std::vector<unsigned char> bytes(byteCount);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    std::string hex;
    hex.reserve(byteCount * 2);
    for (unsigned char byte : bytes) appendHex(hex, byte);
    return hex;
}

std::optional<std::string> randomUuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string uuid;
    uuid.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
        appendHex(uuid, bytes[i]);
    }
    return uuid;
}

}  // namespace kaldeo::host
