#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "host/commands/command_queue.h"
#include "host/commands/held_files.h"

namespace kaldeo::host {

// Serves the page and the commands on 127.0.0.1, prints the address to open, and runs until the
// process receives SIGINT or SIGTERM. Returns the process exit code. Files sent with commands are
// received in `receivedFolder`, emptied first of what an earlier run left there.
int runServeMode(CommandQueue& commands, std::uint16_t port, const std::filesystem::path& receivedFolder, HeldFiles& heldFiles);

// Serves the same way, calls `whileServing` with the address to open ("http://127.0.0.1:port/"),
// and stops the server once it returns; the exit code is what it returns, or 1 when the server
// cannot start.
int serveWhile(CommandQueue& commands, std::uint16_t port, const std::filesystem::path& receivedFolder, HeldFiles& heldFiles,
               const std::function<int(const std::string& address)>& whileServing);

}  // namespace kaldeo::host
