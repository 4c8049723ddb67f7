#include "core/random_stream.h"
#include "core/hex_text.h"
#include "core/sha256.h"
namespace kaldeo {
RandomStream::RandomStream(std::string_view seedHex) : seed_(bytesOfHex(seedHex).value_or(std::string())) {}
std::string RandomStream::bytes(std::size_t count) {
    std::string out;
    while (out.size() < count) {
        std::string block = seed_;
        for (int shift = 56; shift >= 0; shift -= 8) block += static_cast<char>(counter_ >> shift & 0xff);
        ++counter_;
        out += digestBytes(sha256(block));
    }
    out.resize(count);
    return out;
}
std::string RandomStream::randomHex(std::size_t byteCount) { return lowercaseHex(bytes(byteCount)); }
std::string RandomStream::uuidV4() {
    std::string b = bytes(16);
    b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
    const std::string hex = lowercaseHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}
}  // namespace kaldeo
