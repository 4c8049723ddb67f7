/*
 * Turns runtime messages into model changes and answers each with JSON text holding the page HTML
 * and the effects to run. init copies the environment document into a ShellEnvironment, starts the
 * shell and renders the first page. dispatch parses a message and hands it to update, which routes
 * it to the area whose variant it decodes to, lets the shell follow long operations and LAN
 * sharing, and resolves in-app requests. In-app requests go to the secondary device's team client;
 * clientOutcome then feeds the messages that client raises back through update, so resolveInApp,
 * clientOutcome and update can call one another in turn. lastHtml_ holds the last page sent, so
 * dispatch can leave "html" out when the page did not change.
 */
#include "app/app.h"

#include "app/msg.h"
#include "app/access/session.h"
#include "app/modules/module_documents.h"
#include "app/settings/display_settings.h"
#include "app/shell/shell_update.h"
#include "app/shell/shell_view.h"
#include "app/team/device_practice.h"
#include "app/team/secondary_client.h"
#include "core/overloaded.h"

namespace kaldeo {

namespace {

// A null html leaves the "html" key out; the effects are converted in their given order and moved
// out of the list.
std::string output(const std::string* html, ui::Effects&& effects) {
    Json result = Json::object();
    if (html) result["html"] = *html;
    Json list = Json::array();
    for (ui::Effect& effect : effects) list.push_back(ui::effectToJson(std::move(effect)));
    result["effects"] = std::move(list);
    return dumpJson(result);
}

}  // namespace

std::string App::init(std::string_view environmentText) {
    // Text that does not parse becomes an empty object, so every field below falls back to its
    // default.
    const Json environment = parseJson(environmentText).value_or(Json::object());
    shell::ShellEnvironment shellEnvironment;
    shellEnvironment.hasNativeHost = booleanOr(environment, "hoteNatif", false);
    shellEnvironment.pageOrigin = textOr(environment, "origine");
    // A missing or non-integer "instant" gives 0.
    shellEnvironment.instant = integerAt(environment, "instant").value_or(0);
    if (const Json* storage = objectAt(environment, "stockage")) {
        if (const Json* session = objectAt(*storage, "session")) shellEnvironment.sessionMarker = textOr(*session, access::sessionMarkerKey);
        if (const Json* local = objectAt(*storage, "local")) {
            shellEnvironment.ownerDraft = textAt(*local, access::ownerDraftKey);
            // Every string value of local storage is copied into localStore; values of other JSON
            // types are dropped.
            for (const auto& [key, value] : local->items())
                if (value.is_string()) shellEnvironment.localStore[key] = value.get_ref<const std::string&>();
        }
    }
    // The window's members are decoded over a default Viewport, so members it lacks keep their
    // defaults.
    if (const Json* window = objectAt(environment, "fenetre")) shellEnvironment.viewport = shell::decodeViewport(*window, Viewport{});
    team::PageAddress& address = shellEnvironment.address;
    address.nativeHost = shellEnvironment.hasNativeHost;
    address.hostMarker = booleanOr(environment, "marqueurHoteWifi", false);
    if (const Json* page = objectAt(environment, "adresse")) {
        // The match is a substring search, so any path containing "/rejoindre-equipe" counts as a
        // join path.
        address.joinPath = textOr(*page, "chemin").find("/rejoindre-equipe") != std::string::npos;
        address.inviteParam = textOr(*page, "invite");
    }
    shellEnvironment.client.userAgent = textOr(environment, "agentUtilisateur");
    shellEnvironment.client.randomSeedHex = textOr(environment, "aleatoire");
    // Storage is read a second time for the team client's own keys: the wifi token, the offline
    // queue and the refused changes.
    if (const Json* storage = objectAt(environment, "stockage")) {
        if (const Json* session = objectAt(*storage, "session")) shellEnvironment.client.storedToken = textOr(*session, team::wifiTokenKey);
        if (const Json* local = objectAt(*storage, "local")) {
            shellEnvironment.client.storedQueue = textOr(*local, offlineQueueKey);
            shellEnvironment.client.storedRefused = textOr(*local, refusedChangesKey);
        }
    }
    // This reads localStore, so it must stay after the loop that fills it.
    shellEnvironment.client.practiceTables = team::readPracticeTables(shellEnvironment.localStore);
    // The page is rendered after initShell, so the first HTML already shows the state that init
    // set.
    ui::Effects effects = shell::initShell(model_, shellEnvironment);
    lastHtml_ = shell::viewShell(model_);
    return output(&lastHtml_, std::move(effects));
}

std::optional<ui::Effects> App::update(Json& message, std::string_view payload) {
    // The type is read before routing because route may rewrite the message, adding the parsed
    // result under "reponse".
    const std::string type = textOr(message, "type");
    auto effects = route(message, payload);
    // A message that no area knows stops here: no follow-up runs and no in-app requests are
    // resolved.
    if (!effects) return std::nullopt;
    // The LAN sharing effects are appended after the routed ones and after the long-operation
    // follow-up has seen them.
    shell::followLongOperation(model_, type, *effects);
    ui::Effects sharing = shell::followLanSharing(model_);
    effects->insert(effects->end(), sharing.begin(), sharing.end());
    // Resolution comes last, so in-app requests raised by the follow-ups are answered too.
    return resolveInApp(std::move(*effects));
}

ui::Effects App::resolveInApp(ui::Effects effects) {
    ui::Effects resolved;
    for (ui::Effect& effect : effects) {
        // Effects that are not in-app requests pass through unchanged and keep their order.
        auto* request = std::get_if<ui::InAppRequest>(&effect);
        if (!request) {
            resolved.push_back(std::move(effect));
            continue;
        }
        // On the principal device an in-app request is dropped, since only the secondary client
        // answers them.
        if (!model_.secondaryMode) continue;
        // The request's outcome goes through clientOutcome, which may resolve further requests and
        // dispatch answers before this loop moves on.
        ui::Effects more = clientOutcome(team::performInAppRequest(model_.secondary, *request));
        resolved.insert(resolved.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return resolved;
}

ui::Effects App::clientOutcome(team::ClientOutcome outcome) {
    ui::Effects effects;
    // followClient writes its effects into `effects` and returns the answers to dispatch; those
    // effects are resolved first, so they come before the answers' effects.
    std::vector<team::InAppMessage> answers = shell::followClient(model_, outcome, effects);
    effects = resolveInApp(std::move(effects));
    for (team::InAppMessage& answer : answers)
        if (auto more = update(answer.message, answer.payload)) effects.insert(effects.end(), more->begin(), more->end());
    return effects;
}

std::optional<ui::Effects> App::route(Json& message, std::string_view payload) {
    // A table read or a snapshot is read straight from the text beside its message; other answers
    // are small and join their message as a JSON value. A body that is not JSON counts as an empty
    // object in an HTTP answer.
    const std::string type = textOr(message, "type");
    // The four listed types read their payload as raw text, so only other answers have theirs
    // parsed and merged into the message.
    if (!payload.empty() && type != modules::TableLoadedMsg::wire && type != modules::ListPageLoadedMsg::wire &&
        type != team::SnapshotReadMsg::wire && type != counter::CatalogueReadMsg::wire) {
        auto result = parseJson(payload);
        // A payload with no "reponse" object to join makes the whole message unknown.
        if (!objectAt(message, "reponse")) return std::nullopt;
        // A body that does not parse is accepted only when the answer has a "statut", as HTTP
        // answers do; it then becomes an empty result.
        if (!result && !member(message["reponse"], "statut")) return std::nullopt;
        message["reponse"]["resultat"] = result ? std::move(*result) : Json::object();
        // The payload is cleared because its content now lives in the message, so the decoder does
        // not see it a second time.
        payload = {};
    }
    // A message that does not decode changes nothing, not even the activity and clock times below.
    auto decoded = MsgDecoder::decode(message, payload);
    if (!decoded) return std::nullopt;
    // Every press of the person counts as activity for the idle lock.
    if (const auto instant = integerAt(message, "instant")) model_.session.lastActivity = std::max(model_.session.lastActivity, *instant);
    // Both "instant" and "maintenant" advance the secondary client's clock, and the later of the
    // two wins.
    for (const char* key : {"instant", "maintenant"})
        if (const auto moment = integerAt(message, key)) model_.secondary.now = std::max(model_.secondary.now, *moment);
    return std::visit(
        Overloaded{
            [&](shell::ShellMsg& m) { return shell::updateShell(model_, m); },
            [&](team::ClientMsg& m) {
                // The team client is given the last activity time, which the session code keeps.
                return clientOutcome(team::updateClient(model_.secondary, {model_.session.lastActivity}, m));
            },
            [&](team::JoinMsg& m) { return clientOutcome(team::updateJoin(model_.secondary, m)); },
            [&](access::SessionMsg& m) {
                // On a secondary device the principal session is not used: a lock signs the person
                // out of the team, visibility changes go to the client, and every other session
                // message is ignored.
                if (model_.secondaryMode) {
                    if (std::holds_alternative<access::LockSessionMsg>(m))
                        return clientOutcome(team::signOut(model_.secondary, "Vous avez été déconnecté de l'équipe."));
                    if (const auto* visibility = std::get_if<access::VisibilityMsg>(&m))
                        return clientOutcome(team::visibilityChanged(model_.secondary, visibility->visible, visibility->instant));
                    return ui::Effects{};
                }
                // The session's result goes through the shell, and a finished accounts read counts
                // as one of the startup reads.
                ui::Effects effects = shell::followSession(model_, access::updateSession(model_.session, m));
                if (std::holds_alternative<access::AccountsReadMsg>(m)) shell::startupReadDone(model_);
                return effects;
            },
            [&](access::OwnerMsg& m) {
                // Until an account has been created, only the owner screen's own effects are
                // returned.
                auto update = access::updateOwnerCreation(model_.ownerCreation, m);
                if (!update.createdAccount) return update.effects;
                model_.profile = mergeOrganisationProfile(access::ownerProfile(model_.ownerCreation));
                // The created account becomes the only account and is unlocked at once, and the
                // shell's opening effects follow the creation effects.
                model_.session.accounts = {*update.createdAccount};
                ui::Effects opened = shell::followSession(model_, access::unlockWith(model_.session, *update.createdAccount));
                update.effects.insert(update.effects.end(), opened.begin(), opened.end());
                return update.effects;
            },
            [&](access::UnlockScreenMsg& m) {
                auto update = access::updateUnlockScreen(model_.session.unlock, m);
                // The PIN counts as sent only when an unlock message produced effects; a
                // first-unlock rehearsal is then appended when the session offers one.
                const bool pinSent = std::holds_alternative<access::UnlockMsg>(m) && !update.effects.empty();
                if (pinSent)
                    if (auto rehearsal = access::firstUnlockRehearsal(model_.session)) update.effects.push_back(std::move(*rehearsal));
                // A correct PIN brings an unlocked account, which opens the session through the
                // shell; every other outcome returns only the screen's effects.
                if (!update.unlockedAccount) return update.effects;
                return shell::followSession(model_, access::unlockWith(model_.session, *update.unlockedAccount));
            },
            [&](settings::DisplayMsg& m) { return shell::updateDisplay(model_, m); },
            [&](settings::SettingsMsg& m) {
                // Settings can be managed only with the right to manage them and only on the
                // principal device.
                const bool mayManage = model_.rights.peutGererParametres && !model_.secondaryMode;
                ui::Effects effects = settings::updateSettings(
                    model_.settings, {.profile = model_.profile, .user = model_.actingUser, .mayManage = mayManage, .localStore = model_.localStore}, m);
                if (std::holds_alternative<settings::ProfileLoadedMsg>(m)) shell::startupReadDone(model_);
                return effects;
            },
            [&](settings::BackupMsg& m) {
                settings::BackupOutcome outcome = settings::updateBackup({.dialog = model_.settings.backup,
                                                                          .message = model_.settings.message,
                                                                          .profile = model_.profile,
                                                                          .user = model_.actingUser,
                                                                          .mayManage = model_.rights.peutGererParametres && !model_.secondaryMode},
                                                                         m);
                // When a restore replaced the data on a native host, the first of the
                // refreshCounts effects is appended to read the home counts again.
                if (outcome.dataReplaced && model_.hasNativeHost) outcome.effects.push_back(home::refreshCounts().front());
                return std::move(outcome.effects);
            },
            [&](exchange::ExchangeMsg& m) {
                // A conflict the team host reported to this secondary device is settled with the host.
                const auto* resolve = std::get_if<exchange::ResolveConflictMsg>(&m);
                // The front conflict is settled with the team host only on a secondary device and
                // only when its source is "wifi"; it is removed from the queue before being
                // settled. Any other case goes through the normal exchange update.
                if (resolve && model_.secondaryMode && !model_.exchange.conflicts.empty() && model_.exchange.conflicts.front().source == "wifi") {
                    const SyncConflict conflict = model_.exchange.conflicts.front();
                    model_.exchange.conflicts.erase(model_.exchange.conflicts.begin());
                    return clientOutcome(team::settleWifiConflict(model_.secondary, conflict, resolve->choix));
                }
                exchange::ExchangeOutcome outcome = exchange::updateExchange(model_.exchange,
                                                                             {.user = model_.actingUser,
                                                                              .mayManage = model_.rights.peutGererEquipe && !model_.secondaryMode},
                                                                             m);
                // A notice from the exchange update replaces the team screen's message.
                if (outcome.notice) model_.team.message = std::move(*outcome.notice);
                if (outcome.dataChanged && model_.hasNativeHost) outcome.effects.push_back(home::refreshCounts().front());
                return std::move(outcome.effects);
            },
            [&](home::HomeMsg& m) {
                // Preparing an order crosses from the home screen into the purchase module, so the
                // App handles it itself.
                if (const auto* prepare = std::get_if<home::PrepareOrderMsg>(&m)) return prepareOrder(*prepare);
                return home::updateHome(model_.home, {.rights = model_.rights, .actingUser = model_.actingUser, .secondaryMode = model_.secondaryMode}, m);
            },
            [&](journal::JournalMsg& m) { return journal::updateJournal(model_.journal, model_.rights, m); },
            [&](team::TeamMsg& m) {
                team::TeamOutcome outcome = team::updateTeamScreen(model_.team,
                                                                   {.rights = model_.rights,
                                                                    .actingUser = model_.actingUser,
                                                                    .ownerName = model_.accountName,
                                                                    .pageOrigin = model_.pageOrigin,
                                                                    .countryCode = textOr(model_.profile, "paysCode"),
                                                                    .lanServer = model_.lanServer},
                                                                   m);
                // The LAN server state changes only when the team screen returns a new one.
                if (outcome.lanServer) model_.lanServer = std::move(*outcome.lanServer);
                return std::move(outcome.effects);
            },
            [&](modules::ListMsg& m) {
                // The module context is built fresh from the model for each message, so it matches
                // the current state.
                modules::ModuleContext context = shell::moduleContext(model_);
                return moduleOutcome(modules::updateModuleList(model_.moduleScreen, context, std::move(m)));
            },
            [&](modules::FormMsg& m) {
                modules::ModuleContext context = shell::moduleContext(model_);
                return moduleOutcome(modules::updateRecordForm(model_.moduleScreen, context, std::move(m)));
            },
            [&](modules::DocumentMsg& m) {
                modules::ModuleContext context = shell::moduleContext(model_);
                return moduleOutcome(modules::updateModuleDocuments(model_.moduleScreen, context, std::move(m)));
            },
            [&](training::TrainingMsg& m) {
                training::TrainingContext context = shell::trainingContext(model_);
                return training::updateTraining(model_.training, context, m);
            },
            [&](counter::CounterMsg& m) { return counter::updateCounter(model_.counter, shell::counterContext(model_), m); },
            [&](counter::SchoolListsMsg& m) { return counter::updateSchoolLists(model_.counter, shell::counterContext(model_), m); },
            [&](closure::ClosureMsg& m) { return closure::updateClosure(model_.closure, shell::closureContext(model_), m); },
            [&](help::HelpMsg& m) -> ui::Effects {
                help::updateHelp(model_.help, m);
                return {};
            },
            [&](documents::ViewerMsg& m) {
                // The closure report's viewer is drawn over the cash book, the only screen showing the panel.
                if (model_.closure.viewer && model_.current == Screen::Module && model_.selectedModule == "module5")
                    return closure::updateClosureViewer(model_.closure, shell::closureContext(model_), std::move(m));
                // Outside that case the viewer belongs to the module screen's documents.
                modules::ModuleContext context = shell::moduleContext(model_);
                return moduleOutcome(modules::updateDocumentViewer(model_.moduleScreen, context, std::move(m)));
            },
        },
        *decoded);
}

// The purchase module opened on a new record filled from the alert: the stock it refills, the
// quantity, the unit cost and the reason.
ui::Effects App::prepareOrder(const home::PrepareOrderMsg& message) {
    // An alert index that is negative or past the end, or a person without write rights, gives no
    // effects.
    if (message.alerte < 0 || static_cast<std::size_t>(message.alerte) >= model_.home.alertes.size() || !model_.rights.peutEcrire) return {};
    const Json draft = purchaseOrderDraft(model_.home.alertes[static_cast<std::size_t>(message.alerte)]);
    // If the module cannot be opened, or the shell lands elsewhere, only the opening effects are
    // returned and no record is filled.
    ui::Effects effects = shell::updateShell(model_, shell::ShellMsg{shell::OpenModuleMsg{"module4"}});
    if (model_.current != Screen::Module || model_.selectedModule != "module4") return effects;
    modules::ModuleContext context = shell::moduleContext(model_);
    // Each form message runs against the same context, and its effects are added after those
    // before it.
    const auto apply = [&](modules::FormMsg form) {
        ui::Effects more = moduleOutcome(modules::updateRecordForm(model_.moduleScreen, context, std::move(form)));
        effects.insert(effects.end(), more.begin(), more.end());
    };
    // The new record comes first so the field changes fill it; a string draft value is passed as
    // it is, and any other value as its JSON text, so the number 12 becomes "12".
    apply(modules::NewRecordMsg{message.now});
    for (const auto& [key, value] : draft.items()) apply(modules::FieldChangedMsg{key, value.is_string() ? value.get<std::string>() : value.dump()});
    return effects;
}

ui::Effects App::moduleOutcome(modules::ModuleOutcome&& outcome) {
    // Records changed on a native host also read the home counts again.
    if (outcome.dataChanged && model_.hasNativeHost) outcome.effects.push_back(home::refreshCounts().front());
    return std::move(outcome.effects);
}

void App::rehearse(std::string_view message) const {
    // The copy takes every message and effect, so the real model and lastHtml_ stay as they were.
    App trial = *this;
    (void)trial.dispatch(message);
}

std::string App::dispatch(std::string_view messageText, std::string_view payload) {
    auto message = parseJson(messageText);
    // The screen's state is taken before the update, so that only its appearance during this
    // message adds the focus.
    const bool unlockShown = shell::unlockScreenShown(model_);
    auto effects = message ? update(*message, payload) : std::nullopt;
    // Text that does not parse and unknown messages both give {"effects": []} with no "html".
    if (!effects) return output(nullptr, {});
    // When the unlock screen appears, the PIN can be typed at once.
    if (!unlockShown && shell::unlockScreenShown(model_)) effects->push_back(ui::Focus{access::pinFieldId});
    std::string html = shell::viewShell(model_);
    // An unchanged page is not sent again, and lastHtml_ keeps the same text.
    if (html == lastHtml_) return output(nullptr, std::move(*effects));
    lastHtml_ = std::move(html);
    return output(&lastHtml_, std::move(*effects));
}

}  // namespace kaldeo
