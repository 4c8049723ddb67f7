#pragma once
// A small HTTP/1.1 server: one accept thread polling the listener, one thread per connection up to
// a limit, heads checked before any body is read, and deadlines for each head, for the whole of
// each request and for each answer, so that a slow client holds a thread for a bounded time.
// A connection is idle while it waits for a complete head, fresh or kept alive between requests:
// when the server is full, the oldest idle connection gives way to a new one.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "core/result.h"
#include "host/http/http_message.h"
#include "host/platform/socket.h"

namespace kaldeo::host::http {

struct ServerLimits {
    Dialect dialect = Dialect::Strict;
    std::size_t maxHeadBytes = 16 * 1024;
    int headMilliseconds = 5000;  // to receive a complete head, from the connection's first wait for it
    int requestSeconds = 30;      // to receive a request's head and body, from its first wait; a body
                                  // written to a file gets this long again each time some arrives
    int answerSeconds = 30;       // without progress while sending an answer
    // Connections served at once, in all and from one network address. Past either limit the oldest
    // idle connection (of that address, or of all) is closed for the new one, which is closed at
    // once when none is idle. The second keeps one device from taking every place.
    std::size_t maxConnections = 64;
    std::size_t maxConnectionsPerAddress = 64;
};

// How a request's body is read once its head has passed: its length, and, for a file a page sends,
// the folder where it goes to disk as it arrives (Request::bodyFile) rather than into memory.
struct BodyPlan {
    std::size_t length = 0;
    std::filesystem::path fileFolder;  // empty: the body is read into Request::body
};

// Looks at a request before its body is read: either the answer, given at once (a refusal), or
// how to read the body before the handler runs.
using HeadDecision = std::variant<Response, BodyPlan>;
using HeadCheck = std::function<HeadDecision(const Request&)>;

class Server {
public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    // Stops, then waits for the answers still in progress.
    ~Server();

    // Binds `address` (an IPv4 text) on `port` (0: any free port); port() then tells which.
    Result<void> listen(const std::string& address, std::uint16_t port);
    // Starts accepting connections on the bound listener.
    void serve(HeadCheck check, Handler handler, ServerLimits limits = {});
    // Stops accepting and closes at once the connections waiting for a request or reading one; an
    // answer in progress is finished (its handler runs to its end, its sending stays bounded by
    // answerSeconds), then its connection closes.
    void stop();
    std::uint16_t port() const { return port_; }

    struct Shared;  // what the accept loop and the connection threads share

private:
    platform::SocketHandle listener_ = platform::noSocket;
    std::uint16_t port_ = 0;
    std::shared_ptr<Shared> shared_;
    std::thread acceptThread_;
};

}  // namespace kaldeo::host::http
