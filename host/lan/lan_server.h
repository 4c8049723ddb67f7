#pragma once
// The local-network server: listens on every IPv4 interface, serves the interface files (marked so
// that the page knows it came from the team host) and the team API, and nothing else. Native
// commands and the serve mode's secret are never reachable from it. It answers only requests that
// name this machine (its addresses, "localhost" or the name set with --lan-name, with the port), so
// that a page of another site whose name was pointed at this machine cannot drive the team API.
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "host/http/http_server.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

inline constexpr std::uint16_t defaultLanPort = 47820;
inline constexpr int portsTried = 10;

// Limits of the local-network server's connections.
http::ServerLimits lanServerLimits();

// Opens the listener on `port` (0: 47820) or one of the nine ports above it, else on a port the
// system chooses; detects the local address, stores address and port in the host state, sets the
// running flag and starts serving. Returns the bound port.
Result<std::uint16_t> openLanServer(WifiRuntime& wifi, std::uint16_t port);

// Stops accepting and closes the connections waiting for a request; answers in progress finish.
void stopLanServer(WifiRuntime& wifi);

// The principal's IPv4 address on the local network, found by asking the system which local
// address would reach a few usual gateway addresses (no packet is sent); "127.0.0.1" when none.
std::string detectLocalAddress();

// This machine's IPv4 addresses, as dotted text, loopback included.
std::vector<std::string> localAddresses();

// What the server answers to every request whose head passed its check.
http::Handler lanHandler(WifiRuntime& wifi);
// Looks at a request's head before any of its body is read: refuses a Host that is none of `hosts`
// (see acceptedHosts in lan_request.h), a change without a valid session, and a body over
// maxLanUnsignedBodyBytes on the routes that need no session.
http::HeadCheck lanHeadCheck(WifiRuntime& wifi, std::vector<std::string> hosts);

}  // namespace kaldeo::host::lan
