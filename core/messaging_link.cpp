#include "core/messaging_link.h"

namespace kaldeo {

std::string messagingRecipient(std::string_view number) {
    std::string digits;
    for (char c : number)
        if (c >= '0' && c <= '9') digits += c;
    // International dialling codes have one to three digits: so few digits are at most the code the
    // number field starts with ("+242 "), no one to write to.
    return digits.size() <= maxDiallingCodeDigits ? std::string(defaultContactNumber) : digits;
}

std::string encodeUriComponent(std::string_view text) {
    static constexpr std::string_view kept = "-_.!~*'()";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string clickToChatUrl(std::string_view text, std::string_view number) {
    return std::string(messagingPrefix) + messagingRecipient(number) + "?text=" + encodeUriComponent(text);
}

bool isAllowedExternalUrl(std::string_view url) {
    for (std::string_view prefix : allowedExternalPrefixes)
        if (url.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace kaldeo
