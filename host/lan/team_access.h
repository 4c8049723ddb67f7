#pragma once
// Routes of the team API open to devices without a session, and sign-out.
#include "host/http/http_message.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

http::Response teamInfo(WifiRuntime& wifi, const http::Request& request);
http::Response teamSalt(WifiRuntime& wifi, const http::Request& request);
http::Response teamJoin(WifiRuntime& wifi, const http::Request& request);
http::Response teamLogin(WifiRuntime& wifi, const http::Request& request);
http::Response teamLogout(WifiRuntime& wifi, const http::Request& request);

// Writes the state file, when the host has one; false when that write failed. For sessions a
// failed write only loses persistence; an accepted change is refused instead.
bool saveState(const WifiRuntime& wifi);

}  // namespace kaldeo::host::lan
