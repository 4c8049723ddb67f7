/*
 * Gives the tests' HTTP client one socket type, one invalid value and open, close, send and
 * receive calls that build on both Windows and POSIX.
 */
#pragma once
// The few socket calls the tests' HTTP client makes, on Linux and on Windows.
#include <cstddef>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include "host/platform/socket.h"

namespace kaldeo::host {
using TestSocket = SOCKET;
// The value openTestSocket returns when no socket could be made, so callers compare against this
// instead of a platform constant.
inline const TestSocket noTestSocket = INVALID_SOCKET;
// Winsock must be started before socket() works; if startup fails, the invalid socket comes back.
inline TestSocket openTestSocket() { return platform::startSockets() ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET; }
inline void closeTestSocket(TestSocket socket) { ::closesocket(socket); }
// Winsock takes an int length, hence the cast.
inline long sendTestBytes(TestSocket socket, const char* bytes, std::size_t size) { return ::send(socket, bytes, static_cast<int>(size), 0); }
inline long receiveTestBytes(TestSocket socket, char* into, std::size_t most) { return ::recv(socket, into, static_cast<int>(most), 0); }
using TestAddressLength = int;
}  // namespace kaldeo::host
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kaldeo::host {
using TestSocket = int;
inline const TestSocket noTestSocket = -1;
inline TestSocket openTestSocket() { return ::socket(AF_INET, SOCK_STREAM, 0); }
inline void closeTestSocket(TestSocket socket) { ::close(socket); }
// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
// would end the test process.
inline long sendTestBytes(TestSocket socket, const char* bytes, std::size_t size) { return ::send(socket, bytes, size, MSG_NOSIGNAL); }
inline long receiveTestBytes(TestSocket socket, char* into, std::size_t most) { return ::recv(socket, into, most, 0); }
using TestAddressLength = socklen_t;
}  // namespace kaldeo::host
#endif
