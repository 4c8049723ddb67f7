/*
 * Keeps the home screen's state up to date from host answers and draws it from that state.
 * readDashboard issues the reads when the screen is shown, and their answers come back as HomeMsg
 * values that updateHome applies to HomeDashboard; viewHome renders from HomeDashboard and
 * HomeView alone. Stock alerts come by one of two paths. One is a single host read of the stock
 * table, answered as StockAlertsReadMsg. The other, on a phone, is one StockTableReadMsg per
 * table, gathered in stockTables until the theoretical stock can be computed in the page. Loading
 * examples is guarded by rights and mode, and its answer triggers a fresh count read.
 */
#include "app/home/home_dashboard.h"

#include "app/shell/shell_msg.h"

#include "core/catalogue/module_catalogue.h"
#include "core/countries.h"
#include "core/host_commands.h"
#include "core/overloaded.h"
#include "core/stock/theoretical_stock.h"

namespace kaldeo::home {

using ui::Html;

// Sums every module's count, giving 0 both before the counts are read and on an empty store, which
// is why viewHome also checks countsLoaded before offering examples.
std::int64_t grandTotal(const HomeDashboard& home) {
    std::int64_t total = 0;
    for (const auto& [id, count] : home.counts) total += count;
    return total;
}

namespace {

// The stock module's table name, used both to find its module definition and as the key its rows
// are kept under in stockTables.
constexpr std::string_view stocksTable = "stocks_librairie";

// Once the stock and every table it follows are in, the alerts at their theoretical stock.
void alertsFromPhoneTables(HomeDashboard& home) {
    // Points into the map, or is null while that table has not been received; a later
    // insert_or_assign replaces the value in place.
    const auto held = [&](std::string_view name) {
        const auto found = home.stockTables.find(std::string(name));
        return found == home.stockTables.end() ? nullptr : &found->second;
    };
    RecordTable* stocks = held(stocksTable);
    const ModuleDefinition* module = findModuleByTable(stocksTable);
    if (!stocks || !module) return;
    std::vector<const RecordTable*> followed;
    // Only followed tables already received are gathered; one whose read failed or has not arrived
    // is simply absent.
    for (const std::string_view name : tablesFollowedBy(*module))
        if (const RecordTable* table = held(name)) followed.push_back(table);
    // Nothing is computed until exactly three followed tables are held, so answers arriving one by
    // one leave the previous alerts in place until the last one lands.
    if (followed.size() != 3) return;
    // The theoretical stock is written into the held stock rows first, and only then are alerts
    // derived from those updated rows, so these two steps cannot be swapped.
    putTheoreticalStock(*stocks, theoreticalStock({*stocks, *followed[0], *followed[1], followed[2]}));
    home.alertes = stockAlerts(*stocks);
}

}  // namespace

// Returns nullopt only when the message is not a command answer; a failed read still yields the
// table name with no rows, which updateHome then ignores.
std::optional<StockTableReadMsg> StockTableReadMsg::decode(const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    // The table name is read from the answer's context, where readDashboard put it as the read's
    // last argument.
    StockTableReadMsg read{textOr(answer->contexte, "table"), std::nullopt};
    // Rows come from the text sent beside the message when there is any, otherwise from the
    // answer's result serialised back to JSON text, so both routes go through the same parser.
    if (answer->ok) read.rows = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
    return read;
}

ui::Effects refreshCounts() { return {ui::NativeCommand{commands::countRecords, Json::object(), ui::resultAs<CountsReadMsg>()}}; }

ui::Effects readDashboard(const modules::RecordSource* phoneSource) {
    ui::Effects effects = refreshCounts();
    // Without a phone source, the host reads the stock table and the answer is decoded as
    // StockAlertsReadMsg instead of per-table messages.
    if (!phoneSource) {
        effects.push_back(ui::NativeCommand{commands::readTable, Json{{"table", std::string(stocksTable)}}, ui::resultAs<StockAlertsReadMsg>()});
        return effects;
    }
    const ModuleDefinition* stocks = findModuleByTable(stocksTable);
    // If the catalogue has no stock module, the phone requests nothing for alerts and only the
    // counts are read.
    if (!stocks) return effects;
    // The followed tables are requested before the stock table itself; answers may still arrive in
    // any order, since each is filed by its own table name.
    std::vector<std::string_view> tables = tablesFollowedBy(*stocks);
    tables.push_back(stocksTable);
    // A table with no module definition is skipped rather than stopping the other reads.
    for (const std::string_view table : tables)
        if (const ModuleDefinition* module = findModuleByTable(table))
            effects.push_back(phoneSource->readTable(*module, ui::resultAs<StockTableReadMsg>(), Json{{"table", module->table}}));
    return effects;
}

ui::Effects updateHome(HomeDashboard& home, const HomeContext& context, const HomeMsg& message) {
    return std::visit(
        Overloaded{
            [&](const CountsReadMsg& m) -> ui::Effects {
                // A failed count read keeps the previous counts and countsLoaded unchanged and
                // shows the host's error instead.
                if (!m.answer.ok) {
                    home.message = {"Lecture des compteurs impossible : " + m.answer.erreur, true};
                    return {};
                }
                // Cleared and refilled from the catalogue, so a module missing from the answer
                // reads 0 and ids the catalogue does not list are dropped.
                home.counts.clear();
                for (const ModuleDefinition& module : moduleCatalogue())
                    home.counts[module.id] = integerAt(m.answer.resultat, module.id).value_or(0);
                home.countsLoaded = true;
                return {};
            },
            [&](const LoadExamplesMsg&) -> ui::Effects {
                // Same conditions as the button in viewHome, checked again here; loadingExamples
                // also stops a second command while the first is pending.
                if (!context.rights.peutEcrire || context.secondaryMode || home.loadingExamples) return {};
                home.loadingExamples = true;
                home.message.clear();
                return {ui::NativeCommand{commands::loadExamples, Json{{"utilisateur", context.actingUser}}, ui::resultAs<ExamplesLoadedMsg>()}};
            },
            [&](const ExamplesLoadedMsg& m) -> ui::Effects {
                // Cleared whatever the outcome, so the button can be pressed again after a
                // failure; the counts are re-read in both cases.
                home.loadingExamples = false;
                home.message = {m.answer.ok ? "Exemples chargés dans les 5 modules." : "Chargement des exemples impossible : " + m.answer.erreur,
                                !m.answer.ok};
                return refreshCounts();
            },
            [&](const StockAlertsReadMsg& m) -> ui::Effects {
                // A failed read or an unparsable result empties the alerts rather than keeping
                // earlier ones.
                const auto table = m.answer.ok ? RecordTable::parse(dumpJson(m.answer.resultat)) : std::nullopt;
                home.alertes = table ? stockAlerts(*table) : std::vector<StockAlert>{};
                return {};
            },
            [&](const StockTableReadMsg& m) -> ui::Effects {
                // An unread table is dropped, so the rows held for that table from an earlier read
                // stay in use.
                if (!m.rows) return {};
                // insert_or_assign replaces a table read earlier, so a later dashboard read
                // refreshes it and the alerts are recomputed.
                home.stockTables.insert_or_assign(m.table, *m.rows);
                alertsFromPhoneTables(home);
                return {};
            },
            // Opened by the application, which holds the purchase module.
            [&](const PrepareOrderMsg&) -> ui::Effects { return {}; },
        },
        message);
}

namespace {

void viewSession(Html& html, const HomeView& view) {
    // The currency falls back to FCFA when the profile has none, so the place reads as the
    // country's name, a dot, then the currency.
    const CountryEntry& country = countryByCode(textOr(view.profile, "paysCode"));
    const std::string place = std::string(country.nom) + " · " + textOr(view.profile, "devise", "FCFA");
    const std::string session = view.accountName + " (" + roleLabel(view.roleCode) + ")";
    // On a wide screen place and session share one paragraph; on a compact one they become two
    // separate chips under the same test id.
    if (!view.compactScreen) {
        html.element("p", {{"class", "ecran-sous-titre"}, ui::testId("ligne-session")}, place + " · Session : " + session);
        return;
    }
    html.open("div", {{"class", "puces"}, ui::testId("ligne-session")});
    html.element("span", {{"class", "puce"}}, place);
    html.element("span", {{"class", "puce"}}, session);
    html.close("div");
}

void viewAlerts(Html& html, const HomeDashboard& home, const HomeView& view) {
    if (home.alertes.empty()) return;
    html.open("section", {{"class", "carte alertes-stock"}, ui::testId("alertes-stock"), {"aria-labelledby", "titre-alertes"}});
    html.element("h3", {{"id", "titre-alertes"}, {"class", "section-titre"}}, "Alertes stock (" + std::to_string(home.alertes.size()) + ")");
    html.open("ul", {{"class", "liste-alertes"}});
    // An index loop because the alert's position in home.alertes is what PrepareOrderMsg carries
    // and what numbers the button's test id.
    for (std::size_t i = 0; i < home.alertes.size(); ++i) {
        const StockAlert& alert = home.alertes[i];
        html.open("li", {{"class", "alerte-stock"}, ui::testId("alerte-stock")});
        html.element("span", {{"class", "alerte-nom"}}, alert.designation);
        html.element("span", {{"class", "badge orange"}},
                     "Stock théorique " + numberJson(alert.theorique).dump() + " · seuil " + numberJson(alert.seuil).dump());
        // Only users who can write get the order button; the alert itself is shown to everyone.
        if (view.rights.peutEcrire)
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, ui::testId("preparer-commande-" + std::to_string(i)),
                                    ui::onClick(PrepareOrderMsg{static_cast<std::int64_t>(i), {}})},
                         "Préparer un bon de commande");
        html.close("li");
    }
    html.close("ul");
    html.close("section");
}

