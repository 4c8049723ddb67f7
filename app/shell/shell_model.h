#pragma once
// State of the application shell: which screen is shown, the navigation history, the drawers,
// the guard around unsaved form input and what the viewport looks like.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json_access.h"
#include "core/navigation.h"
#include "core/roles.h"

namespace kaldeo::shell {

enum class ModuleSubView { Liste, Formulaire, Fiche };

struct OpenModule {
    std::string moduleId;
};
struct GoToScreen {
    Screen ecran = Screen::Accueil;
    bool clearHistory = false;
};
// A navigation the guard may hold back while a form has unsaved input.
using Navigation = std::variant<OpenModule, GoToScreen>;

struct ShellModel {
    bool ready = false;
    bool hasNativeHost = false;
    std::string pageOrigin;

    bool secondaryMode = false;
    bool online = true;
    std::string accountName;  // nom_complet of the signed-in account
    std::string roleCode = "proprietaire";
    RolePermissions rights = permissionsForRole("proprietaire");
    std::size_t offlineQueueSize = 0;

    Screen current = Screen::Accueil;
    std::string selectedModule = "module1";
    std::vector<NavigationEntry> history;
    bool dirty = false;
    ModuleSubView moduleSubView = ModuleSubView::Liste;
    std::optional<Navigation> pendingGuarded;

    bool trainingMode = false;
    bool modulesDrawerOpen = false;
    bool plusDrawerOpen = false;
    bool sideBarFolded = false;
    bool datePickerOpen = false;
    bool backupDialogOpen = false;
    std::vector<Json> pendingConflicts;

    Json lanServer;  // LanServerStatus as last read from the host

    Viewport viewport;
    bool compactScreen = false;
    bool keyboardOpen = false;

    NavigationEntry currentEntry() const {
        return current == Screen::Module ? NavigationEntry{current, selectedModule} : NavigationEntry{current, {}};
    }
};

}  // namespace kaldeo::shell
