/*
 * Runs the join-team screen as a message-driven state machine. updateJoinScreen takes each
 * JoinMsg, changes the JoinScreen and returns the effects to run, which are host requests or
 * credential digests. On success it instead returns the host's sign-in answer. An invitation check
 * fills in the account's identifier, salt and flags. A sign-in reads the salt first if none is
 * held, then asks for one digest at a time through nextSignInStep; each JoinDigestMsg stores its
 * digest and triggers the next, until the login request goes out. `busy` keeps a second check or
 * sign-in from starting while one is under way.
 */
#include "app/team/join_screen.h"

#include "core/join_checks.h"
#include "core/overloaded.h"
#include "core/percent_encoding.h"
#include "core/pin_rule.h"
#include "core/team/team_routes.h"
#include "core/text_fold.h"

namespace kaldeo::team {

namespace {

// The message for any failure to reach the host, to compute a digest or to draw a new salt.
constexpr std::string_view communicationError = "Erreur de communication avec l'appareil maître sur le Wi-Fi local.";

// The salt query and the login body both use this form, so both name the same account: "  Alice "
// and "alice" both become "alice".
std::string loginName(const JoinScreen& screen) { return toLowerCase(trimWhiteSpace(screen.identifiant)); }

// Every refusal goes through here. Clearing busy re-enables the submit buttons and makes the
// JoinDigestMsg handler ignore late digests. Clearing the digests makes the next attempt start
// over from the PIN. The empty JoinUpdate carries no effect and no sign-in.
JoinUpdate fail(JoinScreen& screen, std::string message) {
    screen.busy = false;
    screen.error = std::move(message);
    screen.digests.clear();
    return {};
}

// The host's own "erreur" text wins over the fallback when the answer body has one.
std::string hostError(const bridge::HttpAnswer& answer, std::string_view fallback) {
    return textOr(answer.resultat, "erreur", std::string(fallback));
}

SignInEntries entriesOf(const JoinScreen& screen) {
    return SignInEntries{screen.identifiant, screen.pin, screen.motDePasse, screen.nouveauMotDePasse, screen.confirmationMotDePasse,
                         screen.nouveauPin, screen.confirmationPin};
}

// The entry's wire text travels as the digest's context under "etape". JoinDigestMsg::decode reads
// it back to learn which entry an answer belongs to.
ui::CredentialDigest digestOf(std::string secret, std::string salt, JoinField entry) {
    return ui::CredentialDigest{std::move(secret), std::move(salt), 600000, ui::resultAs<JoinDigestMsg>(), Json{{"etape", wireText(entry)}}};
}

// The next digest the sign-in needs, or the sign-in request once all are there: the PIN and the
// password under the account's salt, then at first access the new PIN and password under a new one.
std::optional<ui::Effect> nextSignInStep(JoinScreen& screen, JoinContext& context) {
    const auto has = [&](JoinField entry) { return screen.digests.contains(entry); };
    if (!has(JoinField::Pin)) return digestOf(screen.pin, screen.sel, JoinField::Pin);
    if (screen.aMotDePasse && !has(JoinField::Mdp)) return digestOf(screen.motDePasse, screen.sel, JoinField::Mdp);
    if (screen.premierAcces) {
        // The new salt is drawn once per attempt, because startDigests clears it, so the new PIN
        // and the new password share it. Without a random stream it stays empty and the next line
        // gives up.
        if (screen.nouveauSel.empty() && context.random) screen.nouveauSel = context.random->randomHex(16);
        if (screen.nouveauSel.empty()) return std::nullopt;
        if (!has(JoinField::NouveauPin)) return digestOf(screen.nouveauPin, screen.nouveauSel, JoinField::NouveauPin);
        if (!has(JoinField::NouveauMdp)) return digestOf(screen.nouveauMotDePasse, screen.nouveauSel, JoinField::NouveauMdp);
    }
    // A digest never asked for is sent as an empty string. For example, an account without a
    // password sends "" as mot_de_passe_hash_hex.
    const auto digest = [&](JoinField entry) { return has(entry) ? screen.digests.at(entry) : std::string(); };
    Json body{{"identifiant", loginName(screen)},
              {"pin_hash_hex", digest(JoinField::Pin)},
              {"mot_de_passe_hash_hex", digest(JoinField::Mdp)},
              {"code_invite", screen.codeValide},
              {"nouveau_sel_hex", screen.premierAcces ? screen.nouveauSel : std::string()},
              {"nouveau_pin_hash_hex", digest(JoinField::NouveauPin)},
              {"nouveau_mdp_hash_hex", digest(JoinField::NouveauMdp)},
              {"device_label", context.deviceLabel}};
    // The host's answer comes back as a CollaboratorSignedInMsg.
    return ui::HttpRequest{teamRouteMethod(TeamRoute::Login), teamRoutePath(TeamRoute::Login),
                           "", std::move(body), "", ui::resultAs<CollaboratorSignedInMsg>()};
}

// The next step of a sign-in under way; a device that cannot draw a salt cannot go on.
JoinUpdate next(JoinScreen& screen, JoinContext& context) {
    auto step = nextSignInStep(screen, context);
    // No step means no salt could be drawn; the attempt ends with the communication error.
    if (!step) return fail(screen, std::string(communicationError));
    return {{std::move(*step)}};
}

// Checks the entries against the account's flags, which are known by now. It then clears the
// digests and the new salt, so a retry recomputes everything from the PIN under a fresh salt.
JoinUpdate startDigests(JoinScreen& screen, JoinContext& context) {
    if (auto refusal = signInRefusal(entriesOf(screen), SignInAccount{screen.aMotDePasse, screen.premierAcces})) return fail(screen, std::move(*refusal));
    screen.digests.clear();
    screen.nouveauSel.clear();
    return next(screen, context);
}

// Keeps the screen's fields in their allowed form whatever is typed or pasted; PIN entries go
// through pinDigits.
void typeInto(JoinScreen& screen, JoinField champ, const std::string& valeur) {
    switch (champ) {
        case JoinField::Code: {
            std::string digits;
            for (char c : valeur)
                if (c >= '0' && c <= '9' && digits.size() < 6) digits += c;
            screen.code = digits;
            break;
        }
        case JoinField::Identifiant:
            if (!screen.codeValide.empty()) return;  // read-only while a validated code is held
            screen.identifiant = valeur;
            // A new identifier may name another account, so its salt must be read again on the
            // next sign-in.
            screen.sel.clear();
            break;
        case JoinField::Mdp: screen.motDePasse = valeur; break;
        case JoinField::Pin: screen.pin = pinDigits(valeur); break;
        case JoinField::NouveauMdp: screen.nouveauMotDePasse = valeur; break;
        case JoinField::ConfirmationMdp: screen.confirmationMotDePasse = valeur; break;
        case JoinField::NouveauPin: screen.nouveauPin = pinDigits(valeur); break;
        case JoinField::ConfirmationPin: screen.confirmationPin = pinDigits(valeur); break;
    }
}

}  // namespace

// An answer without "contexte" or with an unknown "etape" is dropped. A missing "empreinte"
// becomes an empty text, which the handler treats as a failure. The payload argument is not used.
std::optional<JoinDigestMsg> JoinDigestMsg::decode(const Json& message, std::string_view) {
    const Json* context = objectAt(message, "contexte");
    const std::optional<JoinField> entry = context ? fromWireText<JoinField>(textOr(*context, "etape")) : std::nullopt;
    if (!entry) return std::nullopt;
    return JoinDigestMsg{*entry, textOr(message, "empreinte")};
}

// The link's invitation code goes through the same filter as typing, so it arrives trimmed and cut
// to six digits.
JoinScreen joinScreenFor(std::string_view inviteParam) {
    JoinScreen screen;
    typeInto(screen, JoinField::Code, std::string(trimWhiteSpace(inviteParam)));
    return screen;
}

JoinUpdate updateJoinScreen(JoinScreen& screen, JoinContext context, const JoinMsg& message) {
    return std::visit(
        Overloaded{
            [&](const JoinTabMsg& m) -> JoinUpdate {
                // Tab changes are ignored while a request is in flight, so the state a pending
                // answer relies on cannot change under it.
                if (screen.busy) return {};
                screen.error.clear();
                if (m.onglet == JoinTab::Invitation) {
                    screen.tab = JoinTab::Invitation;
                    return {};
                }
                // Switching to direct sign-in forgets a validated invitation: its salt, code and
                // flags. This makes the identifier editable again and makes the next sign-in read
                // the salt. Going back to the invitation tab keeps them.
                screen.tab = JoinTab::Connexion;
                screen.sel.clear();
                screen.codeValide.clear();
                screen.premierAcces = false;
                screen.aMotDePasse = true;
                return {};
            },
            [&](const JoinFieldMsg& m) -> JoinUpdate {
                typeInto(screen, m.champ, m.valeur);
                return {};
            },
            [&](const VerifyInvitationMsg&) -> JoinUpdate {
                if (screen.busy) return {};
                screen.error.clear();
                screen.info.clear();
                // The code is checked locally before any request is sent.
                if (auto refusal = joinCodeRefusal(screen.code)) return fail(screen, std::move(*refusal));
                screen.busy = true;
                // The check carries the code and the device label; the answer returns as an
                // InvitationCheckedMsg.
                return {{ui::HttpRequest{teamRouteMethod(TeamRoute::Rejoindre), teamRoutePath(TeamRoute::Rejoindre),
                                         "", Json{{"code", screen.code}, {"device_label", context.deviceLabel}}, "",
                                         ui::resultAs<InvitationCheckedMsg>()}}};
            },
            [&](const InvitationCheckedMsg& m) -> JoinUpdate {
                screen.busy = false;
                const Json& body = m.answer.resultat;
                if (!m.answer.reached()) return fail(screen, "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.");
                // The answer is taken only with ok, an identifier and a salt. Otherwise the host's
                // error is shown, or this fallback when there is none.
                if (!booleanOr(body, "ok", false) || !textAt(body, "identifiant") || !textAt(body, "sel_hex"))
                    return fail(screen, hostError(m.answer, "Code d'invitation refusé par l'appareil maître."));
                screen.identifiant = textOr(body, "identifiant");
                // The display name falls back to the identifier both when "nom_complet" is missing
                // and when it is empty.
                screen.nomAffiche = textOr(body, "nom_complet", screen.identifiant);
                if (screen.nomAffiche.empty()) screen.nomAffiche = screen.identifiant;
                screen.sel = textOr(body, "sel_hex");
                // An account has a password and is not at first access unless the host says
                // otherwise.
                screen.aMotDePasse = booleanOr(body, "a_mot_de_passe", true);
                screen.premierAcces = booleanOr(body, "premier_acces", false);
                // Holding codeValide makes the identifier read-only in typeInto and the view. It
                // is also sent as code_invite with the login.
                screen.codeValide = screen.code;
                screen.info = "Invitation validée pour " + screen.nomAffiche +
                              (screen.premierAcces ? ". Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN."
                                                   : ". Saisissez vos identifiants.");
                screen.tab = JoinTab::Connexion;
                return {};
            },
            [&](const SignInCollaboratorMsg&) -> JoinUpdate {
                if (screen.busy) return {};
                screen.error.clear();
                // This first check runs without account flags, because they may not be known until
                // the salt is read. startDigests checks again with them.
                if (auto refusal = signInRefusal(entriesOf(screen), std::nullopt)) return fail(screen, std::move(*refusal));
                screen.busy = true;
                // After a direct sign-in or an identifier change no salt is held, so the salt is
                // read first. SaltReadMsg then continues the sign-in.
                if (screen.sel.empty())
                    return {{ui::HttpRequest{teamRouteMethod(TeamRoute::Salt),
                                             teamRoutePath(TeamRoute::Salt) + "?identifiant=" + encodeUriComponent(loginName(screen)), "",
                                             std::nullopt, "", ui::resultAs<SaltReadMsg>()}}};
                return startDigests(screen, context);
            },
            [&](const SaltReadMsg& m) -> JoinUpdate {
                const Json& body = m.answer.resultat;
                if (!m.answer.reached()) return fail(screen, std::string(communicationError));
                if (!booleanOr(body, "ok", false) || !textAt(body, "sel_hex"))
                    return fail(screen, hostError(m.answer, "Compte collaborateur introuvable sur l'appareil maître."));
                screen.sel = textOr(body, "sel_hex");
                screen.aMotDePasse = booleanOr(body, "a_mot_de_passe", true);
                screen.premierAcces = booleanOr(body, "premier_acces", false);
                // First access may only be learned here. The sign-in stops before any digest so
                // that the user can fill the new fields, which the view now shows. The salt is
                // kept, so the next submission skips this read.
                if (screen.premierAcces && (screen.nouveauMotDePasse.empty() || screen.nouveauPin.empty()))
                    return fail(screen, "Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.");
                return startDigests(screen, context);
            },
            [&](const JoinDigestMsg& m) -> JoinUpdate {
                // Digests arriving after a failure, or outside any sign-in, are ignored.
                if (!screen.busy) return {};
                if (m.empreinte.empty()) return fail(screen, std::string(communicationError));
                // The digest is filed under its entry; nextSignInStep then asks for the first
                // entry still missing.
                screen.digests[m.etape] = m.empreinte;
                return next(screen, context);
            },
            [&](const CollaboratorSignedInMsg& m) -> JoinUpdate {
                // Digests are dropped whatever the answer says. busy stays set until the success
                // path or fail clears it.
                screen.digests.clear();
                const Json& body = m.answer.resultat;
                if (!m.answer.reached()) return fail(screen, std::string(communicationError));
                if (!booleanOr(body, "ok", false) || !textAt(body, "token") || !objectAt(body, "compte"))
                    return fail(screen, hostError(m.answer, "Connexion refusée par l'appareil maître."));
                screen.busy = false;
                // No effect, only the host's body; updateJoin takes the token and account from it.
                return {{}, body};
            },
        },
        message);
}

}  // namespace kaldeo::team
