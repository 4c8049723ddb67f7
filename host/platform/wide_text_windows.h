#pragma once
// UTF-8 inside the program, UTF-16 at every Windows call: the conversions between the two.
#include <string>
#include <string_view>

namespace kaldeo::host::platform {

std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

// The system's message for an error code (GetLastError, WSAGetLastError), in UTF-8, with the code.
std::string systemMessage(unsigned long code);

}  // namespace kaldeo::host::platform
