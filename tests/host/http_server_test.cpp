#include <gtest/gtest.h>

#include <chrono>
#include <future>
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
        server.serve([](const http::Request&) { return http::HeadDecision(http::BodyPlan{}); },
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

namespace {

// What arrives on `fd` until the server closes it, or "(still open)" after `seconds`.
std::string readUntilClosed(int fd, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string all;
    char buffer[4096];
    for (;;) {
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received == 0) return all;
        if (received < 0) return errno == ECONNRESET ? all : "(still open)";
        all.append(buffer, static_cast<std::size_t>(received));
    }
}

}  // namespace

// Mend: stopping closes at once the connections that wait for a request, kept alive or fresh,
// while an answer already in progress is finished and sent, its connection closed after it.
TEST(HttpServer, StoppingClosesIdleConnectionsAndFinishesAnswersInProgress) {
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    http::Server server;
    ASSERT_TRUE(server.listen("127.0.0.1", 0).ok());
    server.serve([](const http::Request&) { return http::HeadDecision(http::BodyPlan{}); },
                 [&](const http::Request& request) {
                     if (request.path == "/lent") {
                         entered.set_value();
                         released.wait();
                     }
                     return http::textResponse(200, "fini");
                 });
    const int fresh = connectTo(server.port());
    const int keptAlive = connectTo(server.port());
    const int slow = connectTo(server.port());
    ASSERT_TRUE(fresh >= 0 && keptAlive >= 0 && slow >= 0);
    const std::string get = "GET / HTTP/1.1\r\n\r\n", slowGet = "GET /lent HTTP/1.1\r\n\r\n";
    ::send(keptAlive, get.data(), get.size(), MSG_NOSIGNAL);
    std::string first;
    char buffer[4096];
    while (first.find("fini") == std::string::npos) {
        const ssize_t received = ::recv(keptAlive, buffer, sizeof buffer, 0);
        ASSERT_GT(received, 0);
        first.append(buffer, static_cast<std::size_t>(received));
    }
    EXPECT_NE(first.find("Connection: keep-alive"), std::string::npos);
    ::send(slow, slowGet.data(), slowGet.size(), MSG_NOSIGNAL);
    entered.get_future().wait();

    server.stop();
    EXPECT_EQ(readUntilClosed(fresh, 2), "");
    EXPECT_EQ(readUntilClosed(keptAlive, 2), "");
    release.set_value();
    const std::string last = readUntilClosed(slow, 5);
    EXPECT_EQ(last.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(last.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(last.ends_with("fini"));
    for (int fd : {fresh, keptAlive, slow}) ::close(fd);
}

// Past the limit of one address, that address's own oldest idle connection gives way at once (the
// head time-out is far off), and the newer ones are served.
TEST(HttpServer, PastItsLimitAnAddressGivesUpItsOldestIdleConnection) {
    http::Server server;
    ASSERT_TRUE(server.listen("127.0.0.1", 0).ok());
    server.serve([](const http::Request&) { return http::HeadDecision(http::BodyPlan{}); },
                 [](const http::Request&) { return http::textResponse(200, "servi"); },
                 http::ServerLimits{.headMilliseconds = 60000, .maxConnectionsPerAddress = 2});
    const int oldest = connectTo(server.port());
    const int older = connectTo(server.port());
    const int newest = connectTo(server.port());
    ASSERT_TRUE(oldest >= 0 && older >= 0 && newest >= 0);
    EXPECT_EQ(readUntilClosed(oldest, 10), "");
    const std::string get = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
    for (int fd : {older, newest}) {
        ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(readUntilClosed(fd, 10).ends_with("servi"));
    }
    for (int fd : {oldest, older, newest}) ::close(fd);
}
