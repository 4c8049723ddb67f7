/*
 * Holds the device's session state. readAccounts asks the host for the accounts, and updateSession
 * decides from the answer: owner creation when there are none, reopening the session recorded in
 * the tab's session storage, or locking on the first account. unlockWith and lock set the marker
 * and idle timer together, writing or erasing the marker and starting or stopping the timer, and
 * report a SessionChange for the shell. Idle and background locking compare the times carried by
 * TickMsg and VisibilityMsg against idleLimitMs.
 */
#include "app/access/session.h"

#include "core/host_commands.h"
#include "core/overloaded.h"
#include "core/text_fold.h"

namespace kaldeo::access {

namespace {

// Stopping is expressed as the same named timer with a period of 0.
ui::Effect idleTimer(bool running) { return ui::Timer{"inactivite", running ? idleCheckMs : 0, ui::resultAs<TickMsg>()}; }

}  // namespace

ui::NativeCommand readAccounts() { return ui::NativeCommand{commands::readAccounts, Json::object(), ui::resultAs<AccountsReadMsg>()}; }

SessionUpdate unlockWith(Session& session, const Json& account) {
    session.currentAccount = account;
    session.locked = false;
    session.lockReason.clear();
    // The unlock form is reset to just the account's identifier, so no PIN, error or busy state
    // remains.
    session.unlock = UnlockScreen{.identifiant = textOr(account, "identifiant")};
    // The account's id goes into session storage; on a reload, the marker check in the
    // AccountsReadMsg branch uses it to reopen the session without the PIN.
    return {{ui::StorageWrite{ui::StorageWrite::Area::Session, sessionMarkerKey, textOr(account, "id")}, idleTimer(true)}, SessionChange::Opened};
}

SessionUpdate lock(Session& session, std::string reason) {
    session.locked = true;
    session.lockReason = std::move(reason);
    // Clearing hiddenSince stops a later visible event from locking again.
    session.hiddenSince.reset();
    // Prefills the signed-in account's identifier, or else initialIdentifiant's choice.
    session.unlock = UnlockScreen{.identifiant = session.currentAccount ? textOr(*session.currentAccount, "identifiant") : initialIdentifiant(session.accounts)};
    return {{ui::StorageWrite{ui::StorageWrite::Area::Session, sessionMarkerKey, std::nullopt}, idleTimer(false)}, SessionChange::Locked};
}

std::optional<ui::Rehearsal> firstUnlockRehearsal(Session& session) {
    // Happens once per Session; the flag is set only when an account matches.
    if (session.unlockRehearsed) return std::nullopt;
    const std::string typed = toLowerCase(trimWhiteSpace(session.unlock.identifiant));
    for (const Json* account : activeAccounts(session.accounts)) {
        if (toLowerCase(textOr(*account, "identifiant")) != typed) continue;
        session.unlockRehearsed = true;
        // Builds the message the host would send for a right PIN, with the matched active account
        // as result; the match ignores case and the typed text's surrounding spaces.
        return ui::Rehearsal{{{"type", UnlockedMsg::wire}, {"reponse", {{"ok", true}, {"resultat", *account}}}}};
    }
    return std::nullopt;
}

SessionUpdate updateSession(Session& session, const SessionMsg& message) {
    return std::visit(
        Overloaded{
            [&](const AccountsReadMsg& m) -> SessionUpdate {
                session.accountsLoaded = true;
                session.accounts.clear();
                // A failed read locks with the host's error, even though no account is current.
                if (!m.answer.ok || !m.answer.resultat.is_array()) {
                    session.locked = true;
                    session.lockReason = "Lecture des comptes impossible : " + m.answer.erreur;
                    return {};
                }
                for (const Json& account : m.answer.resultat)
                    if (account.is_object()) session.accounts.push_back(account);
                if (session.accounts.empty()) return {};  // first start: the owner is created
                // Reopening needs a non-empty marker equal to an active account's id. Otherwise
                // the first listed account, active or not, becomes current and the session locks.
                for (const Json& account : session.accounts)
                    if (!session.sessionMarker.empty() && textOr(account, "id") == session.sessionMarker && booleanOr(account, "actif", false))
                        return unlockWith(session, account);
                session.currentAccount = session.accounts.front();
                return lock(session, "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.");
            },
            [&](const LockSessionMsg&) -> SessionUpdate {
                if (!session.open()) return {};
                return lock(session, "Session verrouillée manuellement.");
            },
            [&](const TickMsg& m) -> SessionUpdate {
                // lastActivity only moves forward; a tick without a press leaves it unchanged.
                session.lastActivity = std::max(session.lastActivity, m.lastPress.value_or(0));
                // With idleLimitMs at 900000, a tick at 901000 after a last press at 1000 gives a
                // difference of exactly 900000 and locks.
                if (session.open() && m.instant - session.lastActivity >= idleLimitMs)
                    return lock(session, "Verrouillage automatique après 15 minutes d'inactivité.");
                return {};
            },
            [&](const VisibilityMsg& m) -> SessionUpdate {
                if (!session.open()) return {};
                if (!m.visible) {
                    // Hiding only records the time; whether to lock is decided on return.
                    session.hiddenSince = m.instant;
                    return {};
                }
                // Measured from hiding to showing, so a return after exactly 15 minutes locks.
                const bool longAway = session.hiddenSince && m.instant - *session.hiddenSince >= idleLimitMs;
                session.hiddenSince.reset();
                if (longAway) return lock(session, "Verrouillage automatique après 15 minutes en arrière-plan.");
                return {};
            },
        },
        message);
}

}  // namespace kaldeo::access
