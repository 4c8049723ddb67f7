/*
 * Runs the local-network HTTP server that devices use. `openLanServer` binds a port, gathers the
 * host names devices may use, and serves with a head check and a router. The head check vets each
 * request's Host header, session and declared body size before the body is read. The router sends
 * team API routes to their handlers and everything else to embedded interface files. The chosen
 * address and port go into the host state, and the server object into the runtime.
 */
#include "host/lan/lan_server.h"

#include <memory>
#include <vector>

#include "core/lan_request.h"
#include "core/team/team_routes.h"
#include "host/assets/embedded_assets.h"
#include "host/assets/site_files.h"
#include "host/http/router.h"
#include "host/lan/sessions.h"
#include "host/lan/team_answers.h"
#include "host/lan/team_api.h"
#include "host/platform/socket.h"

namespace kaldeo::host::lan {

namespace {

constexpr const char* plainText = "text/plain";

// Every plain answer forbids caching.
http::Response plain(int status, std::string body) { return http::Response{status, plainText, {{"Cache-Control", "no-store"}}, std::move(body)}; }

http::Response answerOf(SiteFile file) {
    return http::Response{file.status, std::move(file.mediaType), std::move(file.headers), std::move(file.body)};
}

http::Response page() {
    const auto index = readEmbeddedAsset("index.html");
    if (!index) return plain(404, "index.html introuvable");
    return answerOf(siteFileAnswer("index.html", withWifiHostMarker(validUtf8(*index))));
}

http::Response interfaceFile(const http::Request& request) {
    const UiTarget target = uiTarget(request.path);
    if (target.kind == UiTarget::Kind::Page) return page();
    // Refused targets get the same 404 as missing files.
    if (target.kind == UiTarget::Kind::Refused) return plain(404, "Not Found");
    auto content = readEmbeddedAsset(target.file);
    if (!content) return plain(404, "Not Found");
    return answerOf(siteFileAnswer(target.file, std::move(*content)));
}

}  // namespace

http::ServerLimits lanServerLimits() {
    // A device sends its head as soon as it connects; a connection that has not within a second
    // holds a place for nothing. Eight places per address leave a browser its usual six.
    return http::ServerLimits{.dialect = http::Dialect::Lan,
                              .maxHeadBytes = 65535,
                              .headMilliseconds = 1000,
                              .requestSeconds = 5,
                              .answerSeconds = 5,
                              .maxConnections = 64,
                              .maxConnectionsPerAddress = 8};
}

std::string detectLocalAddress() {
    static constexpr const char* probes[] = {"192.168.1.1", "192.168.0.1", "192.168.137.1", "192.168.43.1",
                                             "10.0.0.1",    "172.16.0.1",  "8.8.8.8"};
    std::vector<std::uint32_t> candidates;
    for (const char* probe : probes)
        if (const std::uint32_t address = platform::localAddressToward(probe)) candidates.push_back(address);
    return chooseLocalAddress(candidates);
}

std::vector<std::string> localAddresses() {
    std::vector<std::string> addresses;
    for (const std::uint32_t address : platform::interfaceAddresses()) addresses.push_back(dottedAddress(address));
    return addresses;
}

http::HeadCheck lanHeadCheck(WifiRuntime& wifi, std::vector<std::string> hosts) {
    // `wifi` is captured by reference, so the runtime must outlive the server that holds this
    // check.
    return [&wifi, hosts = std::move(hosts)](const http::Request& request) -> http::HeadDecision {
        // The Host header is checked before anything else, with any method or path.
        if (!isAcceptedHost(request.header("host"), hosts)) return plain(403, "Accès refusé : adresse non autorisée.");
        // Requests other than team API posts are read with the default body plan.
        if (!isTeamApiPost(request)) return http::BodyPlan{};
        const std::size_t length = lanContentLength(request.header("content-length").value_or(""));
        // A change is read only for a signed-in device; the routes anyone may call take small bodies.
        if (isSignedTeamApiPost(request)) {
            // The session is checked under the state lock. A refused session ends the request
            // before any of its body is read.
            std::lock_guard lock(wifi.mutex);
            auto session = authenticateSession(wifi.state, bearerToken(request.header("authorization").value_or("")), wifi.now());
            if (auto* refused = std::get_if<ApiRefusal>(&session)) return refusal(*refused);
        } else if (length > maxLanUnsignedBodyBytes) {
            return refusal(413, "Requête trop volumineuse.");
        }
        // The body is read up to the length the head declared.
        return http::BodyPlan{length};
    };
}

http::Handler lanHandler(WifiRuntime& wifi) {
    // Fallback mode sends a method an API path does not take to the file fallback or the refusal,
    // not the router's 405.
    auto router = std::make_shared<http::Router>(http::OtherMethod::Fallback);
    addTeamRoutes(*router, wifi);
    // HEAD on an API address is a file request, as any method and path the API does not name.
    for (const team::TeamRouteEntry& entry : team::teamRoutes())
        if (entry.method == "GET") router->add(http::Method::Head, std::string(entry.path), interfaceFile);
    router->setFallback(http::Method::Get, interfaceFile);
    // OPTIONS on any path without its own handler gets an empty 204.
    router->setFallback(http::Method::Options, [](const http::Request&) { return plain(204, ""); });
    // Only methods the fallback cannot take reach this 405: anything but GET, HEAD and OPTIONS.
    router->setRefusal([](const http::Request&) { return plain(405, "Method Not Allowed"); });
    // The shared pointer keeps the router alive for as long as any copy of the handler exists.
    return [router](http::Request& request) { return router->route(request); };
}

Result<std::uint16_t> openLanServer(WifiRuntime& wifi, std::uint16_t port) {
    // Port 0 starts from the default port. At most `portsTried` ports are tried, none above 65534.
    const unsigned first = port == 0 ? defaultLanPort : port;
    const unsigned last = std::min<unsigned>(first + portsTried - 1, 65534);
    auto server = std::make_unique<http::Server>();
    bool bound = false;
    // The loop stops at the first port that listens.
    for (unsigned candidate = first; candidate <= last && !bound; ++candidate)
        bound = server->listen("0.0.0.0", static_cast<std::uint16_t>(candidate)).ok();
    if (!bound) {
        // Port 0 lets the system pick any free port, the last resort.
        auto any = server->listen("0.0.0.0", 0);
        if (!any.ok()) return makeError("Impossible d'ouvrir le port Wi-Fi local : " + any.error().detail, any.error().message);
    }
    const std::string address = detectLocalAddress();
    const std::uint16_t boundPort = server->port();
    std::vector<std::string> names = localAddresses();
    // The accepted names are interface addresses, the detected address, loopback names and the
    // optional LAN name. `acceptedHosts` pairs them with the bound port.
    names.insert(names.end(), {address, "127.0.0.1", "localhost"});
    if (!wifi.lanName.empty()) names.push_back(wifi.lanName);
    server->serve(lanHeadCheck(wifi, acceptedHosts(names, boundPort)), lanHandler(wifi), lanServerLimits());
    {
        std::lock_guard lock(wifi.mutex);
        // The address and port are stored under the state lock so status readers see them
        // together.
        wifi.state.ip = address;
        wifi.state.port = boundPort;
    }
    std::lock_guard serverLock(wifi.serverMutex);
    wifi.server = std::move(server);
    // Running is set only once the server is stored in the runtime.
    wifi.running.store(true);
    return boundPort;
}

void stopLanServer(WifiRuntime& wifi) {
    // Running is cleared before the server stops, and the server object is kept.
    wifi.running.exchange(false);
    std::lock_guard lock(wifi.serverMutex);
    if (wifi.server) wifi.server->stop();
}

}  // namespace kaldeo::host::lan
