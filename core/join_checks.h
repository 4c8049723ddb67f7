#pragma once
// The checks a collaborator's entries pass on the join screen before anything is sent to the team
// host, each refusal being the French message shown on the screen.
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo {

// Why `code` (as typed; surrounding white space ignored) is not an invitation code to send:
// anything but exactly six digits. nullopt when it may be sent.
std::optional<std::string> joinCodeRefusal(std::string_view code);

// What is typed on the sign-in tab.
struct SignInEntries {
    std::string identifiant;
    std::string pin;
    std::string motDePasse;
    std::string nouveauMotDePasse;             // first access only, with its confirmation
    std::string confirmationNouveauMotDePasse;
    std::string nouveauPin;                    // first access only, with its confirmation
    std::string confirmationNouveauPin;
};

// What the host told of the account with its salt.
struct SignInAccount {
    bool aMotDePasse = true;
    bool premierAcces = false;
};

// The first refusal of the entries, in the order they are checked, or nullopt when they may be
// sent. The name and the PIN come first; the password and the new secrets depend on the account,
// so they are checked only once the account is known (`account` given).
std::optional<std::string> signInRefusal(const SignInEntries& entries, const std::optional<SignInAccount>& account);

}  // namespace kaldeo
