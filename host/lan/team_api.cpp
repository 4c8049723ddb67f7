/*
 * Connects the shared team route table to this host's handlers: each table entry is added to the
 * router with its handler bound to the runtime, and the same table tells the server which requests
 * carry a body and which must be signed before their body is read.
 */
#include "host/lan/team_api.h"

#include "core/team/team_routes.h"
#include "host/lan/team_access.h"
#include "host/lan/team_data.h"

namespace kaldeo::host::lan {

namespace {

using team::RouteBody;
using team::TeamRoute;

std::optional<team::TeamRouteEntry> routeOf(const http::Request& request) {
    const auto route = team::teamRouteFor(http::methodName(request.method), request.path);
    if (!route) return std::nullopt;
    return team::teamRoute(*route);
}

// Maps each route to a plain function taking the runtime and request.
http::Response (*handlerOf(TeamRoute route))(WifiRuntime&, const http::Request&) {
    switch (route) {
        case TeamRoute::Info: return teamInfo;
        case TeamRoute::Salt: return teamSalt;
        case TeamRoute::Rejoindre: return teamJoin;
        case TeamRoute::Login: return teamLogin;
        case TeamRoute::Snapshot: return teamSnapshot;
        case TeamRoute::Recherche: return teamSearch;
        case TeamRoute::Mutate: return teamMutate;
        case TeamRoute::Logout: return teamLogout;
    }
    // Reached only for a route value outside the listed cases.
    return nullptr;
}

}  // namespace

bool isTeamApiPost(const http::Request& request) {
    const auto route = routeOf(request);
    // A route whose body kind is None never has its body read.
    return route && route->body != RouteBody::None;
}

bool isSignedTeamApiPost(const http::Request& request) {
    const auto route = routeOf(request);
    return route && route->body == RouteBody::AfterSession;
}

void addTeamRoutes(http::Router& router, WifiRuntime& wifi) {
    for (const team::TeamRouteEntry& entry : team::teamRoutes()) {
        const auto handler = handlerOf(entry.route);
        router.add(http::methodFromToken(entry.method), std::string(entry.path),
                   [&wifi, handler](const http::Request& request) { return handler(wifi, request); });
    }
}

}  // namespace kaldeo::host::lan
