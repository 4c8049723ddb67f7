#pragma once
// The routes of the team API, the one list the principal's server and the phone's client both use:
// path, method, whether a signed-in device is needed, and how the body is read.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kaldeo::team {

enum class TeamRoute { Info, Salt, Rejoindre, Login, Snapshot, Recherche, Mutate, Logout };

enum class RouteBody {
    None,          // no body is read
    Small,         // read before any check, so kept small: anyone on the Wi-Fi may send it
    AfterSession,  // read only once the session named in the head is checked
};

struct TeamRouteEntry {
    TeamRoute route;
    std::string_view method;  // "GET" or "POST"
    std::string_view path;
    bool signedIn;  // refused without a valid session
    RouteBody body;
};

std::span<const TeamRouteEntry> teamRoutes();
const TeamRouteEntry& teamRoute(TeamRoute route);
std::string teamRouteMethod(TeamRoute route);
std::string teamRoutePath(TeamRoute route);

// The route a request's method and path (without the query) name, if any.
std::optional<TeamRoute> teamRouteFor(std::string_view method, std::string_view path);

}  // namespace kaldeo::team
