/*
 * Looks up the routes of the team API in both directions from one fixed table with one entry per
 * enumerator. A route gives its method and path to the client, and a request's method and path
 * give the route back to the server. A compile-time check keeps the table in the order of the
 * enumeration, which lets teamRoute index the table directly instead of searching it.
 */
#include "core/team/team_routes.h"

#include <algorithm>
#include <array>

namespace kaldeo::team {

namespace {

constexpr std::array<TeamRouteEntry, 8> kRoutes{{
    {TeamRoute::Info, "GET", "/api/wifi/info", false, RouteBody::None},
    {TeamRoute::Salt, "GET", "/api/wifi/salt", false, RouteBody::None},
    {TeamRoute::Rejoindre, "POST", "/api/wifi/rejoindre", false, RouteBody::Small},
    {TeamRoute::Login, "POST", "/api/wifi/login", false, RouteBody::Small},
    {TeamRoute::Snapshot, "GET", "/api/wifi/snapshot", true, RouteBody::None},
    {TeamRoute::Recherche, "GET", "/api/wifi/recherche", true, RouteBody::None},
    {TeamRoute::Mutate, "POST", "/api/wifi/mutate", true, RouteBody::AfterSession},
    // Revokes the session its token names, if any: a device signs out even when its session is gone.
    {TeamRoute::Logout, "POST", "/api/wifi/logout", false, RouteBody::Small},
}};
// The build fails if an entry is moved or inserted out of order, because teamRoute indexes by the
// enumerator's value: Mutate (6) must sit at index 6.
static_assert([] {
    for (std::size_t i = 0; i < kRoutes.size(); ++i)
        if (static_cast<std::size_t>(kRoutes[i].route) != i) return false;
    return true;
}(), "the table lists the routes in the order of the enumeration");

}  // namespace

std::span<const TeamRouteEntry> teamRoutes() { return kRoutes; }

const TeamRouteEntry& teamRoute(TeamRoute route) { return kRoutes[static_cast<std::size_t>(route)]; }

std::string teamRouteMethod(TeamRoute route) { return std::string(teamRoute(route).method); }

std::string teamRoutePath(TeamRoute route) { return std::string(teamRoute(route).path); }

std::optional<TeamRoute> teamRouteFor(std::string_view method, std::string_view path) {
    // This is a linear search of eight entries in which method and path must both match exactly,
    // so "get", or a path with a trailing slash or a query, finds no route.
    const auto found = std::find_if(kRoutes.begin(), kRoutes.end(),
                                    [&](const TeamRouteEntry& entry) { return entry.method == method && entry.path == path; });
    if (found == kRoutes.end()) return std::nullopt;
    return found->route;
}

}  // namespace kaldeo::team
