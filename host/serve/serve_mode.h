#pragma once
#include <cstdint>
#include <filesystem>

#include "host/commands/command_queue.h"
#include "host/commands/held_files.h"

namespace kaldeo::host {

// Serves the page and the commands on 127.0.0.1, prints the address to open, and runs until the
// process receives SIGINT or SIGTERM. Returns the process exit code. Files sent with commands are
// received in `receivedFolder`, emptied first of what an earlier run left there.
int runServeMode(CommandQueue& commands, std::uint16_t port, const std::filesystem::path& receivedFolder, HeldFiles& heldFiles);

}  // namespace kaldeo::host
