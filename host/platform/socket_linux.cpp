/*
 * Implements the socket layer on Linux with POSIX calls and no shared state, so startSockets has
 * nothing to do. Each socket gets non-blocking mode and close-on-exec when it is created or
 * accepted, never afterwards. Calls that may not complete at once go through transferOf, which
 * reads errno and turns interruptions and "try again" into WouldBlock, so the caller can wait with
 * waitReadable or waitWritable and retry.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/socket.h"

namespace kaldeo::host::platform {

namespace {

// Descriptors are ints; the handle only widens them to intptr_t, so narrowing back loses nothing.
int fdOf(SocketHandle socket) { return static_cast<int>(socket); }

// True when poll reports any event before the timeout; a timeout (0) and a failure (-1) both give
// false. Errors and hang-ups are always reported by poll, so they also count as ready.
bool waitFor(SocketHandle socket, short events, int milliseconds) {
    pollfd ready{fdOf(socket), events, 0};
    return ::poll(&ready, 1, milliseconds) > 0;
}

// Must run right after recv or sendmsg, before any other call can overwrite errno.
Transfer transferOf(ssize_t result) {
    if (result > 0) return {Transfer::Kind::Bytes, static_cast<std::size_t>(result)};
    if (result == 0) return {Transfer::Kind::Ended};
    // EINTR is treated like EAGAIN: the call did nothing and can simply be repeated.
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return {Transfer::Kind::WouldBlock};
    return {Transfer::Kind::Failed};
}

}  // namespace

bool startSockets() { return true; }

Result<Listener> listenTcp(const std::string& address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    // inet_pton returns 1 only for a well-formed dotted address; no name resolution happens, so
    // "localhost" is refused here.
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        return makeError("Adresse d'écoute invalide : " + address, "inet_pton");
    // SOCK_CLOEXEC keeps the descriptor out of programs this one starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return makeError(std::string("Configuration socket impossible : ") + std::strerror(errno), std::strerror(errno));
    const int yes = 1;
    // Lets a restarted run bind the port while connections from an earlier run linger in
    // TIME_WAIT; a failure here is ignored and bind goes ahead.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) < 0 || ::listen(fd, 128) < 0) {
        // errno is copied before close, which could change it.
        const std::string detail = std::strerror(errno);
        ::close(fd);
        return makeError("Impossible d'ouvrir le port " + std::to_string(port) + " : " + detail, detail);
    }
    socklen_t length = sizeof socketAddress;
    // Reads back the port actually bound, so a request for port 0 returns the free port the kernel
    // assigned.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&socketAddress), &length) < 0) {
        const std::string detail = std::strerror(errno);
        ::close(fd);
        return makeError("Adresse locale indisponible : " + detail, detail);
    }
    return Listener{fd, ntohs(socketAddress.sin_port)};
}

bool waitReadable(SocketHandle socket, int milliseconds) { return waitFor(socket, POLLIN, milliseconds); }
bool waitWritable(SocketHandle socket, int milliseconds) { return waitFor(socket, POLLOUT, milliseconds); }

Accepted acceptConnection(SocketHandle listener) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // accept4 applies both flags to the new descriptor in the same call, so it is never briefly
    // blocking or inheritable.
    const int connection = ::accept4(fdOf(listener), reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
        // ECONNABORTED means that peer gave up before it was accepted; the listener itself is
        // fine, so this is reported like an empty queue.
        const bool nothing = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;
        return {nothing ? Transfer::Kind::WouldBlock : Transfer::Kind::Failed};
    }
    // Room for the longest dotted address and its terminator; stays empty if inet_ntop fails.
    char address[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    // Bytes here means a connection was accepted.
    return {Transfer::Kind::Bytes, connection, address};
}

Transfer receiveNow(SocketHandle socket, char* into, std::size_t most) {
    // MSG_DONTWAIT keeps this call from waiting even if the descriptor were blocking.
    return transferOf(::recv(fdOf(socket), into, most, MSG_DONTWAIT));
}

Transfer sendNow(SocketHandle socket, std::string_view head, std::string_view body) {
    // iovec wants non-const pointers, but sendmsg only reads them; head and body leave in one call
    // without being joined into a copy.
    iovec parts[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE (Failed) rather than SIGPIPE, which
    // would end the process.
    const ssize_t sent = ::sendmsg(fdOf(socket), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    // A send that moves no bytes is reported as Failed, since Ended describes only a receive.
    return sent == 0 ? Transfer{Transfer::Kind::Failed} : transferOf(sent);
}

void shutdownSending(SocketHandle socket) { ::shutdown(fdOf(socket), SHUT_WR); }
void shutdownBoth(SocketHandle socket) { ::shutdown(fdOf(socket), SHUT_RDWR); }
void closeSocket(SocketHandle socket) { ::close(fdOf(socket)); }

// Connecting a UDP socket sends nothing; it only chooses the route and source address, which
// getsockname then reads. The port only completes the address.
std::uint32_t localAddressToward(const char* probe) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    inet_pton(AF_INET, probe, &target.sin_addr);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    std::uint32_t address = 0;
    // Stays 0 when no route to the probe exists, such as when there is no network.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET)
        address = ntohl(local.sin_addr.s_addr);
    ::close(fd);
    return address;
}

std::vector<std::uint32_t> interfaceAddresses() {
    std::vector<std::uint32_t> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr));
    // The values are already copied out, so the list can be freed before returning.
    freeifaddrs(interfaces);
    return addresses;
}

}  // namespace kaldeo::host::platform
