#pragma once
#include <cstdint>

#include "host/commands/command_queue.h"

namespace kaldeo::host {

// Serves the page and the commands on 127.0.0.1, prints the address to open, and runs until the
// process receives SIGINT or SIGTERM. Returns the process exit code.
int runServeMode(CommandQueue& commands, std::uint16_t port);

}  // namespace kaldeo::host
