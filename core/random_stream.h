#pragma once
#include <cstdint>
#include <string>
#include <string_view>
namespace kaldeo {
class RandomStream {
public:
    RandomStream() = default;
    explicit RandomStream(std::string_view seedHex);
    std::string randomHex(std::size_t byteCount);
    std::string uuidV4();
private:
    std::string bytes(std::size_t count);
    std::string seed_;
    std::uint64_t counter_ = 0;
};
}  // namespace kaldeo
