#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/http/http_server.h"
#include "tests/host/http_client.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

constexpr std::size_t largeAnswerBytes = 32u << 20;  // more than the loopback socket buffers hold

// A server whose only answer is large, and which gives up on a peer that reads nothing for 1 s.
struct LargeAnswerServer {
    http::Server server;
    LargeAnswerServer() {
        EXPECT_TRUE(server.listen("127.0.0.1", 0).ok());
        server.serve([](const http::Request&) { return std::variant<http::Response, std::size_t>(std::size_t{0}); },
                     [](const http::Request&) { return http::Response{200, "text/plain", {}, std::string(largeAnswerBytes, 'x')}; },
                     http::ServerLimits{.answerSeconds = 1});
    }
};

// Reads what arrives until the server closes, waiting `pause` after each read of up to `step` bytes.
std::size_t readSlowly(int fd, std::size_t step, std::chrono::milliseconds pause) {
    std::size_t total = 0;
    std::string buffer(step, '\0');
    for (;;) {
        const ssize_t received = ::recv(fd, buffer.data(), step, MSG_WAITALL);
        if (received <= 0) return total;
        total += static_cast<std::size_t>(received);
        std::this_thread::sleep_for(pause);
    }
}

}  // namespace

// The answer time-out counts from the last progress: a slow reader gets the whole answer even when
// it takes longer than the time-out, and a peer that stops reading is let go.
TEST(HttpServer, AnswersGoOnWhileThePeerReadsAndStopWhenItStalls) {
    LargeAnswerServer host;
    const std::string get = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";

    const int slow = connectTo(host.server.port());
    ASSERT_GE(slow, 0);
    ::send(slow, get.data(), get.size(), MSG_NOSIGNAL);
    const auto started = std::chrono::steady_clock::now();
    const std::size_t received = readSlowly(slow, 2u << 20, std::chrono::milliseconds(150));
    ::close(slow);
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_GT(received, largeAnswerBytes);  // the head and every byte of the body

    const int stalled = connectTo(host.server.port());
    ASSERT_GE(stalled, 0);
    ::send(stalled, get.data(), get.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LT(readSlowly(stalled, 1u << 20, std::chrono::milliseconds(0)), largeAnswerBytes);
    ::close(stalled);
}
