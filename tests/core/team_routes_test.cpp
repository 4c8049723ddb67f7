#include <gtest/gtest.h>

#include "core/team/team_routes.h"

namespace kaldeo::team {
namespace {

TEST(TeamRoutes, ARequestNamesARouteByMethodAndPathOnly) {
    struct Case { const char* method; const char* path; std::optional<TeamRoute> route; };
    const Case cases[] = {
        {"GET", "/api/wifi/info", TeamRoute::Info},
        {"POST", "/api/wifi/mutate", TeamRoute::Mutate},
        {"GET", "/api/wifi/mutate", std::nullopt},      // the method is part of the route
        {"POST", "/api/wifi/mutate/", std::nullopt},    // paths are exact
        {"GET", "/api/wifi/recherche", TeamRoute::Recherche},
        {"HEAD", "/api/wifi/info", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(teamRouteFor(c.method, c.path), c.route);
    }
    for (const TeamRouteEntry& entry : teamRoutes()) EXPECT_EQ(teamRouteFor(entry.method, entry.path), entry.route);
}

// Only a signed-in change may carry a large body, and only a route with a session reads it.
TEST(TeamRoutes, BodiesAreReadBeforeAnyCheckOnlyOnRoutesAnyoneMayCall) {
    for (const TeamRouteEntry& entry : teamRoutes()) {
        SCOPED_TRACE(std::string(entry.path));
        EXPECT_EQ(entry.body != RouteBody::None, entry.method == "POST");
        if (entry.body == RouteBody::AfterSession) EXPECT_TRUE(entry.signedIn);
    }
    EXPECT_EQ(teamRoute(TeamRoute::Mutate).body, RouteBody::AfterSession);
}

}  // namespace
}  // namespace kaldeo::team
