#pragma once
// The eight routes of the team API under "/api/wifi/", each answered under the host state's lock
// (the search reads the principal's store before taking it).
#include "host/http/router.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

// The routes that read a body, and so the only requests whose body the server reads.
bool isTeamApiPost(const http::Request& request);
// The one of them that needs a session: its body is read only once the session is checked.
bool isSignedTeamApiPost(const http::Request& request);

void addTeamRoutes(http::Router& router, WifiRuntime& wifi);

}  // namespace kaldeo::host::lan
