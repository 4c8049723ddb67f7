#pragma once
// Serve mode: the application page and the native commands over HTTP on the loopback interface.
// Only requests addressed to this very loopback address and port are answered, so another site
// open in the same browser cannot reach the commands; the commands also need the per-run secret
// that only the served page receives.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/host_commands.h"
#include "host/commands/command_queue.h"
#include "host/commands/held_files.h"
#include "host/http/http_server.h"

namespace kaldeo::host {

inline constexpr const char* commandPathPrefix = "/commande/";
inline constexpr const char* secretHeader = "x-kaldeo-secret";

struct ServeSite {
    std::uint16_t port = 0;
    std::string secret;
    CommandQueue* commands = nullptr;
    // Where files sent with a command are received, and where the restore's file waits for it.
    std::filesystem::path receivedFolder;
    HeldFiles* heldFiles = nullptr;
};

// Largest command arguments accepted, as JSON text. A file sent with its command has no limit but
// the disk's: a backup carries about nine bytes per byte of records, more than a gigabyte for a
// shop of 250,000 sales.
inline constexpr std::size_t maxCommandBodyBytes = 64 * 1024 * 1024;
// The command that reads its file from disk in pieces rather than as a text in its arguments.
inline constexpr std::string_view heldFileCommand = commands::restoreBackup;

// Refuses, from the head alone, a request for another address, a command without the secret and a
// body over the limit; nothing of such a request's body is read.
http::HeadCheck serveSiteHeadCheck(const ServeSite& site);

// The handler of every request that passed the head check.
http::Handler serveSiteHandler(const ServeSite& site);

}  // namespace kaldeo::host
