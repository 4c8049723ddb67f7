#include "app/shell/shell_update.h"

#include "app/access/session.h"
#include "app/settings/display_settings.h"
#include "core/catalogue/module_catalogue.h"
#include "core/overloaded.h"

namespace kaldeo::shell {

namespace {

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
        const ui::Effects prefs = settings::applyStoredFormPrefs(model);
        effects.insert(effects.end(), prefs.begin(), prefs.end());
    }
    return effects;
}

void leaveForm(ShellModel& model) {
    model.dirty = false;
    model.moduleSubView = ModuleSubView::Liste;
    closeDrawers(model);
}

// What a screen reads from the host each time it is shown.
ui::Effects refreshScreen(ShellModel& model) {
    ui::Effects effects{ui::ScrollToTop{}};
    if (!model.hasNativeHost) return effects;
    ui::Effects reads;
    if (model.current == Screen::Journal) reads = journal::openJournal(model.journal);
    if (model.current == Screen::Module)
        if (const ModuleDefinition* module = findModuleById(model.selectedModule)) reads = modules::loadModule(model.moduleData, *module);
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
    if (model.current == Screen::Module && model.dirty) {
        closeDrawers(model);
        model.pendingGuarded = std::move(navigation);
        return {};
    }
    return run(model, navigation);
}

// The back request, first applicable step wins.
ui::Effects handleBack(ShellModel& model) {
    if (model.datePickerOpen) return {ui::Signal{"kaldeo-back-cal"}, ui::BackHandled{}};
    if (model.pendingGuarded) {
        model.pendingGuarded.reset();
        return {ui::BackHandled{}};
    }
    if (model.backupDialogOpen) {
        model.backupDialogOpen = false;
        return {ui::BackHandled{}};
    }
    if (!model.pendingConflicts.empty()) {
        model.pendingConflicts.clear();
        return {ui::BackHandled{}};
    }
    if (model.modulesDrawerOpen || model.plusDrawerOpen) {
        closeDrawers(model);
        return {ui::BackHandled{}};
    }
    // The module screen closes its own form or record view first, keeping its list context.
    if (model.current == Screen::Module && model.moduleSubView != ModuleSubView::Liste) {
        model.moduleSubView = ModuleSubView::Liste;
        model.dirty = false;
        return {ui::BackHandled{}};
    }
    const auto destination = popHistory(model.history, model.current);
    if (!destination) return {};
    if (destination->ecran == Screen::Module) model.selectedModule = destination->moduleId;
    model.current = destination->ecran;
    model.moduleSubView = ModuleSubView::Liste;
    ui::Effects effects = refreshScreen(model);
    effects.push_back(ui::BackHandled{});
    return effects;
}

}  // namespace

void startupReadDone(ShellModel& model) {
    if (model.pendingStartupReads > 0) --model.pendingStartupReads;
    if (model.pendingStartupReads == 0) model.ready = true;
}

ui::Effects initShell(ShellModel& model, const ShellEnvironment& environment) {
    model = ShellModel{};
    model.hasNativeHost = environment.hasNativeHost;
    model.pageOrigin = environment.pageOrigin;
    model.lastActivity = environment.instant;
    model.sessionMarker = environment.sessionMarker;
    model.ownerCreation = access::restoreOwnerDraft(environment.ownerDraft);
    model.localStore = environment.localStore;
    model.lanServer = bridge::defaultLanStatus();
    ui::Effects effects = applyViewport(model, environment.viewport, true);
    const ui::Effects theme = settings::applyStoredTheme(model);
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
                model.dirty = false;
                return run(model, navigation);
            },
            [&](const LeaveTrainingMsg&) -> ui::Effects {
                model.trainingMode = false;
                return {};
            },
            [&](const ViewportMsg& m) { return applyViewport(model, m.viewport, false); },
            [&](const LanStatusReadMsg& m) -> ui::Effects {
                model.lanServer = bridge::readLanServerStatusResult(m.outcome);
                startupReadDone(model);
                return {};
            },
            [&](const DirtyChangedMsg& m) -> ui::Effects {
                if (model.current == Screen::Module) model.dirty = m.dirty;
                return {};
            },
            [&](const SubViewChangedMsg& m) -> ui::Effects {
                if (model.current == Screen::Module) model.moduleSubView = m.subView;
                return {};
            },
            [&](const DatePickerChangedMsg& m) -> ui::Effects {
                model.datePickerOpen = m.open;
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::shell
