#include "host/http/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kaldeo::host::http {

namespace {

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void refuse(int fd, int status, std::string text) {
    sendAll(fd, serializeResponse(textResponse(status, std::move(text)), false, false));
}

// Serves requests on one connection until it closes, fails, times out or asks to close.
void serveConnection(int fd, const Handler& handler, const ServerLimits& limits) {
    timeval timeout{limits.ioTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::string buffer;
    char chunk[16384];
    for (;;) {
        std::size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > maxHeadBytes) return refuse(fd, 431, "En-têtes trop longs.");
            const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received < 0 && errno == EINTR) continue;
            if (received <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(received));
        }
        if (headEnd > maxHeadBytes) return refuse(fd, 431, "En-têtes trop longs.");
        auto parsed = parseRequestHead(std::string_view(buffer).substr(0, headEnd));
        if (!parsed.ok()) return refuse(fd, 400, parsed.error().message);
        Request request = std::move(parsed).value();
        const auto length = contentLength(request);
        if (!length.ok()) return refuse(fd, 400, length.error().message);
        if (length.value() > limits.maxBodyBytes) return refuse(fd, 413, "Contenu trop volumineux.");
        buffer.erase(0, headEnd + 4);
        while (buffer.size() < length.value()) {
            const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received < 0 && errno == EINTR) continue;
            if (received <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(received));
        }
        request.body = buffer.substr(0, length.value());
        buffer.erase(0, length.value());
        const Response response = handler(request);
        const bool keepAlive = request.keepAlive();
        if (!sendAll(fd, serializeResponse(response, request.method == Method::Head, keepAlive)) || !keepAlive) return;
    }
}

}  // namespace

Server::~Server() { stop(); }

Result<void> Server::listen(const std::string& address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        return makeError("Adresse d'écoute invalide : " + address, "inet_pton");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return makeError(std::string("Configuration socket impossible : ") + std::strerror(errno), "socket");
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) < 0 || ::listen(listener_, 64) < 0) {
        const std::string detail = std::strerror(errno);
        ::close(listener_);
        listener_ = -1;
        return makeError("Impossible d'ouvrir le port " + std::to_string(port) + " : " + detail, "bind/listen");
    }
    socklen_t length = sizeof socketAddress;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&socketAddress), &length);
    port_ = ntohs(socketAddress.sin_port);
    return {};
}

void Server::serve(Handler handler, ServerLimits limits) {
    running_ = std::make_shared<std::atomic<bool>>(true);
    auto sharedHandler = std::make_shared<Handler>(std::move(handler));
    acceptThread_ = std::thread([listener = listener_, running = running_, sharedHandler, limits] {
        while (running->load()) {
            pollfd pending{listener, POLLIN, 0};
            if (::poll(&pending, 1, 200) <= 0) continue;
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            std::thread([connection, sharedHandler, limits] {
                serveConnection(connection, *sharedHandler, limits);
                ::close(connection);
            }).detach();
        }
    });
}

void Server::stop() {
    if (running_) running_->store(false);
    if (acceptThread_.joinable()) acceptThread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

}  // namespace kaldeo::host::http
