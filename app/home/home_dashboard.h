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
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/bridge/host_bridge.h"
#include "app/modules/record_source.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/notice.h"
#include "core/json_access.h"
#include "core/record_table.h"
#include "core/roles.h"
#include "core/stock/stock_alerts.h"

namespace kaldeo::home {

struct HomeDashboard {
    std::map<std::string, std::int64_t> counts;  // module id → records outside training mode
    bool countsLoaded = false;
    std::vector<StockAlert> alertes;  // stock at or under its threshold, as the host computed it
    // On a phone: the stock and the tables it follows, as last read from its record source.
    std::map<std::string, RecordTable> stockTables;
    bool loadingExamples = false;
    ui::Notice message;
};

using CountsReadMsg = bridge::AnswerMsg<"countsRead">;
struct LoadExamplesMsg { static constexpr std::string_view wire = "loadExamples"; };
using ExamplesLoadedMsg = bridge::AnswerMsg<"examplesLoaded">;
// The stock records with their theoretical stock, read for the alerts.
using StockAlertsReadMsg = bridge::AnswerMsg<"stockAlertsRead">;
// On a phone, one of the tables the theoretical stock follows, its name in the context's "table",
// read from the table's text beside the message; none when it could not be read.
struct StockTableReadMsg {
    static constexpr std::string_view wire = "stockTableRead";
    std::string table;
    std::optional<RecordTable> rows;
    static std::optional<StockTableReadMsg> decode(const Json& message, std::string_view payload);
};
// "Préparer un bon de commande" on the alert at this place: the purchase form opens pre-filled
// (done by the application, which opens the purchase module).
struct PrepareOrderMsg {
    static constexpr std::string_view wire = "prepareOrder";
    std::int64_t alerte = 0;
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("alerte", &PrepareOrderMsg::alerte), ui::field("instant", &PrepareOrderMsg::now)}; }
};
using HomeMsg = std::variant<CountsReadMsg, LoadExamplesMsg, ExamplesLoadedMsg, StockAlertsReadMsg, StockTableReadMsg, PrepareOrderMsg>;

std::int64_t grandTotal(const HomeDashboard& home);

// Reads the counts again from the store.
ui::Effects refreshCounts();
// Reads the counts and the stock alerts, when the home screen is shown: from the principal's host,
// or on a phone, the stock and the records it follows from the phone's record source, online or
// not, the figures computed in the page.
ui::Effects readDashboard(const modules::RecordSource* phoneSource);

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
