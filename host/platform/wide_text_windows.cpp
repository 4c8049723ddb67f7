/*
 * Converts between UTF-8 and UTF-16 with two Win32 calls each: the first, given no buffer, returns
 * the length, and the second writes into a string of exactly that size. Lengths are passed
 * explicitly, so no terminator is counted or written. Empty input returns at once because a zero
 * length makes these calls fail.
 */
#include <windows.h>

#include "host/platform/wide_text_windows.h"

namespace kaldeo::host::platform {

std::wstring wideOf(std::string_view utf8) {
    if (utf8.empty()) return {};
    // A failed conversion returns 0, leaving an empty result; without MB_ERR_INVALID_CHARS,
    // invalid bytes become U+FFFD.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    // FormatMessage allocates the text itself, which is why LocalFree follows; text stays null for
    // a code without a message.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? std::wstring_view(text, length) : std::wstring_view());
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) message.pop_back();
    // An unknown code still gives its number, e.g. " (12345)".
    return utf8Of(message) + " (" + std::to_string(code) + ")";
}

}  // namespace kaldeo::host::platform
