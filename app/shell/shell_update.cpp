#include "app/shell/shell_update.h"

#include "app/access/session.h"
#include "app/settings/display_settings.h"
#include "core/catalogue/module_catalogue.h"
#include "core/overloaded.h"

namespace kaldeo::shell {

namespace {

// A secondary device's screens read through the host connection; until then they read nothing.
ui::Effects readsOnThisDevice(const ShellModel& model, ui::Effects reads) {
    return model.hasNativeHost ? reads : ui::Effects{};
}

void closeDrawers(ShellModel& model) {
    model.modulesDrawerOpen = false;
    model.plusDrawerOpen = false;
}

// Root classes follow the viewport: emitted at start-up and whenever one of them changes.
ui::Effects applyViewport(ShellModel& model, const Viewport& viewport, bool force) {
    ui::Effects effects;
    model.viewport = viewport;
    const bool compact = isCompactScreen(viewport);
    const bool keyboard = isOnScreenKeyboardOpen(viewport);
    const bool compactChanged = force || compact != model.compactScreen;
    if (compactChanged) effects.push_back(ui::RootClass{"kaldeo-apk-phone", compact});
    if (force || keyboard != model.keyboardOpen) effects.push_back(ui::RootClass{"kaldeo-kb-open", keyboard});
    model.compactScreen = compact;
    model.keyboardOpen = keyboard;
    if (compactChanged) {
        const ui::Effects prefs = settings::applyStoredFormPrefs(model.display, displayContext(model));
        effects.insert(effects.end(), prefs.begin(), prefs.end());
    }
    return effects;
}

void leaveForm(ShellModel& model) {
    modules::discardForm(model.moduleScreen);
    closeDrawers(model);
}

// What a screen reads from the host each time it is shown.
ui::Effects refreshScreen(ShellModel& model) {
    ui::Effects effects{ui::ScrollToTop{}};
    ui::Effects reads;
    if (model.current == Screen::Accueil) reads = home::refreshCounts();
    if (model.current == Screen::Journal) reads = journal::openJournal(model.journal);
    if (model.current == Screen::Equipe) reads = team::openTeamScreen(model.team, textOr(model.profile, "paysCode"));
    if (model.current == Screen::Module)
        if (const ModuleDefinition* module = findModuleById(model.selectedModule)) {
            modules::ModuleContext context = moduleContext(model);
            reads = modules::openModuleScreen(model.moduleScreen, *module, model.trainingMode, context);
        }
    reads = readsOnThisDevice(model, std::move(reads));
    effects.insert(effects.end(), reads.begin(), reads.end());
    return effects;
}

ui::Effects run(ShellModel& model, const Navigation& navigation) {
    return std::visit(
        Overloaded{
            [&](const OpenModule& open) -> ui::Effects {
                const NavigationEntry target{Screen::Module, open.moduleId};
                pushHistory(model.history, model.currentEntry(), target);
                leaveForm(model);
                model.selectedModule = open.moduleId;
                model.current = Screen::Module;
                return refreshScreen(model);
            },
            [&](const GoToScreen& go) -> ui::Effects {
                if (!mayOpenScreen(go.ecran, model.rights, model.secondaryMode)) return {};
                if (go.clearHistory || go.ecran == Screen::Accueil) model.history.clear();
                else pushHistory(model.history, model.currentEntry(), NavigationEntry{go.ecran, {}});
                leaveForm(model);
                model.current = go.ecran;
                return refreshScreen(model);
            },
        },
        navigation);
}

// Unsaved form input on the module screen holds every navigation behind the leave-form dialog.
ui::Effects guard(ShellModel& model, Navigation navigation) {
    if (model.formDirty()) {
        closeDrawers(model);
        model.pendingGuarded = std::move(navigation);
        return {};
    }
    return run(model, navigation);
}

// The back request, first applicable step wins.
ui::Effects handleBack(ShellModel& model) {
    if (model.current == Screen::Module && modules::calendarOpen(model.moduleScreen)) return {ui::Signal{"kaldeo-back-cal"}, ui::BackHandled{}};
    if (model.pendingGuarded) {
        model.pendingGuarded.reset();
        return {ui::BackHandled{}};
    }
    if (model.settings.backup) {
        if (model.settings.backup->working) return {ui::BackHandled{}};
        const bool restoring = model.settings.backup->mode == settings::BackupMode::Restore;
        model.settings.backup.reset();
        if (restoring) return {ui::ReleaseHeldFile{}, ui::BackHandled{}};
        return {ui::BackHandled{}};
    }
    if (!model.exchange.conflicts.empty()) {
        if (!model.exchange.resolving) model.exchange.conflicts.clear();
        return {ui::BackHandled{}};
    }
    if (model.modulesDrawerOpen || model.plusDrawerOpen) {
        closeDrawers(model);
        return {ui::BackHandled{}};
    }
    // The module screen closes its own dialogs, form or record view first, keeping its list context.
    if (model.current == Screen::Module) {
        ui::Effects effects;
        if (modules::handleModuleBack(model.moduleScreen, effects)) {
            effects.push_back(ui::BackHandled{});
            return effects;
        }
    }
    const auto destination = popHistory(model.history, model.current);
    if (!destination) return {};
    if (destination->ecran == Screen::Module) model.selectedModule = destination->moduleId;
    model.current = destination->ecran;
    ui::Effects effects = refreshScreen(model);
    effects.push_back(ui::BackHandled{});
    return effects;
}

void signIn(ShellModel& model, const Json& account) {
    model.roleCode = textOr(account, "role");
    model.rights = permissionsForRole(model.roleCode);
    model.actingUser = textOr(account, "identifiant", "proprietaire");
    model.accountName = textOr(account, "nom_complet", model.actingUser);
}

}  // namespace

settings::DisplayContext displayContext(ShellModel& model) {
    const auto& account = model.session.currentAccount;
    return settings::DisplayContext{model.localStore, account ? textOr(*account, "id") : std::string(), model.compactScreen};
}

ui::Effects followSession(ShellModel& model, access::SessionUpdate update) {
    ui::Effects& effects = update.effects;
    if (update.change == access::SessionChange::None) return std::move(effects);
    if (model.session.currentAccount) signIn(model, *model.session.currentAccount);
    model.current = Screen::Accueil;  // an open session starts on the home dashboard; a locked one drops the screen it showed
    model.history.clear();
    if (update.change == access::SessionChange::Locked) {
        closeDrawers(model);
        model.pendingGuarded.reset();
        modules::discardForm(model.moduleScreen);
        return std::move(effects);
    }
    for (const ui::Effects& prefs : {settings::applyStoredTheme(model.display, displayContext(model)),
                                     settings::applyStoredFormPrefs(model.display, displayContext(model))})
        effects.insert(effects.end(), prefs.begin(), prefs.end());
    if (model.hasNativeHost) effects.push_back(home::refreshCounts().front());
    return std::move(effects);
}

ui::Effects updateDisplay(ShellModel& model, const settings::DisplayMsg& message) {
    if (std::holds_alternative<settings::ToggleThemeMsg>(message)) closeDrawers(model);
    return settings::updateDisplay(model.display, displayContext(model), message);
}

modules::ModuleContext moduleContext(ShellModel& model) {
    return modules::ModuleContext{model.moduleData, model.localStore, model.rights, model.actingUser, modules::localRecordSource()};
}

void startupReadDone(ShellModel& model) {
    if (model.pendingStartupReads > 0) --model.pendingStartupReads;
    if (model.pendingStartupReads == 0) model.ready = true;
}

ui::Effects initShell(ShellModel& model, const ShellEnvironment& environment) {
    model = ShellModel{};
    model.hasNativeHost = environment.hasNativeHost;
    model.pageOrigin = environment.pageOrigin;
    model.session.lastActivity = environment.instant;
    model.session.sessionMarker = environment.sessionMarker;
    model.ownerCreation = access::restoreOwnerDraft(environment.ownerDraft);
    model.localStore = environment.localStore;
    model.lanServer = bridge::defaultLanStatus();
    ui::Effects effects = applyViewport(model, environment.viewport, true);
    const ui::Effects theme = settings::applyStoredTheme(model.display, displayContext(model));
    effects.insert(effects.end(), theme.begin(), theme.end());
    if (model.hasNativeHost) {
        effects.push_back(access::readAccounts());
        effects.push_back(settings::loadProfile());
        effects.push_back(bridge::readLanServerStatus("lanStatusRead"));
        model.pendingStartupReads = 3;
    } else {
        model.ready = true;
    }
    return effects;
}

ui::Effects updateShell(ShellModel& model, const ShellMsg& message) {
    return std::visit(
        Overloaded{
            [&](const OpenModuleMsg& m) { return guard(model, OpenModule{m.moduleId}); },
            [&](const GoToScreenMsg& m) { return guard(model, GoToScreen{m.ecran, m.clearHistory}); },
            [&](const RequestBackMsg&) -> ui::Effects { return {ui::RaiseBack{}}; },
            [&](const BackMsg&) { return handleBack(model); },
            [&](const ToggleModulesDrawerMsg&) -> ui::Effects {
                model.modulesDrawerOpen = !model.modulesDrawerOpen;
                model.plusDrawerOpen = false;
                return {};
            },
            [&](const TogglePlusDrawerMsg&) -> ui::Effects {
                model.plusDrawerOpen = !model.plusDrawerOpen;
                model.modulesDrawerOpen = false;
                return {};
            },
            [&](const CloseDrawersMsg&) -> ui::Effects {
                closeDrawers(model);
                return {};
            },
            [&](const ToggleSideBarMsg&) -> ui::Effects {
                model.sideBarFolded = !model.sideBarFolded;
                return {};
            },
            [&](const StayOnFormMsg&) -> ui::Effects {
                model.pendingGuarded.reset();
                return {};
            },
            [&](const LeaveFormMsg&) -> ui::Effects {
                if (!model.pendingGuarded) return {};
                const Navigation navigation = *model.pendingGuarded;
                model.pendingGuarded.reset();
                return run(model, navigation);
            },
            [&](const LeaveTrainingMsg&) -> ui::Effects {
                model.trainingMode = false;
                return model.current == Screen::Module ? refreshScreen(model) : ui::Effects{};
            },
            [&](const ViewportMsg& m) { return applyViewport(model, m.viewport, false); },
            [&](const LanStatusReadMsg& m) -> ui::Effects {
                model.lanServer = bridge::readLanServerStatusResult(m.outcome);
                startupReadDone(model);
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::shell
