#pragma once
// TCP sockets for the HTTP layer, with what differs between systems kept here: the handle type,
// readiness waits, sends of two parts without copying them into one, and the system's error text.
// Every socket made here is non-blocking.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace kaldeo::host::platform {

// A socket of the system (a descriptor on Linux, a SOCKET on Windows); noSocket when there is none.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle noSocket = -1;

// What a call that does not wait gives: some bytes, the end of the stream, nothing yet, or a failure.
struct Transfer {
    enum class Kind { Bytes, Ended, WouldBlock, Failed } kind;
    std::size_t bytes = 0;
};

// Makes the socket layer usable (Winsock's start-up on Windows); true when it is.
bool startSockets();

// A listening socket bound to `address` (dotted IPv4) and `port` (0: one the system chooses).
struct Listener {
    SocketHandle handle = noSocket;
    std::uint16_t port = 0;
};
Result<Listener> listenTcp(const std::string& address, std::uint16_t port);

// Waits at most `milliseconds` for the socket to be readable (or writable); true when it is.
bool waitReadable(SocketHandle socket, int milliseconds);
bool waitWritable(SocketHandle socket, int milliseconds);

// A connection waiting on `listener`, with its peer's dotted address; WouldBlock when none waits,
// Failed when accepting fails (such as when descriptors run out).
struct Accepted {
    Transfer::Kind kind;
    SocketHandle handle = noSocket;
    std::string peer;
};
Accepted acceptConnection(SocketHandle listener);

Transfer receiveNow(SocketHandle socket, char* into, std::size_t most);
// Sends what it can of `head` then `body` at once; a closed peer is a failure, never a signal.
Transfer sendNow(SocketHandle socket, std::string_view head, std::string_view body);

void shutdownSending(SocketHandle socket);
// Ends both directions, which wakes a thread waiting on the socket.
void shutdownBoth(SocketHandle socket);
void closeSocket(SocketHandle socket);

// The local address the system would use to reach the IPv4 address `probe`, in host byte order;
// 0 when there is none.
std::uint32_t localAddressToward(const char* probe);

// The IPv4 addresses of the machine's network interfaces, in host byte order.
std::vector<std::uint32_t> interfaceAddresses();

}  // namespace kaldeo::host::platform
