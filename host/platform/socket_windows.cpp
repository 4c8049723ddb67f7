/*
 * Implements the same socket interface over Winsock. Winsock must be started once per process:
 * startSockets does so behind a once flag, and listenTcp and localAddressToward call it
 * themselves, while the other functions work on sockets that came from those two. New sockets get
 * no handle inheritance at creation, accepted ones have it removed afterwards, and both are
 * switched to non-blocking with ioctlsocket. Errors come from WSAGetLastError: transferOf maps
 * them to Transfer kinds, and systemMessage turns them into text.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <mutex>

#include "host/platform/socket.h"
#include "host/platform/wide_text_windows.h"

namespace kaldeo::host::platform {

namespace {

// noSocket (-1) converts to all ones, the value of INVALID_SOCKET.
SOCKET socketOf(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Same rule as on Linux: any reported event within the timeout gives true, a timeout or failure
// false.
bool waitFor(SocketHandle socket, short events, int milliseconds) {
    WSAPOLLFD ready{socketOf(socket), events, 0};
    return WSAPoll(&ready, 1, milliseconds) > 0;
}

// WSAGetLastError is read at once, before another Winsock call can replace it.
Transfer transferOf(int result) {
    if (result > 0) return {Transfer::Kind::Bytes, static_cast<std::size_t>(result)};
    if (result == 0) return {Transfer::Kind::Ended};
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return {Transfer::Kind::WouldBlock};
    return {Transfer::Kind::Failed};
}

// A non-zero FIONBIO argument turns non-blocking mode on; the accepted and listening sockets both
// need it.
bool makeNonBlocking(SOCKET socket) {
    u_long yes = 1;
    return ioctlsocket(socket, FIONBIO, &yes) == 0;
}

}  // namespace

bool startSockets() {
    // started is written only inside call_once, so every thread later reads the same outcome; a
    // failed start-up is not retried.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        // Asks for Winsock version 2.2.
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

Result<Listener> listenTcp(const std::string& address, std::uint16_t port) {
    // Starts Winsock first, since this may be the process's first socket call.
    if (!startSockets()) return makeError("Réseau indisponible.", "WSAStartup failed");
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        return makeError("Adresse d'écoute invalide : " + address, "inet_pton");
    // Not inherited by the programs this one starts (the browser window, the default handler).
    const SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (listener == INVALID_SOCKET) {
        const std::string detail = systemMessage(WSAGetLastError());
        return makeError("Configuration socket impossible : " + detail, detail);
    }
    // On Windows SO_REUSEADDR would let another program take the port over: the port is held alone.
    const BOOL yes = TRUE;
    // A failure here is ignored and bind goes ahead.
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
    // Non-blocking mode is set after listen; from then on accept returns WSAEWOULDBLOCK instead of
    // waiting.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 || ::listen(listener, 128) != 0 ||
        !makeNonBlocking(listener)) {
        // The message is fetched before closesocket can change the last error.
        const std::string detail = systemMessage(WSAGetLastError());
        closesocket(listener);
        return makeError("Impossible d'ouvrir le port " + std::to_string(port) + " : " + detail, detail);
    }
    // As on Linux, this recovers the port the system chose when 0 was asked.
    int length = sizeof socketAddress;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0) {
        const std::string detail = systemMessage(WSAGetLastError());
        closesocket(listener);
        return makeError("Adresse locale indisponible : " + detail, detail);
    }
    return Listener{static_cast<SocketHandle>(listener), ntohs(socketAddress.sin_port)};
}

bool waitReadable(SocketHandle socket, int milliseconds) { return waitFor(socket, POLLRDNORM, milliseconds); }
bool waitWritable(SocketHandle socket, int milliseconds) { return waitFor(socket, POLLWRNORM, milliseconds); }

Accepted acceptConnection(SocketHandle listener) {
    sockaddr_in peer{};
    int peerLength = sizeof peer;
    const SOCKET connection = ::accept(socketOf(listener), reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (connection == INVALID_SOCKET) {
        const int error = WSAGetLastError();
        // WSAECONNRESET means the peer reset before being accepted; the listener keeps working, so
        // this counts as nothing waiting.
        const bool nothing = error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAECONNRESET;
        return {nothing ? Transfer::Kind::WouldBlock : Transfer::Kind::Failed};
    }
    // accept has no flag for inheritance, so it is switched off here; the result is not checked.
    SetHandleInformation(reinterpret_cast<HANDLE>(connection), HANDLE_FLAG_INHERIT, 0);
    // The socket is closed on failure, so the caller gets Failed with no handle to release.
    if (!makeNonBlocking(connection)) {
        closesocket(connection);
        return {Transfer::Kind::Failed};
    }
    char address[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    return {Transfer::Kind::Bytes, static_cast<SocketHandle>(connection), address};
}

Transfer receiveNow(SocketHandle socket, char* into, std::size_t most) {
    // recv takes an int length; capping at 2^30 (1,073,741,824) bytes keeps the cast in range, and
    // a bigger buffer just gets a partial read.
    const int length = static_cast<int>(std::min<std::size_t>(most, 1u << 30));
    // Flags are 0 because the socket itself is already non-blocking.
    return transferOf(::recv(socketOf(socket), into, length, 0));
}

Transfer sendNow(SocketHandle socket, std::string_view head, std::string_view body) {
    // WSABUF lengths are ULONG; each part is capped at 2^30 bytes, so a longer part is sent at
    // most that far in one call.
    const auto piece = [](std::string_view part) { return static_cast<ULONG>(std::min<std::size_t>(part.size(), 1u << 30)); };
    WSABUF parts[2] = {{piece(head), const_cast<char*>(head.data())}, {piece(body), const_cast<char*>(body.data())}};
    DWORD sent = 0;
    // With no overlapped structure the call completes or fails at once; on failure transferOf
    // reads the error, e.g. WSAEWOULDBLOCK gives WouldBlock.
    if (WSASend(socketOf(socket), parts, 2, &sent, 0, nullptr, nullptr) != 0) return transferOf(-1);
    // Windows raises no signal for a closed peer, so no flag is needed; zero bytes sent counts as
    // Failed, as on Linux.
    return sent == 0 ? Transfer{Transfer::Kind::Failed} : Transfer{Transfer::Kind::Bytes, sent};
}

void shutdownSending(SocketHandle socket) { ::shutdown(socketOf(socket), SD_SEND); }
void shutdownBoth(SocketHandle socket) { ::shutdown(socketOf(socket), SD_BOTH); }
void closeSocket(SocketHandle socket) { closesocket(socketOf(socket)); }

std::uint32_t localAddressToward(const char* probe) {
    if (!startSockets()) return 0;
    // UDP probe socket, not inheritable; connecting it only picks a route, no packet leaves.
    const SOCKET probeSocket = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (probeSocket == INVALID_SOCKET) return 0;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    inet_pton(AF_INET, probe, &target.sin_addr);
    sockaddr_in local{};
    int length = sizeof local;
    std::uint32_t address = 0;
    // Stays 0 when no route exists or the local address cannot be read.
    if (::connect(probeSocket, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
        getsockname(probeSocket, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET)
        address = ntohl(local.sin_addr.s_addr);
    closesocket(probeSocket);
    return address;
}

std::vector<std::uint32_t> interfaceAddresses() {
    std::vector<std::uint32_t> addresses;
    // The list's size is asked first; it may grow between the two calls, hence a few tries.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // On ERROR_BUFFER_OVERFLOW the call writes the needed size into size, so the next try resizes
    // to it; three tries starting at 16 KiB.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    // Any other result gives an empty list, including when the machine has no IPv4 addresses.
    if (result != NO_ERROR) return addresses;
    // The adapter and address lists are linked structures inside buffer, which must stay alive
    // through the walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next)
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next)
            if (unicast->Address.lpSockaddr && unicast->Address.lpSockaddr->sa_family == AF_INET)
                addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(unicast->Address.lpSockaddr)->sin_addr.s_addr));
    return addresses;
}

}  // namespace kaldeo::host::platform
