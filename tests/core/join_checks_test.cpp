/*
 * Tests the two entry checks: joinCodeRefusal and signInRefusal. joinCodeRefusal returns nullopt
 * for an invitation code and one fixed refusal otherwise. signInRefusal takes the typed entries
 * and an optional account and gives the first refusal that applies, or nullopt. Each test walks a
 * table of cases and streams the case label into any failure message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/join_checks.h"

using namespace kaldeo;

TEST(JoinChecks, OnlySixDigitsMakeAnInvitationCode) {
    const std::string refusal = "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.";
    struct Case { const char* code; bool sent; };
    // " 004217 " shows that spaces around the code are dropped and leading zeros count as digits.
    // "12 456" shows that a space inside the code is refused.
    const Case cases[] = {{"123456", true}, {" 004217 ", true}, {"12345", false}, {"1234567", false},
                          {"12a456", false}, {"", false}, {"12 456", false}};
    // A case marked as sent expects no refusal, and every other case expects the single refusal
    // text.
    for (const Case& c : cases)
        EXPECT_EQ(joinCodeRefusal(c.code), c.sent ? std::nullopt : std::optional(refusal)) << c.code;
}

TEST(JoinChecks, SignInEntriesGiveTheFirstRefusalInCheckOrder) {
    const SignInEntries signIn{.identifiant = " Awa ", .pin = "246810", .motDePasse = "secret1"};
    // First access adds matching pairs of a new password and a new PIN, and both differ from the
    // initial secret1 and 246810.
    SignInEntries firstAccess = signIn;
    firstAccess.nouveauMotDePasse = firstAccess.confirmationNouveauMotDePasse = "mon-secret";
    firstAccess.nouveauPin = firstAccess.confirmationNouveauPin = "135791";
    const SignInAccount withPassword{.aMotDePasse = true, .premierAcces = false};
    const SignInAccount firstAccessAccount{.aMotDePasse = true, .premierAcces = true};
    const SignInAccount pinOnlyFirstAccess{.aMotDePasse = false, .premierAcces = true};

    struct Case {
        const char* what;
        SignInEntries entries;
        std::optional<SignInAccount> account;
        std::optional<std::string> refusal;
    };
    // The entries are taken by value and the changed copy is returned, so signIn and firstAccess
    // stay as they are for later cases.
    auto with = [](SignInEntries entries, auto change) { change(entries); return entries; };
    // The table pins the check order. Both "short PIN" and "password confirmation" break two
    // fields but expect only the first one's message. With no account, or with an account that has
    // no password, an empty password passes. A new password equal to the initial one is refused
    // only if the account had a password. When premierAcces is false, even an invalid new PIN is
    // ignored.
    const Case cases[] = {
        {"name of spaces", with(signIn, [](auto& e) { e.identifiant = " \xC2\xA0"; e.pin = ""; }), std::nullopt,
         "Saisissez votre identifiant collaborateur."},
        {"short PIN", with(signIn, [](auto& e) { e.pin = "24681"; e.motDePasse = ""; }), withPassword, "Saisissez votre code PIN à 6 chiffres."},
        {"account not known yet", with(signIn, [](auto& e) { e.motDePasse = ""; }), std::nullopt, std::nullopt},
        {"no password", with(signIn, [](auto& e) { e.motDePasse = ""; }), withPassword, "Saisissez votre mot de passe."},
        {"no password needed", with(signIn, [](auto& e) { e.motDePasse = ""; }), SignInAccount{.aMotDePasse = false}, std::nullopt},
        {"signed in", signIn, withPassword, std::nullopt},
        {"first access complete", firstAccess, firstAccessAccount, std::nullopt},
        // Five characters, though more than five bytes.
        {"new password short", with(firstAccess, [](auto& e) { e.nouveauMotDePasse = e.confirmationNouveauMotDePasse = "ééééé"; }),
         firstAccessAccount, "Votre nouveau mot de passe personnel doit contenir au moins 6 caractères."},
        {"password confirmation", with(firstAccess, [](auto& e) { e.confirmationNouveauMotDePasse = "mon-secreT"; e.nouveauPin = ""; }),
         firstAccessAccount, "La confirmation du nouveau mot de passe ne correspond pas."},
        {"same password", with(firstAccess, [](auto& e) { e.nouveauMotDePasse = e.confirmationNouveauMotDePasse = "secret1"; }),
         firstAccessAccount, "Choisissez un mot de passe différent du mot de passe initial."},
        {"same password, none before", with(firstAccess, [](auto& e) { e.motDePasse = e.nouveauMotDePasse = e.confirmationNouveauMotDePasse = "secret1"; }),
         pinOnlyFirstAccess, std::nullopt},
        {"new PIN short", with(firstAccess, [](auto& e) { e.nouveauPin = e.confirmationNouveauPin = "13579"; }), firstAccessAccount,
         "Votre nouveau PIN personnel doit comporter exactement 6 chiffres."},
        {"PIN confirmation", with(firstAccess, [](auto& e) { e.confirmationNouveauPin = "135790"; }), firstAccessAccount,
         "La confirmation du nouveau PIN ne correspond pas."},
        {"same PIN", with(firstAccess, [](auto& e) { e.nouveauPin = e.confirmationNouveauPin = "246810"; }), firstAccessAccount,
         "Choisissez un PIN personnel différent du PIN initial."},
        {"first-access fields ignored after it", with(firstAccess, [](auto& e) { e.nouveauPin = "1"; }), withPassword, std::nullopt},
    };
    // The result is compared as an optional, so expecting nullopt also fails any unexpected
    // refusal.
    for (const Case& c : cases) EXPECT_EQ(signInRefusal(c.entries, c.account), c.refusal) << c.what;
}
