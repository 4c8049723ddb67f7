#pragma once
// A plain HTTP/1.1 client over a real socket, for talking to the host in tests.
#include <cstdint>
#include <string>

#include "tests/host/test_socket.h"

namespace kaldeo::host {

struct RawResponse {
    int status = 0;
    std::string head;
    std::string body;
};

// A socket connected to 127.0.0.1:port from the loopback address `from` (another 127.x.y.z address
// stands for another device), or noTestSocket.
inline TestSocket connectTo(std::uint16_t port, const char* from = "127.0.0.1") {
    const TestSocket fd = openTestSocket();
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closeTestSocket(fd);
        return noTestSocket;
    }
    return fd;
}

// Reads the answer on `fd` until the server closes the connection, then closes `fd`.
inline RawResponse receiveResponse(TestSocket fd) {
    RawResponse response;
    std::string all;
    char buffer[8192];
    long received;
    while ((received = receiveTestBytes(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(received));
    closeTestSocket(fd);
    const auto headEnd = all.find("\r\n\r\n");
    if (all.size() < 12 || headEnd == std::string::npos) return response;
    response.status = std::stoi(all.substr(9, 3));
    response.head = all.substr(0, headEnd);
    response.body = all.substr(headEnd + 4);
    return response;
}

// Sends `request` as is to 127.0.0.1:port and reads until the server closes the connection.
inline RawResponse sendRaw(std::uint16_t port, const std::string& request, const char* from = "127.0.0.1") {
    const TestSocket fd = connectTo(port, from);
    if (fd == noTestSocket) return RawResponse{};
    sendTestBytes(fd, request.data(), request.size());
    return receiveResponse(fd);
}

inline RawResponse request(std::uint16_t port, const std::string& method, const std::string& path, const std::string& headers,
                           const std::string& body = {}, const char* from = "127.0.0.1") {
    std::string text = method + " " + path + " HTTP/1.1\r\n" + headers + "Connection: close\r\n";
    if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return sendRaw(port, text + "\r\n" + body, from);
}

}  // namespace kaldeo::host