void viewCard(Html& html, std::string_view label, const std::string& value, std::string id) {
    html.open("div", {{"class", "carte-indicateur"}, ui::testId(std::move(id))});
    html.element("span", {{"class", "carte-libelle"}}, label);
    html.element("strong", {{"class", "carte-valeur"}}, value);
    html.close("div");
}

}  // namespace

void viewHome(Html& html, const HomeDashboard& home, const HomeView& view) {
    html.open("section", {{"class", "ecran"}, ui::testId("ecran-accueil"), {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "accueil-entete"}});
    html.open("div");
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}},
                 "Tableau de bord — " + textOr(view.profile, "nomOrganisme", "Mon Entreprise"));
    viewSession(html, view);
    html.close("div");
    html.open("div", {{"class", "accueil-actions"}});
    // Examples are offered only once the counts are known and sum to zero, outside secondary mode
    // and to writers, matching the guard in updateHome.
    if (home.countsLoaded && grandTotal(home) == 0 && !view.secondaryMode && view.rights.peutEcrire)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::testId("bouton-charger-exemples"),
                                ui::onClick(LoadExamplesMsg{}), ui::attrIf(home.loadingExamples, "disabled"),
                                ui::attrIf(home.loadingExamples, "aria-busy", "true")},
                     home.loadingExamples ? "Chargement des exemples…" : "Charger des exemples (5 modules)");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::testId("bouton-guide-interactif"),
                         ui::onClick(shell::GoToScreenMsg{Screen::Aide})});
    html.icon("aide");
    html.element("span", {}, "Guide interactif");
    html.close("button");
    html.close("div");
    html.close("div");
    // The status role lets assistive technology announce the outcome of loading examples or a
    // failed count read.
    if (!home.message.empty())
        html.element("p", {{"class", home.message.isError ? "info-boite alerte" : "info-boite"}, {"role", "status"}, ui::testId("message-accueil")},
                     home.message.text);

    html.open("div", {{"class", "cartes-indicateurs"}});
    // Shows an ellipsis until the first successful count read, so a store not yet read is not
    // shown as 0 records.
    viewCard(html, "Total enregistrements", home.countsLoaded ? std::to_string(grandTotal(home)) : "…", "total-enregistrements");
    viewCard(html, "Modules intégrés", "5", "modules-integres");
    // The collaborator card appears only in secondary mode and reports whether the device is
    // online.
    if (view.secondaryMode) viewCard(html, "Mode collaborateur", view.online ? "Wi-Fi synchronisé" : "Hors ligne", "mode-collaborateur");
    html.close("div");

    viewAlerts(html, home, view);

    html.element("h3", {{"class", "section-titre"}}, "Accès rapide aux cinq modules");
    html.open("div", {{"class", "acces-rapide"}});
    // One button per catalogue module, in catalogue order; a module absent from counts shows 0.
    for (const ModuleDefinition& module : moduleCatalogue()) {
        const auto count = home.counts.find(module.id);
        html.open("button", {{"type", "button"}, {"class", "acces-module"}, ui::testId("acces-" + module.id),
                             ui::onClick(shell::OpenModuleMsg{module.id})});
        html.icon(module.icone, 22);
        html.element("span", {{"class", "acces-nom"}}, view.compactScreen ? module.nomCourt : module.nom);
        html.element("span", {{"class", "badge gris"}, ui::testId("compte-acces-" + module.id)},
                     std::to_string(count == home.counts.end() ? 0 : count->second));
        html.close("button");
    }
    html.close("div");
    html.close("section");
}

}  // namespace kaldeo::home
