#pragma once
// A plain HTTP/1.1 client over a real socket, for talking to the host in tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace kaldeo::host {

struct RawResponse {
    int status = 0;
    std::string head;
    std::string body;
};

// Sends `request` as is to 127.0.0.1:port and reads until the server closes the connection.
inline RawResponse sendRaw(std::uint16_t port, const std::string& request) {
    RawResponse response;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return response;
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string all;
    char buffer[8192];
    ssize_t received;
    while ((received = ::recv(fd, buffer, sizeof buffer, 0)) > 0) all.append(buffer, static_cast<std::size_t>(received));
    ::close(fd);
    const auto headEnd = all.find("\r\n\r\n");
    if (all.size() < 12 || headEnd == std::string::npos) return response;
    response.status = std::stoi(all.substr(9, 3));
    response.head = all.substr(0, headEnd);
    response.body = all.substr(headEnd + 4);
    return response;
}

inline RawResponse request(std::uint16_t port, const std::string& method, const std::string& path, const std::string& headers,
                           const std::string& body = {}) {
    std::string text = method + " " + path + " HTTP/1.1\r\n" + headers + "Connection: close\r\n";
    if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return sendRaw(port, text + "\r\n" + body);
}

}  // namespace kaldeo::host
