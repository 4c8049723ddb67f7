#pragma once
// Routes of the team API that need a session: reading the principal's data and sending a change.
#include "host/http/http_message.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

http::Response teamSnapshot(WifiRuntime& wifi, const http::Request& request);
http::Response teamMutate(WifiRuntime& wifi, const http::Request& request);

}  // namespace kaldeo::host::lan
