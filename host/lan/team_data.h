#pragma once
// Routes of the team API that need a session: reading the principal's data, searching it and
// sending a change.
#include "host/http/http_message.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

http::Response teamSnapshot(WifiRuntime& wifi, const http::Request& request);
http::Response teamMutate(WifiRuntime& wifi, const http::Request& request);
// GET /api/wifi/recherche?table=…&q=…: up to searchResultLimit records of a module table that
// contain the text, as the module list's search reads it, newest first, from the principal's whole
// store; so that a device finds what the recent window left out. {ok, records, complet, revision}.
http::Response teamSearch(WifiRuntime& wifi, const http::Request& request);

inline constexpr std::size_t searchResultLimit = 50;

}  // namespace kaldeo::host::lan
