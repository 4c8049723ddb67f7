#pragma once
// The home screen: the organisation's name, the signed-in session, the record counts of the five
// modules, the example records offered on an empty database and one-touch access to each module.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"
#include "core/roles.h"

namespace kaldeo::home {

struct HomeDashboard {
    std::map<std::string, std::int64_t> counts;  // module id → records outside training mode
    bool countsLoaded = false;
    bool loadingExamples = false;
    std::string message;
    bool messageIsError = false;
};

using CountsReadMsg = bridge::AnswerMsg<"countsRead">;
struct LoadExamplesMsg { static constexpr std::string_view wire = "loadExamples"; };
using ExamplesLoadedMsg = bridge::AnswerMsg<"examplesLoaded">;
using HomeMsg = std::variant<CountsReadMsg, LoadExamplesMsg, ExamplesLoadedMsg>;

std::int64_t grandTotal(const HomeDashboard& home);

// Reads the counts again from the store.
ui::Effects refreshCounts();

struct HomeContext {
    const RolePermissions& rights;
    const std::string& actingUser;
    bool secondaryMode;
};
ui::Effects updateHome(HomeDashboard& home, const HomeContext& context, const HomeMsg& message);

struct HomeView {
    const Json& profile;
    const std::string& accountName;
    const std::string& roleCode;
    const RolePermissions& rights;
    bool secondaryMode;
    bool online;
    bool compactScreen;
};
void viewHome(ui::Html& html, const HomeDashboard& home, const HomeView& view);

}  // namespace kaldeo::home
