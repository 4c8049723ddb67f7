#pragma once
// Content-security policy of the application page: its own files, inline code and dynamic
// evaluation (the WebAssembly module), data: and blob: addresses, and the loopback interface.
namespace kaldeo::host {

inline constexpr const char* contentSecurityPolicy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self' kaldeo: http://127.0.0.1:* http://localhost:*";

}  // namespace kaldeo::host
