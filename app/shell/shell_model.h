#pragma once
// State of the application shell: which screen is shown, the navigation history, the drawers,
// the guard around unsaved form input and what the viewport looks like.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/access/journal_screen.h"
#include "app/access/owner_creation.h"
#include "app/access/session.h"
#include "app/closure/closure_panel.h"
#include "app/counter/counter_screen.h"
#include "app/exchange/sync_exchange.h"
#include "app/help/help_screen.h"
#include "app/home/home_dashboard.h"
#include "app/modules/module_screen.h"
#include "app/settings/display_settings.h"
#include "app/settings/settings_screen.h"
#include "app/shell/long_operation.h"
#include "app/team/secondary_client.h"
#include "app/team/team_screen.h"
#include "app/training/training_screen.h"
#include "core/display_prefs.h"
#include "core/json_access.h"
#include "core/navigation.h"
#include "core/organisation_profile.h"
#include "core/roles.h"

namespace kaldeo::shell {

struct OpenModule {
    std::string moduleId;
    bool training = false;  // switches training mode on
};
struct GoToScreen {
    Screen ecran = Screen::Accueil;
    bool clearHistory = false;
};
// A navigation the guard may hold back while a form has unsaved input.
using Navigation = std::variant<OpenModule, GoToScreen>;

struct ShellModel {
    bool ready = false;
    int pendingStartupReads = 0;  // reads from the host still awaited before the first screen
    bool hasNativeHost = false;
    std::string pageOrigin;

    bool secondaryMode = false;
    team::SecondaryClient secondary;  // a secondary device's link to the team host
    std::string accountName;  // nom_complet of the signed-in account
    std::string roleCode = "proprietaire";
    RolePermissions rights = permissionsForRole("proprietaire");
    // The acting user written into the journal: the signed-in account's identifiant, or
    // "proprietaire" while no account is signed in.
    std::string actingUser = "proprietaire";
    Json profile = defaultOrganisationProfile();

    access::Session session;
    access::OwnerCreation ownerCreation;

    Screen current = Screen::Accueil;
    std::string selectedModule = "module1";
    std::vector<NavigationEntry> history;
    std::optional<Navigation> pendingGuarded;

    bool trainingMode = false;
    bool modulesDrawerOpen = false;
    bool plusDrawerOpen = false;
    bool sideBarFolded = false;
    exchange::ExchangeState exchange;  // packages in progress and the conflicts queue

    std::optional<LongOperation> longOperation;  // a long native command awaiting its answer

    Json lanServer;  // LanServerStatus as last read from the host
    bool lanCycleRunning = false;  // the 2-second status timer of a sharing principal

    // The page's local storage keys of this application, as read at start and as written since.
    std::map<std::string, std::string> localStore;
    settings::DisplayPrefs display;

    home::HomeDashboard home;
    journal::JournalScreen journal;
    team::TeamScreen team;
    settings::SettingsScreen settings;
    modules::ModuleData moduleData;
    modules::ModuleScreen moduleScreen;
    training::TrainingScreen training;
    help::HelpScreen help;
    counter::CounterScreen counter;
    closure::ClosurePanel closure;

    Viewport viewport;
    bool compactScreen = false;
    bool keyboardOpen = false;

    // The module screen's form holds input that was not saved.
    bool formDirty() const { return current == Screen::Module && moduleScreen.dirty(); }
    bool inModuleSubView() const { return current == Screen::Module && moduleScreen.subView != modules::SubView::Liste; }

    NavigationEntry currentEntry() const {
        return current == Screen::Module ? NavigationEntry{current, selectedModule} : NavigationEntry{current, {}};
    }
};

}  // namespace kaldeo::shell
