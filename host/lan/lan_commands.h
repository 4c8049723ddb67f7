#pragma once
// The native commands of local-network sharing: start, stop, status, publishing the principal's
// data, taking the devices' changes, revoking a device, and the QR code of an invitation link.
#include "host/commands/command_table.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

void registerLanCommands(CommandTable& table, WifiRuntime& wifi);

}  // namespace kaldeo::host::lan
