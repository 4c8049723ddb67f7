#include "host/lan/team_api.h"

#include "host/lan/team_access.h"
#include "host/lan/team_data.h"

namespace kaldeo::host::lan {

namespace {

constexpr const char* postRoutes[] = {"/api/wifi/login", "/api/wifi/rejoindre", "/api/wifi/mutate", "/api/wifi/logout"};

}  // namespace

bool isTeamApiPost(const http::Request& request) {
    if (request.method != http::Method::Post) return false;
    for (const char* path : postRoutes)
        if (request.path == path) return true;
    return false;
}

bool isSignedTeamApiPost(const http::Request& request) { return request.method == http::Method::Post && request.path == "/api/wifi/mutate"; }

void addTeamRoutes(http::Router& router, WifiRuntime& wifi) {
    const auto route = [&wifi](http::Response (*handler)(WifiRuntime&, const http::Request&)) {
        return [&wifi, handler](const http::Request& request) { return handler(wifi, request); };
    };
    router.add(http::Method::Get, "/api/wifi/info", route(teamInfo));
    router.add(http::Method::Get, "/api/wifi/salt", route(teamSalt));
    router.add(http::Method::Post, "/api/wifi/rejoindre", route(teamJoin));
    router.add(http::Method::Post, "/api/wifi/login", route(teamLogin));
    router.add(http::Method::Get, "/api/wifi/snapshot", route(teamSnapshot));
    router.add(http::Method::Get, "/api/wifi/recherche", route(teamSearch));
    router.add(http::Method::Post, "/api/wifi/mutate", route(teamMutate));
    router.add(http::Method::Post, "/api/wifi/logout", route(teamLogout));
}

}  // namespace kaldeo::host::lan
