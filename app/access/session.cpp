#include "app/access/session.h"

#include "app/settings/display_settings.h"
#include "core/overloaded.h"

namespace kaldeo::access {

namespace {

void makeCurrent(shell::ShellModel& model, const Json& account) {
    model.currentAccount = account;
    model.roleCode = textOr(account, "role");
    model.rights = permissionsForRole(model.roleCode);
    model.actingUser = textOr(account, "identifiant", "proprietaire");
    model.accountName = textOr(account, "nom_complet", model.actingUser);
}

ui::Effect idleTimer(bool running) { return ui::Timer{"inactivite", running ? idleCheckMs : 0, "tick"}; }

bool sessionOpen(const shell::ShellModel& model) { return model.currentAccount && !model.locked; }

}  // namespace

ui::NativeCommand readAccounts() { return ui::NativeCommand{"lire_comptes", Json::object(), "accountsRead"}; }

std::optional<SessionMsg> decodeSessionMsg(const Json& message) {
    const std::string type = textOr(message, "type");
    if (type == "accountsRead") {
        auto answer = bridge::decodeCommandAnswer(message);
        if (!answer) return std::nullopt;
        return AccountsReadMsg{std::move(*answer)};
    }
    if (type == "lockSession") return LockSessionMsg{};
    if (type == "tick") {
        const auto instant = integerAt(message, "maintenant");
        if (!instant) return std::nullopt;
        return TickMsg{*instant, integerAt(message, "derniereActivite").value_or(0)};
    }
    if (type == "visibility") {
        const auto visible = booleanAt(message, "visible");
        const auto instant = integerAt(message, "maintenant");
        if (!visible || !instant) return std::nullopt;
        return VisibilityMsg{*visible, *instant};
    }
    return std::nullopt;
}

ui::Effects unlockWith(shell::ShellModel& model, const Json& account) {
    makeCurrent(model, account);
    model.locked = false;
    model.lockReason.clear();
    model.unlock = UnlockScreen{textOr(account, "identifiant"), "", "", false};
    model.current = Screen::Accueil;
    model.history.clear();
    ui::Effects effects{ui::StorageWrite{ui::StorageWrite::Area::Session, sessionMarkerKey, textOr(account, "id")}, idleTimer(true)};
    for (const ui::Effects& prefs : {settings::applyStoredTheme(model), settings::applyStoredFormPrefs(model)})
        effects.insert(effects.end(), prefs.begin(), prefs.end());
    if (model.hasNativeHost) effects.push_back(home::refreshCounts().front());
    return effects;
}

ui::Effects lock(shell::ShellModel& model, std::string reason) {
    model.locked = true;
    model.lockReason = std::move(reason);
    model.modulesDrawerOpen = false;
    model.plusDrawerOpen = false;
    model.pendingGuarded.reset();
    modules::discardForm(model.moduleScreen);
    model.current = Screen::Accueil;  // the screen that was open is discarded
    model.history.clear();
    model.hiddenSince.reset();
    model.unlock = UnlockScreen{model.currentAccount ? textOr(*model.currentAccount, "identifiant") : initialIdentifiant(model.accounts), "", "", false};
    return {ui::StorageWrite{ui::StorageWrite::Area::Session, sessionMarkerKey, std::nullopt}, idleTimer(false)};
}

ui::Effects updateSession(shell::ShellModel& model, const SessionMsg& message) {
    return std::visit(
        Overloaded{
            [&](const AccountsReadMsg& m) -> ui::Effects {
                model.accountsLoaded = true;
                model.accounts.clear();
                if (!m.answer.ok || !m.answer.resultat.is_array()) {
                    model.locked = true;
                    model.lockReason = "Lecture des comptes impossible : " + m.answer.erreur;
                    return {};
                }
                for (const Json& account : m.answer.resultat)
                    if (account.is_object()) model.accounts.push_back(account);
                if (model.accounts.empty()) return {};  // first start: the owner is created
                for (const Json& account : model.accounts)
                    if (textOr(account, "id") == model.sessionMarker && !model.sessionMarker.empty() && booleanOr(account, "actif", false))
                        return unlockWith(model, account);
                makeCurrent(model, model.accounts.front());
                return lock(model, "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.");
            },
            [&](const LockSessionMsg&) -> ui::Effects {
                if (!sessionOpen(model)) return {};
                return lock(model, "Session verrouillée manuellement.");
            },
            [&](const TickMsg& m) -> ui::Effects {
                model.lastActivity = std::max(model.lastActivity, m.lastPress);
                if (sessionOpen(model) && m.instant - model.lastActivity >= idleLimitMs)
                    return lock(model, "Verrouillage automatique après 15 minutes d'inactivité.");
                return {};
            },
            [&](const VisibilityMsg& m) -> ui::Effects {
                if (!sessionOpen(model)) return {};
                if (!m.visible) {
                    model.hiddenSince = m.instant;
                    return {};
                }
                const bool longAway = model.hiddenSince && m.instant - *model.hiddenSince >= idleLimitMs;
                model.hiddenSince.reset();
                if (longAway) return lock(model, "Verrouillage automatique après 15 minutes en arrière-plan.");
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::access
