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

std::string clickToChatUrl(std::string_view text, std::string_view number) {
    return std::string(messagingPrefix) + messagingRecipient(number) + "?text=" + encodeUriComponent(text);
}

bool isAllowedExternalUrl(std::string_view url) {
    for (std::string_view prefix : allowedExternalPrefixes)
        if (url.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace kaldeo
