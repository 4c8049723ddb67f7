#pragma once
// Serve mode: the application page and the native commands over HTTP on the loopback interface.
// Only requests addressed to this very loopback address and port are answered, so another site
// open in the same browser cannot reach the commands; the commands also need the per-run secret
// that only the served page receives.
#include <cstdint>
#include <string>

#include "host/commands/command_queue.h"
#include "host/http/http_server.h"

namespace kaldeo::host {

inline constexpr const char* commandPathPrefix = "/commande/";
inline constexpr const char* secretHeader = "x-kaldeo-secret";

struct ServeSite {
    std::uint16_t port = 0;
    std::string secret;
    CommandQueue* commands = nullptr;
};

// Largest command arguments accepted, as JSON text.
inline constexpr std::size_t maxCommandBodyBytes = 64 * 1024 * 1024;
// The restore command carries a whole backup file's text: about nine bytes per byte of records,
// some 225 MB for a shop of 50,000 sales.
inline constexpr const char* largeBodyCommand = "restaurer_sauvegarde";
inline constexpr std::size_t maxLargeCommandBodyBytes = std::size_t{1} << 30;

// Refuses, from the head alone, a request for another address, a command without the secret and a
// body over the limit; nothing of such a request's body is read.
http::HeadCheck serveSiteHeadCheck(const ServeSite& site);

// The handler of every request that passed the head check.
http::Handler serveSiteHandler(const ServeSite& site);

}  // namespace kaldeo::host
