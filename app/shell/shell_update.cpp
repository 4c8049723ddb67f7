/*
 * Update logic of the application shell. `updateShell` dispatches each message, and navigations
 * pass through `guard`. `guard` parks a navigation in `pendingGuarded` while the module form is
 * dirty, or else hands it to `run`, which records history, discards the form, switches screen and
 * calls `refreshScreen` for that screen's host reads. `handleBack` closes open dialogs and drawers
 * in a fixed order before it pops history. `initShell` resets the model and picks one of three
 * starts, and `followClient` and `followSession` fold team-client and session outcomes into the
 * model.
 */
#include "app/shell/shell_update.h"

#include "app/access/session.h"
#include "app/modules/module_screen_steps.h"
#include "app/settings/display_settings.h"
#include "app/team/device_practice.h"
#include "app/team/remote_record_source.h"
#include "core/catalogue/module_catalogue.h"
#include "core/overloaded.h"

namespace kaldeo::shell {

namespace {

// The principal reads from its store; a secondary device shows its snapshot tables, whose counts
// it keeps itself; a plain browser page has nothing to read.
ui::Effects readsOnThisDevice(const ShellModel& model, ui::Effects reads) {
    // On a secondary device only in-app requests are kept. On a plain page, with no native host
    // and not secondary, every read is dropped.
    if (model.secondaryMode) std::erase_if(reads, [](const ui::Effect& effect) { return !std::holds_alternative<ui::InAppRequest>(effect); });
    return model.hasNativeHost || model.secondaryMode ? reads : ui::Effects{};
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
    // `force` counts as a change, so start-up always emits both root classes and applies the
    // stored form preferences.
    const bool compactChanged = force || compact != model.compactScreen;
    if (compactChanged) effects.push_back(ui::RootClass{"kaldeo-apk-phone", compact});
    if (force || keyboard != model.keyboardOpen) effects.push_back(ui::RootClass{"kaldeo-kb-open", keyboard});
    // The flags are updated before the form preferences are applied, so `displayContext` carries
    // the new compact value.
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
    // Every refresh scrolls to the top first. Parametres and Aide open without host reads, so
    // `reads` stays empty for them.
    ui::Effects effects{ui::ScrollToTop{}};
    ui::Effects reads;
    if (model.current == Screen::Accueil) reads = home::readDashboard(model.secondaryMode ? &team::remoteRecordSource() : nullptr);
    if (model.current == Screen::Journal) reads = journal::openJournal(model.journal);
    if (model.current == Screen::Equipe) reads = team::openTeamScreen(model.team, textOr(model.profile, "paysCode"));
    if (model.current == Screen::Parametres) settings::openSettingsScreen(model.settings, model.localStore);
    if (model.current == Screen::Formation) {
        training::TrainingContext context = trainingContext(model);
        reads = training::openTrainingScreen(model.training, context);
    }
    if (model.current == Screen::Aide) help::openHelpScreen(model.help);
    if (model.current == Screen::Caisse) {
        reads = counter::openCounter(model.counter, counterContext(model));
        // The counter screen also moves focus to its scan field after the scroll.
        effects.push_back(ui::Focus{std::string(counter::scanFieldId)});
    }
    if (model.current == Screen::Module)
        if (const ModuleDefinition* module = findModuleById(model.selectedModule)) {
            modules::ModuleContext context = moduleContext(model);
            reads = modules::openModuleScreen(model.moduleScreen, *module, model.trainingMode, context);
        }
    reads = readsOnThisDevice(model, std::move(reads));
    effects.insert(effects.end(), reads.begin(), reads.end());
    return effects;
}

// The devices' changes written by the host: what the screen shows is read again, without leaving
// a form or the place in the list.
ui::Effects rereadAfterDeviceChanges(ShellModel& model) {
    ui::Effects reads;
    if (model.current == Screen::Accueil) reads = home::refreshCounts();
    if (model.current == Screen::Equipe) reads = team::openTeamScreen(model.team, textOr(model.profile, "paysCode"));
    // Rows are skipped while a form or record view is open, so a reread does not disturb it. Other
    // screens, such as the journal, are not reread here.
    if (model.current == Screen::Module && !model.inModuleSubView())
        if (const ModuleDefinition* module = findModuleById(model.selectedModule)) {
            modules::ModuleContext context = moduleContext(model);
            reads = modules::readRows(*module, context);
        }
    return reads;
}

ui::Effects run(ShellModel& model, const Navigation& navigation) {
    return std::visit(
        Overloaded{
            [&](const OpenModule& open) -> ui::Effects {
                const NavigationEntry target{Screen::Module, open.moduleId};
                // The current entry is taken before the screen switches, so history records where
                // the user came from.
                pushHistory(model.history, model.currentEntry(), target);
                leaveForm(model);
                // Training mode is only switched on here; an ordinary module opening leaves it as
                // it was.
                if (open.training) model.trainingMode = true;
                model.selectedModule = open.moduleId;
                model.current = Screen::Module;
                return refreshScreen(model);
            },
            [&](const GoToScreen& go) -> ui::Effects {
                // A screen the rights forbid is ignored: no state change and no effects.
                if (!mayOpenScreen(go.ecran, model.rights, model.secondaryMode)) return {};
                // Going home, or any clearHistory request, empties the history instead of adding
                // to it, so Back from home then finds nothing to pop.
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
    // Only the drawers close. A later `LeaveFormMsg` runs the held navigation and `StayOnFormMsg`
    // drops it, and a second navigation made meanwhile replaces the first.
    if (model.formDirty()) {
        closeDrawers(model);
        model.pendingGuarded = std::move(navigation);
        return {};
    }
    return run(model, navigation);
}

// The back request, first applicable step wins.
ui::Effects handleBack(ShellModel& model) {
    // An open calendar takes the back request first, through the "kaldeo-back-cal" signal.
    if (model.current == Screen::Module && modules::calendarOpen(model.moduleScreen)) return {ui::Signal{"kaldeo-back-cal"}, ui::BackHandled{}};
    if (model.pendingGuarded) {
        model.pendingGuarded.reset();
        return {ui::BackHandled{}};
    }
    if (model.settings.backup) {
        // While a backup or restore is working, Back is consumed without closing its dialog.
        if (model.settings.backup->working) return {ui::BackHandled{}};
        const bool restoring = model.settings.backup->mode == settings::BackupMode::Restore;
        model.settings.backup.reset();
        // Closing a restore dialog also releases the file it held.
        if (restoring) return {ui::ReleaseHeldFile{}, ui::BackHandled{}};
        return {ui::BackHandled{}};
    }
    if (!model.exchange.conflicts.empty()) {
        // While a conflict is being resolved the queue is kept, but Back is still consumed.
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
    // With empty history no effects are returned, not even `BackHandled`, so the back request
    // stays unhandled.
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
    // The identifiant falls back to "proprietaire", and the display name falls back to the
    // identifiant.
    model.actingUser = textOr(account, "identifiant", "proprietaire");
    model.accountName = textOr(account, "nom_complet", model.actingUser);
}


void startNativeReads(ShellModel& model, ui::Effects& effects) {
    effects.push_back(access::readAccounts());
    effects.push_back(settings::loadProfile());
    effects.push_back(bridge::readLanServerStatus("lanStatusRead"));
    // Counts the three reads just sent; `startupReadDone` counts them down and sets ready at zero.
    model.pendingStartupReads = 3;
}

// The session of a secondary device opened or ended: the screens start again from the home screen.
void restartScreens(ShellModel& model) {
    model.current = Screen::Accueil;
    model.history.clear();
    model.pendingGuarded.reset();
    closeDrawers(model);
    modules::discardForm(model.moduleScreen);
}

}  // namespace

settings::DisplayContext displayContext(ShellModel& model) {
    const auto& account = model.session.currentAccount;
    // Without a signed-in account the account id is an empty string.
    return settings::DisplayContext{model.localStore, account ? textOr(*account, "id") : std::string(), model.compactScreen};
}

std::vector<team::InAppMessage> followClient(ShellModel& model, team::ClientOutcome& outcome, ui::Effects& effects) {
    effects.insert(effects.end(), std::make_move_iterator(outcome.effects.begin()), std::make_move_iterator(outcome.effects.end()));
    // The flag is set once the host has told whether this page is a secondary device. True enters
    // secondary mode and resumes or joins the team. False starts the native reads when there is a
    // native host, and otherwise makes the shell ready at once.
    if (outcome.secondary) {
        if (*outcome.secondary) {
            model.secondaryMode = true;
            team::ClientOutcome resumed = team::resumeOrJoin(model.secondary);
            effects.insert(effects.end(), resumed.effects.begin(), resumed.effects.end());
        } else if (model.hasNativeHost) {
            startNativeReads(model, effects);
        } else {
            model.ready = true;
        }
    }
    // On the principal only the answers are used; the profile, sign-in, tables and conflicts of
    // the outcome are ignored.
    if (!model.secondaryMode) return std::move(outcome.answers);
    if (outcome.structure) model.profile = mergeOrganisationProfile(*outcome.structure);
    if (outcome.signedIn) restartScreens(model);
    // Runs on every outcome while a secondary account exists, so rights and names always follow
    // that account.
    if (model.secondary.account) signIn(model, *model.secondary.account);
    if (outcome.signedOut) {
        restartScreens(model);
        model.moduleData = {};
        model.home = {};
    }
    if (!model.ready && !model.secondary.refreshing) model.ready = true;
    if (outcome.tablesChanged && model.secondary.signedIn()) {
        // A secondary device computes its home counts from its own snapshot tables instead of
        // asking the host.
        model.home.counts = team::moduleCounts(model.secondary);
        model.home.countsLoaded = true;
        if (model.current == Screen::Module && !model.inModuleSubView())
            if (const ModuleDefinition* module = findModuleById(model.selectedModule)) {
                modules::ModuleContext context = moduleContext(model);
                const ui::Effects reads = modules::readRows(*module, context);
                effects.insert(effects.end(), reads.begin(), reads.end());
            }
    }
    for (SyncConflict& conflict : outcome.conflicts) {
        // Any held conflict for the same table and id is replaced, so the queue keeps one entry
        // per record with the newest last.
        std::erase_if(model.exchange.conflicts, [&](const SyncConflict& held) { return held.table == conflict.table && held.id == conflict.id; });
        model.exchange.conflicts.push_back(std::move(conflict));
    }
    return std::move(outcome.answers);
}

ui::Effects followSession(ShellModel& model, access::SessionUpdate update) {
    ui::Effects& effects = update.effects;
    // With no session change, the session's effects pass through and the shell state stays as it
    // was.
    if (update.change == access::SessionChange::None) return std::move(effects);
    if (model.session.currentAccount) signIn(model, *model.session.currentAccount);
    model.current = Screen::Accueil;  // an open session starts on the home dashboard; a locked one drops the screen it showed
    model.history.clear();
    // Locking also drops any held navigation and any unsaved form input.
    if (update.change == access::SessionChange::Locked) {
        closeDrawers(model);
        model.pendingGuarded.reset();
        modules::discardForm(model.moduleScreen);
        return std::move(effects);
    }
    // The theme is applied before the form preferences, both for the account now signed in.
    for (const ui::Effects& prefs : {settings::applyStoredTheme(model.display, displayContext(model)),
                                     settings::applyStoredFormPrefs(model.display, displayContext(model))})
        effects.insert(effects.end(), prefs.begin(), prefs.end());
    // Only the first effect of `refreshCounts` is sent.
    if (model.hasNativeHost) effects.push_back(home::refreshCounts().front());
    return std::move(effects);
}

ui::Effects updateDisplay(ShellModel& model, const settings::DisplayMsg& message) {
    // Toggling the theme closes the drawers, since both drawers hold the theme entry.
    if (std::holds_alternative<settings::ToggleThemeMsg>(message)) closeDrawers(model);
    return settings::updateDisplay(model.display, displayContext(model), message);
}

modules::ModuleContext moduleContext(ShellModel& model) {
    // The record source follows the device: remote on a secondary device, local on the principal.
    return modules::ModuleContext{model.moduleData, model.localStore, model.rights, model.actingUser,
                                  model.secondaryMode ? team::remoteRecordSource() : modules::localRecordSource(), model.profile};
}

counter::CounterContext counterContext(ShellModel& model) {
    return counter::CounterContext{model.rights, model.actingUser, model.trainingMode,
                                   model.secondaryMode ? team::remoteRecordSource() : modules::localRecordSource(), model.secondary.random,
                                   model.profile};
}

closure::ClosureContext closureContext(const ShellModel& model) {
    // The third field is true only with a native host, on the principal and outside training mode.
    return closure::ClosureContext{model.rights, model.actingUser, model.hasNativeHost && !model.secondaryMode && !model.trainingMode, model.profile};
}

training::TrainingContext trainingContext(ShellModel& model) {
    return training::TrainingContext{model.accountName, model.secondaryMode, model.localStore,
                                     model.secondaryMode ? team::practiceCounts(model.secondary) : std::map<std::string, std::int64_t>{}};
}

ui::Effects followLanSharing(ShellModel& model) {
    const bool sharing = model.hasNativeHost && !model.secondaryMode && booleanOr(model.lanServer, "actif", false);
    // A timer effect is sent only when the sharing state flips. For example, a status that stays
    // actif while the cycle already runs sends nothing; stopping sends interval 0 under the same
    // "cycle-wifi" name.
    if (sharing == model.lanCycleRunning) return {};
    model.lanCycleRunning = sharing;
    return {ui::Timer{"cycle-wifi", sharing ? 2000 : 0, ui::resultAs<LanCycleMsg>()}};
}

void startupReadDone(ShellModel& model) {
    // The counter never goes below zero. Ready is set whenever it stands at zero, including when
    // this is called after start-up has finished.
    if (model.pendingStartupReads > 0) --model.pendingStartupReads;
    if (model.pendingStartupReads == 0) model.ready = true;
}

ui::Effects initShell(ShellModel& model, const ShellEnvironment& environment) {
    // Replacing the whole model drops every earlier state before the environment is copied in.
    model = ShellModel{};
    model.hasNativeHost = environment.hasNativeHost;
    model.pageOrigin = environment.pageOrigin;
    model.session.lastActivity = environment.instant;
    model.session.sessionMarker = environment.sessionMarker;
    model.ownerCreation = access::restoreOwnerDraft(environment.ownerDraft);
    model.localStore = environment.localStore;
    model.lanServer = bridge::defaultLanStatus();
    // Forced, so both root classes are emitted at start.
    ui::Effects effects = applyViewport(model, environment.viewport, true);
    const ui::Effects theme = settings::applyStoredTheme(model.display, displayContext(model));
    effects.insert(effects.end(), theme.begin(), theme.end());
    if (team::detectionFor(environment.address) == team::Detection::AskHost) {
        // Ready once the host said whether this page is one of its secondary devices.
        model.secondary = team::startClient(environment.address, environment.client);
        effects.push_back(team::hostInfoRequest(environment.address));
    } else if (model.hasNativeHost) {
        // The page's one random stream lives with the team client; on the principal it draws the
        // identifiers of the counter's tickets.
        model.secondary.random = randomStreamFromHex(environment.client.randomSeedHex);
        startNativeReads(model, effects);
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
                // Without a held navigation this does nothing. The navigation is copied and the
                // holder cleared before `run`, so the guard cannot hold it again.
                if (!model.pendingGuarded) return {};
                const Navigation navigation = *model.pendingGuarded;
                model.pendingGuarded.reset();
                return run(model, navigation);
            },
            [&](const PractiseModuleMsg& m) { return guard(model, OpenModule{m.moduleId, true}); },
            [&](const LeaveTrainingMsg&) -> ui::Effects {
                model.trainingMode = false;
                // The module screen is opened again so its reads happen outside training mode;
                // other screens stay as they are.
                return model.current == Screen::Module ? refreshScreen(model) : ui::Effects{};
            },
            [&](const ViewportMsg& m) { return applyViewport(model, m.viewport, false); },
            [&](const LanStatusReadMsg& m) -> ui::Effects {
                model.lanServer = bridge::readLanServerStatusResult(m.outcome);
                // The LAN status read is one of the three start-up reads.
                startupReadDone(model);
                return {};
            },
            [&](const LanCycleMsg&) -> ui::Effects {
                // A tick is ignored once the last status says sharing is not active.
                if (!booleanOr(model.lanServer, "actif", false)) return {};
                return {bridge::readLanServerStatus(std::string(LanStatusPolledMsg::wire))};
            },
            [&](const OperationProgressTickMsg&) { return askOperationProgress(model); },
            [&](const OperationProgressReadMsg& m) { return updateOperationProgress(model, m); },
            [&](const LanStatusPolledMsg& m) -> ui::Effects {
                const auto before = integerAt(model.lanServer, "donnees_version");
                model.lanServer = bridge::readLanServerStatusResult(m.outcome);
                const auto after = integerAt(model.lanServer, "donnees_version");
                // Rereads only when a version was known before and then changed or disappeared;
                // for example, 7 then 8 rereads, while no version before never does.
                if (!before || before == after) return {};
                return rereadAfterDeviceChanges(model);
            },
        },
        message);
}

}  // namespace kaldeo::shell
