/*
 * Checks what a collaborator types on the join screen and returns the French message of the first
 * failing check, or nullopt. The invitation code must be six digits once trimmed. Sign-in checks
 * the identifier and PIN first. Once the account is known it checks the password and, on first
 * access, the new password and PIN.
 */
#include "core/join_checks.h"

#include "core/label_pattern.h"
#include "core/pin_rule.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

// Compared with characterCount of the new password; it must match the "6 caractères" in the
// message.
constexpr std::size_t minPasswordCharacters = 6;

// Checks run in this order: length, confirmation, difference from the initial password (only when
// the account has one), then PIN format, PIN confirmation and difference from the initial PIN. The
// first failure wins.
std::optional<std::string> firstAccessRefusal(const SignInEntries& entries, const SignInAccount& account) {
    if (characterCount(entries.nouveauMotDePasse) < minPasswordCharacters)
        return "Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.";
    if (entries.confirmationNouveauMotDePasse != entries.nouveauMotDePasse)
        return "La confirmation du nouveau mot de passe ne correspond pas.";
    if (account.aMotDePasse && entries.nouveauMotDePasse == entries.motDePasse)
        return "Choisissez un mot de passe différent du mot de passe initial.";
    if (!isValidPin(entries.nouveauPin)) return "Votre nouveau PIN personnel doit comporter exactement 6 chiffres.";
    if (entries.confirmationNouveauPin != entries.nouveauPin) return "La confirmation du nouveau PIN ne correspond pas.";
    if (entries.nouveauPin == entries.pin) return "Choisissez un PIN personnel différent du PIN initial.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> joinCodeRefusal(std::string_view code) {
    if (!isValidPin(trimWhiteSpace(code))) return "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.";
    return std::nullopt;
}

std::optional<std::string> signInRefusal(const SignInEntries& entries, const std::optional<SignInAccount>& account) {
    if (trimWhiteSpace(entries.identifiant).empty()) return "Saisissez votre identifiant collaborateur.";
    if (!isValidPin(entries.pin)) return "Saisissez votre code PIN à 6 chiffres.";
    // Without the account, the password and the new secrets cannot be judged yet, so entries that
    // pass the first two checks may be sent.
    if (!account) return std::nullopt;
    if (account->aMotDePasse && entries.motDePasse.empty()) return "Saisissez votre mot de passe.";
    if (account->premierAcces) return firstAccessRefusal(entries, *account);
    return std::nullopt;
}

}  // namespace kaldeo
