#pragma once
// Click-to-chat addresses for the messaging application, and the addresses the desktop host agrees
// to hand to the system's browser.
#include <array>
#include <string>
#include <string_view>

#include "core/percent_encoding.h"

namespace kaldeo {

inline constexpr std::string_view messagingPrefix = "https://wa.me/";
inline constexpr std::string_view publisherSitePrefix = "https://kaldeo.app/";
// Contact used when a message has no usable recipient number.
inline constexpr std::string_view defaultContactNumber = "242050000000";

inline constexpr std::array<std::string_view, 2> allowedExternalPrefixes = {messagingPrefix, publisherSitePrefix};

// The longest international dialling code, in digits.
inline constexpr std::size_t maxDiallingCodeDigits = 3;

// The digits of `number`; the default contact number when there are none, or only as many as a
// dialling code has ("+242 ").
std::string messagingRecipient(std::string_view number);

// "{prefix}{recipient}?text={encoded text}"
std::string clickToChatUrl(std::string_view text, std::string_view number);

// True when `url` starts, byte for byte, with one of the allowed prefixes.
bool isAllowedExternalUrl(std::string_view url);

}  // namespace kaldeo
