/*
 * Runs the unlock screen: account helpers shared with the session, the form's updates for field,
 * submit and host-answer messages, and its HTML view. A submit sends the typed identifier and the
 * digits-only PIN to the host as one unlock command. busy blocks resubmits and disables the PIN
 * field and the button until the answer comes. A valid answer hands the account to the caller,
 * while a failure leaves an error and moves the focus back to the PIN field.
 */
#include "app/access/unlock_screen.h"

#include "core/app_info.h"
#include "core/host_commands.h"
#include "core/overloaded.h"
#include "core/pin_rule.h"

namespace kaldeo::access {

using ui::Html;

// The pointers address elements of the given vector, so they stay valid only while that vector is
// neither changed nor destroyed.
std::vector<const Json*> activeAccounts(const std::vector<Json>& accounts) {
    std::vector<const Json*> active;
    for (const Json& account : accounts)
        if (booleanOr(account, "actif", false)) active.push_back(&account);
    return active;
}

// Prefers the first active account; with none active, the first listed; with no accounts, an empty
// text.
std::string initialIdentifiant(const std::vector<Json>& accounts) {
    const auto active = activeAccounts(accounts);
    if (!active.empty()) return textOr(*active.front(), "identifiant");
    return accounts.empty() ? "" : textOr(accounts.front(), "identifiant");
}

UnlockUpdate updateUnlockScreen(UnlockScreen& screen, const UnlockScreenMsg& message) {
    return std::visit(
        Overloaded{
            [&](const UnlockFieldMsg& m) -> UnlockUpdate {
                if (m.champ == UnlockField::Identifiant) {
                    // The identifier is kept as typed, while the PIN is reduced by pinDigits;
                    // either edit clears the last error.
                    screen.identifiant = m.valeur;
                } else {
                    screen.pin = pinDigits(m.valeur);
                }
                screen.error.clear();
                return {};
            },
            [&](const UnlockMsg&) -> UnlockUpdate {
                // Ignored while an answer is awaited.
                if (screen.busy) return {};
                screen.busy = true;
                // The PIN's length is not checked here; a short PIN is still sent.
                const Json args{{"identifiant", screen.identifiant}, {"pin", screen.pin}};
                return {{ui::NativeCommand{commands::unlock, args, ui::resultAs<UnlockedMsg>()}}, std::nullopt};
            },
            [&](const UnlockedMsg& m) -> UnlockUpdate {
                screen.busy = false;
                if (!m.answer.ok || !m.answer.resultat.is_object()) {
                    screen.error = m.answer.ok ? "Réponse de l'hôte illisible." : m.answer.erreur;
                    // Only the wrong-PIN message empties the field; other errors keep the digits
                    // for a retry.
                    if (screen.error == wrongPinMessage) screen.pin.clear();
                    // Focus returns to the PIN field on every failure.
                    return {{ui::Focus{pinFieldId}}, std::nullopt};
                }
                screen.error.clear();
                // The account object goes up to the caller; the caller's unlockWith then replaces
                // the whole screen state, PIN included.
                return {{}, m.answer.resultat};
            },
        },
        message);
}

// For example, 4 digits when not busy gives "4 / 6 chiffres saisis"; 6 or more gives the complete
// text.
std::string pinStatus(std::size_t digits, bool busy) {
    if (busy) return "Vérification sécurisée…";
    if (digits == 0) return "Saisissez vos 6 chiffres";
    if (digits < 6) return std::to_string(digits) + " / 6 chiffres saisis";
    return "PIN complet — prêt à déverrouiller";
}

void viewUnlockScreen(Html& html, const UnlockScreen& screen, const std::vector<Json>& accounts, const std::string& reason) {
    html.open("section", {{"class", "ecran-acces"}, ui::testId("ecran-connexion")});
    html.open("form", {{"class", "carte carte-acces"}, ui::onSubmit(UnlockMsg{}), {"novalidate", ""}});
    html.open("div", {{"class", "acces-entete"}});
    html.single("img", {{"src", "/medias/logos/icone-kaldeo.svg"}, {"alt", ""}, {"width", "48"}, {"height", "48"}});
    html.open("div", {{"class", "acces-titres"}});
    html.element("h1", {{"class", "acces-titre"}, {"data-ajuster-texte", "14 20 0.4 -0.04"}}, app_info::nom);
    html.element("p", {{"class", "acces-sous-titre"}}, reason.empty() ? "Session verrouillée — Déverrouillage local par PIN" : reason);
    html.close("div").close("div");

    html.open("div", {{"class", "champ"}});
    html.element("label", {{"for", "login-identifiant"}, {"class", "champ-libelle"}}, "Compte *");
    const auto active = activeAccounts(accounts);
    const UnlockFieldMsg onAccount{.champ = UnlockField::Identifiant};
    // More than one active account gives a select listing only those; otherwise a free text field,
    // which also covers a single active account or none.
    if (active.size() > 1) {
        html.open("select", {{"id", "login-identifiant"}, {"class", "champ-saisie"}, ui::onChange(onAccount),
                             ui::testId("login-identifiant")});
        for (const Json* account : active) {
            const std::string identifiant = textOr(*account, "identifiant");
            // Marks the option equal to the current identifier, compared exactly, case included.
            html.element("option", {{"value", identifiant}, ui::attrIf(identifiant == screen.identifiant, "selected")},
                         textOr(*account, "nom_complet") + " (" + identifiant + ")");
        }
        html.close("select");
    } else {
        html.single("input", {{"id", "login-identifiant"}, {"type", "text"}, {"class", "champ-saisie"}, {"value", screen.identifiant},
                              {"autocomplete", "username"}, ui::onInput(onAccount), ui::testId("login-identifiant")});
    }
    html.close("div");

    html.open("div", {{"class", "champ"}});
    html.element("label", {{"for", pinFieldId}, {"class", "champ-libelle"}}, "Code PIN (6 chiffres) *");
    // No maxlength: the browser would cut a pasted "12 34 56" before its spaces are dropped.
    html.single("input", {{"id", pinFieldId}, {"type", "password"}, {"class", "champ-saisie champ-pin"}, {"inputmode", "numeric"},
                          {"placeholder", "••••••"}, {"autocomplete", "current-password"}, {"value", screen.pin},
                          ui::onInput(UnlockFieldMsg{.champ = UnlockField::Pin}), ui::attrIf(screen.busy, "disabled"),
                          ui::testId("login-pin")});
    html.open("div", {{"class", "pin-points"}, {"aria-hidden", "true"}});
    // Six dots, one filled per digit typed: 2 digits fill the first two, and a longer PIN still
    // fills only six.
    for (std::size_t i = 0; i < 6; ++i) html.element("span", {{"class", i < screen.pin.size() ? "pin-point plein" : "pin-point"}}, "");
    html.close("div");
    html.element("p", {{"class", "pin-statut"}, {"aria-live", "polite"}, ui::testId("statut-pin")}, pinStatus(screen.pin.size(), screen.busy));
    html.close("div");

    if (!screen.error.empty()) html.element("p", {{"class", "champ-erreur"}, {"role", "alert"}, ui::testId("erreur-connexion")}, screen.error);
    // Disabled while busy, matching the guard on UnlockMsg.
    html.open("button", {{"type", "submit"}, {"class", "bouton bouton-principal bouton-large"}, ui::testId("bouton-deverrouiller"),
                         ui::attrIf(screen.busy, "disabled"), ui::attrIf(screen.busy, "aria-busy", "true")});
    html.icon("cadenas").element("span", {}, screen.busy ? "Vérification..." : "Déverrouiller l'application").close("button");
    html.close("form");
    html.close("section");
}

}  // namespace kaldeo::access
