/*
 * Turns each team-screen message into state changes and effects. A user action usually sets a busy
 * flag and returns a native or bridge command, and the answer message that command names clears
 * the flag, reports the result in the message line and may queue more effects. Answers that change
 * accounts or invitations re-read the account list and, while sharing is active, republish the LAN
 * snapshot. The LAN status is never changed in place: a new status goes out through TeamOutcome
 * for the caller to keep and pass back in the next context. openTeamScreen starts the first
 * account read.
 */
#include "app/team/team_screen.h"

#include "core/app_info.h"
#include "core/countries.h"
#include "core/host_commands.h"
#include "core/journal_actions.h"
#include "core/overloaded.h"
#include "core/pin_rule.h"
#include "core/team/invitations.h"

namespace kaldeo::team {

namespace {

// Replaces the single message line, so only the last result said during an update stays visible.
void say(TeamScreen& screen, std::string message, bool error = false) {
    screen.message = {std::move(message), error};
}

// The answer's result as an object (or its member `key`), or nullptr with the failure said in the
// message line.
const Json* answeredObject(TeamScreen& screen, const bridge::CommandAnswer& answer, std::string_view key = {}) {
    const Json* object = nullptr;
    // With a key, that member must itself be an object (through objectAt); without one, the whole
    // result must be. Example: an ok answer with resultat {"invitation": {...}} and key
    // "invitation" gives the inner object; an ok answer whose result is a string gives nullptr and
    // the unreadable-answer message; a failed answer gives nullptr and shows its erreur.
    if (answer.ok) object = key.empty() ? (answer.resultat.is_object() ? &answer.resultat : nullptr) : objectAt(answer.resultat, key);
    if (!object) say(screen, answer.ok ? "Réponse de l'hôte illisible." : answer.erreur, true);
    return object;
}

// Answered by TeamAccountsReadMsg, which replaces the whole account list.
ui::NativeCommand readTeamAccounts() {
    return ui::NativeCommand{commands::readAccounts, Json::object(), ui::resultAs<TeamAccountsReadMsg>()};
}

// Audit entry for sharing and device actions; its answer reports only when the write failed.
ui::NativeCommand noteInJournal(std::string_view user, JournalAction action, std::string cible, std::string details) {
    return ui::NativeCommand{commands::addJournalEntry,
                             Json{{"utilisateur", user}, {"action", journalActionCode(action)}, {"cible", std::move(cible)}, {"details", std::move(details)}},
                             ui::resultAs<TeamJournalNotedMsg>()};
}

// Shows `invitation` with its link on `base`, and asks for its QR code.
ui::Effects display(TeamScreen& screen, Json invitation, std::string_view base) {
    // The link is rebuilt from the code on every display, so an invitation shown again after
    // sharing starts points at the new base.
    invitation["lien_local"] = invitationLink(base, textOr(invitation, "code"));
    // Cleared before the new drawing is requested, so the view shows the waiting tile instead of
    // the QR code of an earlier link.
    screen.qrDataUrl.clear();
    // Read out before the move below, which leaves the local invitation unusable.
    const std::string link = textOr(invitation, "lien_local");
    screen.invitation = std::move(invitation);
    // The drawing comes back as InvitationQrDrawnMsg; cote 200 is the requested side.
    return {ui::NativeCommand{commands::drawInvitationQrCode, Json{{"texte", link}, {"cote", 200}}, ui::resultAs<InvitationQrDrawnMsg>()}};
}

// A missing or non-boolean actif counts as stopped.
bool sharingActive(const Json& lanServer) { return booleanOr(lanServer, "actif", false); }

// While sharing is active, the team host gets the accounts and invitations as they now are (the
// host reads them from the store).
void publishIfSharing(ui::Effects& effects, const Json& lanServer) {
    // Its answer, SnapshotPublishedMsg, reports only on failure.
    if (sharingActive(lanServer)) effects.push_back(bridge::publishLanSnapshot("", std::string(SnapshotPublishedMsg::wire)));
}

// Example: identifiant "ana" on device_label "Tablette" gives "ana (Tablette)", used both in the
// message and as the journal target.
std::string accountLabel(const Json& session) {
    return textOr(session, "identifiant") + " (" + textOr(session, "device_label") + ")";
}

const Json* sessionWithToken(const Json& lanServer, std::string_view token) {
    // Linear search of the last known sessions; a status without a sessions array gives nullptr,
    // as does an unknown token.
    if (const Json* sessions = arrayAt(lanServer, "sessions"))
        for (const Json& session : *sessions)
            if (textOr(session, "token") == token) return &session;
    return nullptr;
}

}  // namespace

std::string invitationBase(const Json& lanServer, std::string_view pageOrigin) {
    // Both conditions are needed: with sharing active but an empty url_base, the page origin is
    // still used.
    if (sharingActive(lanServer) && !textOr(lanServer, "url_base").empty()) return textOr(lanServer, "url_base");
    return std::string(pageOrigin);
}

ui::Effects openTeamScreen(TeamScreen& screen, std::string_view countryCode) {
    // Filled only while empty, so a number typed earlier survives reopening; the trailing space
    // separates the dialling code from the number still to be typed.
    if (screen.form.telephone.empty()) screen.form.telephone = std::string(countryByCode(countryCode).indicatif) + " ";
    // TeamAccountsReadMsg clears it, whether the read succeeds or fails.
    screen.accountsLoading = true;
    return {readTeamAccounts()};
}

TeamOutcome updateTeamScreen(TeamScreen& screen, const TeamContext& context, const TeamMsg& message) {
    // Without the team right, every message is dropped, answers included, so no field, busy flag
    // or status changes and no effect runs.
    if (!context.rights.peutGererEquipe) return {};
    const std::string user(context.actingUser);
    TeamOutcome outcome;
    // The handlers capture outcome by reference: each returns its effects, and those that change
    // the LAN status also set outcome.lanServer alongside them.
    outcome.effects = std::visit(
        Overloaded{
            [&](const TeamFieldMsg& m) -> ui::Effects {
                CollaboratorFields& f = screen.form;
                switch (m.champ) {
                    case TeamField::Nom: f.nomComplet = m.valeur; break;
                    case TeamField::Identifiant: f.identifiant = m.valeur; break;
                    case TeamField::MotDePasse: f.motDePasse = m.valeur; break;
                    // The PIN and the invitation code go through pinDigits; the other fields keep
                    // the text as typed.
                    case TeamField::Pin: f.pin = pinDigits(m.valeur); break;
                    case TeamField::Role: f.role = m.valeur; break;
                    case TeamField::Telephone: f.telephone = m.valeur; break;
                    case TeamField::Wifi: f.wifi = m.valeur; break;
                    case TeamField::Code: screen.code = pinDigits(m.valeur); break;
                }
                return {};
            },
            [&](const TeamAccountsReadMsg& m) -> ui::Effects {
                screen.accountsLoading = false;
                // A failed read or a non-array result keeps the previous list rather than emptying
                // it.
                if (!m.answer.ok || !m.answer.resultat.is_array()) {
                    say(screen, "Lecture des comptes impossible : " + m.answer.erreur, true);
                    return {};
                }
                screen.accounts.clear();
                // Entries that are not objects are skipped, so each kept account can be read with
                // textOr.
                for (const Json& account : m.answer.resultat)
                    if (account.is_object()) screen.accounts.push_back(account);
                return {};
            },
            [&](const CreateCollaboratorMsg& m) -> ui::Effects {
                // Drops a second submit while a creation is pending; CollaboratorCreatedMsg clears
                // the flag.
                if (screen.creating) return {};
                screen.creating = true;
                // Kept for the invitation message, which prints the expiry hour in this offset.
                screen.utcOffsetMinutes = m.decalage;
                const CollaboratorFields& f = screen.form;
                // adresse_base is the same base that display uses for the invitation link.
                return {ui::NativeCommand{commands::createCollaborator,
                                          Json{{"nom_complet", f.nomComplet}, {"identifiant", f.identifiant}, {"mot_de_passe", f.motDePasse},
                                               {"pin", f.pin}, {"role", f.role}, {"telephone_whatsapp", f.telephone},
                                               {"adresse_base", invitationBase(context.lanServer, context.pageOrigin)}, {"utilisateur", user}},
                                          ui::resultAs<CollaboratorCreatedMsg>()}};
            },
            [&](const CollaboratorCreatedMsg& m) -> ui::Effects {
                // Cleared before the answer is checked, so after a failed creation the form can be
                // sent again with its fields intact.
                screen.creating = false;
                const Json* invitation = answeredObject(screen, m.answer, "invitation");
                if (!invitation) return {};
                say(screen, "Collaborateur créé (premier accès protégé). Invitation " + textOr(*invitation, "code") +
                                " valable 15 minutes prête.");
                // On success only the identity fields are emptied; role, number and Wi-Fi name
                // stay for the next collaborator.
                CollaboratorFields& f = screen.form;
                f.nomComplet.clear();
                f.identifiant.clear();
                f.motDePasse.clear();
                f.pin.clear();
                // Three effects: the QR drawing, a fresh account read so the new account appears,
                // and a snapshot publication while sharing.
                ui::Effects effects = display(screen, *invitation, invitationBase(context.lanServer, context.pageOrigin));
                effects.push_back(readTeamAccounts());
                publishIfSharing(effects, context.lanServer);
                return effects;
            },
            [&](const InviteCollaboratorMsg& m) -> ui::Effects {
                // No busy flag here, so each press sends its own request; the latest answer's
                // invitation replaces the one on display.
                screen.utcOffsetMinutes = m.decalage;
                return {ui::NativeCommand{commands::inviteCollaborator,
                                          Json{{"id", m.id}, {"adresse_base", invitationBase(context.lanServer, context.pageOrigin)}},
                                          ui::resultAs<CollaboratorInvitedMsg>()}};
            },
            [&](const CollaboratorInvitedMsg& m) -> ui::Effects {
                // The whole result is the invitation, carrying nom_complet and code.
                if (!answeredObject(screen, m.answer)) return {};
                say(screen, "Nouvelle invitation 15 minutes générée pour " + textOr(m.answer.resultat, "nom_complet") + " : code " +
                                textOr(m.answer.resultat, "code") + ".");
                ui::Effects effects = display(screen, m.answer.resultat, invitationBase(context.lanServer, context.pageOrigin));
                publishIfSharing(effects, context.lanServer);
                return effects;
            },
            [&](const SetCollaboratorActiveMsg& m) -> ui::Effects {
                return {ui::NativeCommand{commands::setCollaboratorActive, Json{{"id", m.id}, {"actif", m.actif}, {"utilisateur", user}},
                                          ui::resultAs<CollaboratorActiveSetMsg>()}};
            },
            [&](const CollaboratorActiveSetMsg& m) -> ui::Effects {
                // The wording follows the actif the host returned, not the one requested.
                if (!answeredObject(screen, m.answer)) return {};
                const std::string identifiant = textOr(m.answer.resultat, "identifiant");
                say(screen, booleanOr(m.answer.resultat, "actif", false) ? "Compte " + identifiant + " réactivé."
                                                                         : "Accès de " + identifiant + " révoqué immédiatement.");
                ui::Effects effects{readTeamAccounts()};
                publishIfSharing(effects, context.lanServer);
                return effects;
            },
            [&](const ValidateInvitationMsg&) -> ui::Effects {
                // Drops presses while a check is pending.
                if (screen.validating) return {};
                // isValidPin decides locally, so a malformed code never reaches the host.
                if (!isValidPin(screen.code)) {
                    say(screen, "Saisissez le code d'invitation à 6 chiffres.", true);
                    return {};
                }
                screen.validating = true;
                return {ui::NativeCommand{commands::validateInvitation, Json{{"code", screen.code}}, ui::resultAs<InvitationValidatedMsg>()}};
            },
            [&](const InvitationValidatedMsg& m) -> ui::Effects {
                screen.validating = false;
                if (!answeredObject(screen, m.answer)) return {};
                const Json& invitation = m.answer.resultat;
                // The field is emptied only on success; a refused code stays for correction.
                screen.code.clear();
                say(screen, "Invitation " + textOr(invitation, "code") + " vérifiée et validée pour " + textOr(invitation, "nom_complet") +
                                " (" + textOr(invitation, "identifiant") + "). Ce collaborateur peut se connecter.");
                ui::Effects effects;
                // No account reread here; only the snapshot is republished while sharing.
                publishIfSharing(effects, context.lanServer);
                return effects;
            },
            [&](const InvitationQrDrawnMsg& m) -> ui::Effects {
                // A failed or non-text drawing leaves qrDataUrl empty, so the view keeps its
                // waiting tile.
                if (m.answer.ok && m.answer.resultat.is_string()) screen.qrDataUrl = m.answer.resultat.get<std::string>();
                return {};
            },
            [&](const TeamJournalNotedMsg& m) -> ui::Effects {
                // Success says nothing, leaving the previous message in place.
                if (!m.answer.ok) say(screen, "Journal d'audit non mis à jour : " + m.answer.erreur, true);
                return {};
            },
            [&](const ToggleSharingMsg&) -> ui::Effects {
                // One toggle at a time; the started or stopped answer clears the flag.
                if (screen.toggling) return {};
                screen.toggling = true;
                // The direction follows the last known status passed in the context.
                if (sharingActive(context.lanServer)) return {bridge::stopLanServer(std::string(SharingStoppedMsg::wire))};
                return {bridge::startLanServer("", bridge::defaultLanPort, std::string(SharingStartedMsg::wire))};
            },
            [&](const SharingStartedMsg& m) -> ui::Effects {
                screen.toggling = false;
                // In a browser host there is no local server, so the message says so and the
                // status stays unchanged.
                if (m.outcome.environment == bridge::HostEnvironment::Browser) {
                    say(screen,
                        "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu "
                        "navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
                        true);
                    return {};
                }
                // startLanServerResult turns the outcome into a status or an error; only a good
                // status replaces the caller's.
                auto status = bridge::startLanServerResult(m.outcome, context.pageOrigin);
                if (!status.ok()) {
                    say(screen, "Impossible de basculer le serveur Wi-Fi local : " + status.error().message, true);
                    return {};
                }
                // Read before the status is moved into the outcome.
                const std::string base = textOr(status.value(), "url_base");
                outcome.lanServer = std::move(status.value());
                say(screen, "Partage Wi-Fi local actif sur " + base +
                                ". Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.");
                ui::Effects effects{noteInJournal(user, JournalAction::DemarrageWifiLocal, base, "")};
                // An invitation already on display is shown again on the LAN base, so its link and
                // QR code now lead to the server; its QR request follows the journal entry.
                if (screen.invitation) {
                    ui::Effects shown = display(screen, *screen.invitation, base);
                    effects.insert(effects.end(), shown.begin(), shown.end());
                }
                return effects;
            },
            [&](const SharingStoppedMsg& m) -> ui::Effects {
                screen.toggling = false;
                // A browser outcome counts as stopped whether or not it is ok; elsewhere, a
                // failure keeps the current status.
                if (m.outcome.environment != bridge::HostEnvironment::Browser && !m.outcome.ok) {
                    say(screen, "Impossible de basculer le serveur Wi-Fi local : " + m.outcome.error, true);
                    return {};
                }
                // The status reverts to defaultLanStatus instead of being read again from the
                // host.
                outcome.lanServer = bridge::defaultLanStatus();
                say(screen, "Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.");
                return {noteInJournal(user, JournalAction::ArretWifiLocal, "", "")};
            },
            [&](const RevokeDeviceMsg& m) -> ui::Effects {
                // A token that is not among the last known sessions sends nothing.
                if (!sessionWithToken(context.lanServer, m.token)) return {};
                ui::BridgeCall call = bridge::revokeLanSession(m.token, std::string(DeviceRevokedMsg::wire));
                // The token travels in the call's context, so the answer can find the session
                // again even if the status changed in between.
                call.context = Json{{"token", m.token}};
                return {std::move(call)};
            },
            [&](const DeviceRevokedMsg& m) -> ui::Effects {
                const std::string token = textOr(m.outcome.context, "token");
                // If the session has left the status meanwhile, the answer is ignored.
                const Json* session = sessionWithToken(context.lanServer, token);
                if (!session) return {};
                if (m.outcome.environment != bridge::HostEnvironment::Browser && !m.outcome.ok) {
                    say(screen, "Impossible de révoquer cet appareil : " + m.outcome.error, true);
                    return {};
                }
                const std::string label = accountLabel(*session);
                // Works on a copy because the context status is const; the new status leaves
                // through outcome.lanServer with only the first matching session removed.
                Json status = context.lanServer;
                Json& sessions = status["sessions"];
                for (auto it = sessions.begin(); it != sessions.end(); ++it)
                    if (textOr(*it, "token") == token) {
                        sessions.erase(it);
                        break;
                    }
                outcome.lanServer = std::move(status);
                say(screen, "Appareil « " + label + " » déconnecté et révoqué immédiatement.");
                // The journal gets the label as target and at most the first 10 characters of the
                // token; substr accepts shorter tokens.
                return {noteInJournal(user, JournalAction::RevocationAppareilWifi, label, token.substr(0, 10))};
            },
            [&](const SnapshotPublishedMsg& m) -> ui::Effects {
                // Only a failure is reported.
                const auto published = bridge::publishLanSnapshotResult(m.outcome);
                if (!published.ok()) say(screen, "Partage Wi-Fi local non mis à jour : " + published.error().message, true);
                return {};
            },
            [&](const CopyInvitationMsg& m) -> ui::Effects {
                // Copy and share do nothing until an invitation is on display.
                if (!screen.invitation) return {};
                if (m.quoi == InvitationPart::Lien) {
                    say(screen, "Lien d'invitation exact copié dans le presse-papiers.");
                    return {ui::CopyText{textOr(*screen.invitation, "lien_local")}};
                }
                say(screen, "Message d'invitation copié dans le presse-papiers.");
                // The message is rebuilt on each copy from the current Wi-Fi field, the owner name
                // and the stored offset, so it matches what the view shows.
                return {ui::CopyText{invitationMessage(app_info::nom, *screen.invitation, screen.form.wifi, context.ownerName,
                                                       screen.utcOffsetMinutes)}};
            },
            [&](const ShareInvitationMsg&) -> ui::Effects {
                if (!screen.invitation) return {};
                const std::string text = invitationMessage(app_info::nom, *screen.invitation, screen.form.wifi, context.ownerName,
                                                           screen.utcOffsetMinutes);
                // The number comes from the invitation's telephone_whatsapp, not from the form,
                // which may already hold another number.
                return {bridge::shareViaMessaging(text, textOr(*screen.invitation, "telephone_whatsapp"),
                                                  std::string(InvitationSharedMsg::wire))};
            },
            [&](const InvitationSharedMsg& m) -> ui::Effects {
                const bridge::ShareResult shared = bridge::shareViaMessagingResult(m.outcome);
                // An empty message means there is nothing to say, and the message line is left
                // alone.
                if (!shared.message.empty()) say(screen, shared.message, !shared.ok);
                return {};
            },
        },
        message);
    // lanServer stays empty unless a handler replaced the status.
    return outcome;
}

}  // namespace kaldeo::team
