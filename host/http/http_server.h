#pragma once
// A small HTTP/1.1 server: one accept thread polling the listener, one thread per connection,
// keep-alive, bounded heads and bodies, read and write time-outs.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "core/result.h"
#include "host/http/http_message.h"

namespace kaldeo::host::http {

struct ServerLimits {
    std::size_t maxBodyBytes = 64 * 1024 * 1024;
    int ioTimeoutSeconds = 30;
};

class Server {
public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Binds `address` (an IPv4 text) on `port` (0: any free port); port() then tells which.
    Result<void> listen(const std::string& address, std::uint16_t port);
    // Starts accepting connections on the bound listener.
    void serve(Handler handler, ServerLimits limits = {});
    void stop();
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::shared_ptr<std::atomic<bool>> running_;
    std::thread acceptThread_;
};

}  // namespace kaldeo::host::http
